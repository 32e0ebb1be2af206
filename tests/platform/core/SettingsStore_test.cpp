/*
 * Drives a settings store that keeps typed values in one text file, writing through one
 * SettingsStore and checking through the same object, a second one on the same file, or the bytes
 * on disk. The fixture tests rely on file_ not existing at the start, so what a fresh store reads
 * was put there by the test itself. The batch tests take snapshots of the inode and of
 * DiskSyncCount to tell a real replacement of the file from a call that left it alone. The last
 * test works on the process-wide stores, whose root folder it must put back before it ends.
 */
#include "platform/core/SettingsStore.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>
#include <sstream>
#include <thread>

#include "platform/core/DiskSync.h"
#include "tests/support/TestEnvironment.h"

namespace {

using platform::SettingsStore;

// Points into the source tree, unlike the temporary folders the other tests write to, so tests
// should read from here and not write.
const std::filesystem::path kData = std::filesystem::path(TAX_TEST_SOURCE_DIR) / "data";

// Binary mode keeps line ends as they are, so results can be compared byte for byte. A file that
// can't be opened gives an empty string, the same as an empty file.
std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Replaces earlier content. The stream closes on return, so a store opened in the next statement
// sees the whole text. The parent folder must exist already.
void WriteText(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

class SettingsStoreTest : public ::testing::Test {
protected:
    std::filesystem::path dir_ = TestSupport::MakeTempDir("settings");
    // Must stay below dir_: members are initialized in declaration order and this path is built
    // from that one. Nothing creates the file here.
    std::filesystem::path file_ = dir_ / "user.settings";
};

// The texts are std::string and not char pointers so that a case can carry NUL bytes inside a name
// or value.
struct NameCase {
    const char* label;
    std::string section;
    std::string key;
    std::string text;
};

TEST_F(SettingsStoreTest, AnyTextSurvivesAsSectionKeyAndValue)
{
    // Each case puts characters with a meaning in the file format where they must be plain text.
    // The literal "\\x41" is the four characters \x41 and has to come back as those, not as the
    // letter A. The control case gives explicit lengths, since building from the bare literal
    // "k\0y" would stop at the NUL and test a one-character key.
    const NameCase cases[] = {
        {"plain", "SETTINGS", "AUTOSAVE", "yes"},
        {"backslash path", "MRU\\Paths", "C:\\Returns\\Smith.qa6", "C:\\Returns\\"},
        {"equals and brackets", "[odd]=section", "a=b[c]", "x=y]["},
        {"line breaks and tabs", "multi\nline", "key\r\nwith\tbreaks", "first\nsecond\r\n"},
        {"escape lookalike", "\\x41", "\\n", "\\\\x3D"},
        {"empty key and value", "S", "", ""},
        {"leading and trailing blanks", "  spaced  ", " key ", "  value  "},
        {"utf-8 and half sign", "Ünïcode", "½ share", "Ann · Smith"},
        {"control and nul bytes", std::string("ctl\x01\x7f", 5), std::string("k\0y", 3), std::string("v\0\x1f", 3)},
        {"comment lookalike", "; Quorin settings 1", "; not a comment", "# nor this"},
    };
    {
        // The writer is gone before the reader is built, so the values can't come from the
        // writer's memory. All cases share the file, so a badly escaped one can also spoil its
        // neighbours.
        SettingsStore writer(file_);
        for (const auto& c : cases) ASSERT_TRUE(writer.WriteString(c.section, c.key, c.text)) << c.label;
    }
    SettingsStore reader(file_);
    EXPECT_FALSE(reader.IsDamaged());
    for (const auto& c : cases) {
        // Get returns an optional holding a variant, which tells a stored empty string from a
        // missing key and text from an integer. GetString would hide both differences.
        const auto value = reader.Get(c.section, c.key);
        ASSERT_TRUE(value.has_value()) << c.label;
        ASSERT_TRUE(std::holds_alternative<std::string>(*value)) << c.label;
        EXPECT_EQ(std::get<std::string>(*value), c.text) << c.label;
    }
}

TEST_F(SettingsStoreTest, IntegersKeepTheirTypeAndRange)
{
    // Covers both ends of the 32-bit range and the sign. The value is also part of the key, so -1
    // is stored under "v-1" and can't collide with "v1".
    const std::int32_t values[] = {0, 1, -1, 0x02FFFFFF, INT32_MIN, INT32_MAX};
    SettingsStore writer(file_);
    for (std::int32_t v : values) ASSERT_TRUE(writer.WriteInt("N", "v" + std::to_string(v), v));

    SettingsStore reader(file_);
    for (std::int32_t v : values) {
        const auto value = reader.Get("N", "v" + std::to_string(v));
        ASSERT_TRUE(value && std::holds_alternative<std::int32_t>(*value)) << v;
        EXPECT_EQ(std::get<std::int32_t>(*value), v);
        // A stored 0 is a value, not "missing".
        EXPECT_EQ(reader.GetInt("N", "v" + std::to_string(v), 12345), v);
    }
}

TEST_F(SettingsStoreTest, NamesCompareWithoutCaseAndKeepFirstSpelling)
{
    SettingsStore store(file_);
    ASSERT_TRUE(store.WriteInt("MasterForm", "PrepLogPath", 1));
    // Matches the section and key made one line earlier, so it replaces 1 by 2 and adds no second
    // entry. The spelling in this call is dropped.
    ASSERT_TRUE(store.WriteInt("MASTERFORM", "PREPLOGPATH", 2));
    ASSERT_TRUE(store.WriteString("masterform", "PrepDataPath", "/data/"));

    EXPECT_EQ(store.GetInt("masterFORM", "preplogpath", -1), 2);
    EXPECT_EQ(store.Sections(), std::vector<std::string>{"MasterForm"});
    // The list is in name order, not write order: PrepDataPath was written last and comes first.
    EXPECT_EQ(store.Keys("MASTERFORM"), (std::vector<std::string>{"PrepDataPath", "PrepLogPath"}));
    // The spelling survives a fresh read of the file as well.
    SettingsStore again(file_);
    EXPECT_EQ(again.Keys("masterform"), (std::vector<std::string>{"PrepDataPath", "PrepLogPath"}));
}

TEST_F(SettingsStoreTest, ReadsAcrossTypesGiveRawBytes)
{
    // Text counts with its terminating zero and integers are little-endian. "ab" is the bytes 61
    // 62 00 and reads as 0x6261; "abc" fills four bytes and gives 0x636261. An empty text is a
    // lone zero byte, so it reads as 0 and not as the default. The other way round, 0x6261 is
    // stored as 61 62 00 00 and the text ends at the first zero, giving "ab".
    SettingsStore store(file_);
    ASSERT_TRUE(store.WriteString("S", "two", "ab"));
    ASSERT_TRUE(store.WriteString("S", "three", "abc"));
    ASSERT_TRUE(store.WriteString("S", "four", "abcd"));
    ASSERT_TRUE(store.WriteString("S", "empty", ""));
    ASSERT_TRUE(store.WriteInt("S", "int", 0x6261));
    ASSERT_TRUE(store.WriteInt("S", "zero", 0));

    EXPECT_EQ(store.GetInt("S", "two", -1), 0x6261);
    EXPECT_EQ(store.GetInt("S", "three", -1), 0x636261);
    EXPECT_EQ(store.GetInt("S", "four", -1), -1) << "five bytes with the terminator do not fit";
    EXPECT_EQ(store.GetInt("S", "empty", -1), 0);
    EXPECT_EQ(store.GetString("S", "int", "dflt"), "ab");
    EXPECT_EQ(store.GetString("S", "zero", "dflt"), "");
    EXPECT_EQ(store.GetString("S", "missing", "dflt"), "dflt");
    EXPECT_EQ(store.GetInt("Missing", "x", 7), 7);
}

TEST_F(SettingsStoreTest, DeletesValuesAndSections)
{
    SettingsStore store(file_);
    ASSERT_TRUE(store.WriteString("ATTACHMENTS", "DELETEFILES_0", "/tmp/a"));
    ASSERT_TRUE(store.WriteString("ATTACHMENTS", "DELETEFILES_1", "/tmp/b"));
    ASSERT_TRUE(store.WriteInt("SETTINGS", "AUTOSAVE", 0));

    EXPECT_TRUE(store.DeleteValue("attachments", "deletefiles_0"));
    EXPECT_FALSE(store.Get("ATTACHMENTS", "DELETEFILES_0"));
    EXPECT_TRUE(store.Get("ATTACHMENTS", "DELETEFILES_1"));
    // True means the value is absent afterwards, not that something was removed, so callers
    // needn't check for the key first.
    EXPECT_TRUE(store.DeleteValue("ATTACHMENTS", "never there"));
    EXPECT_TRUE(store.DeleteValue("no such section", "x"));

    EXPECT_TRUE(store.DeleteSection("Attachments"));
    EXPECT_EQ(store.Sections(), std::vector<std::string>{"SETTINGS"});
    // Stored value and default differ on purpose: a 0 here must come from the file, so deleting
    // one section left the other intact on disk.
    EXPECT_EQ(SettingsStore(file_).GetInt("SETTINGS", "AUTOSAVE", 1), 0);
}

TEST_F(SettingsStoreTest, DeletingFromAMissingFileCreatesNothing)
{
    SettingsStore store(file_);
    EXPECT_TRUE(store.DeleteValue("S", "k"));
    EXPECT_TRUE(store.DeleteSection("S"));
    // Both deletes report success, yet neither may leave an empty settings file behind.
    EXPECT_FALSE(std::filesystem::exists(file_));
}

TEST_F(SettingsStoreTest, TwoStoresOnOneFileSeeEachOthersWrites)
{
    SettingsStore first(file_);
    SettingsStore second(file_);
    EXPECT_EQ(second.GetInt("S", "k", -1), -1);  // cached as missing
    ASSERT_TRUE(first.WriteInt("S", "k", 1));
    // The second store has already looked and found nothing, so it must notice that the file
    // changed and drop that answer.
    EXPECT_EQ(second.GetInt("S", "k", -1), 1);
    ASSERT_TRUE(second.WriteString("S", "other", "x"));
    ASSERT_TRUE(second.WriteInt("S", "k", 2));
    EXPECT_EQ(first.GetInt("S", "k", -1), 2);
    // A write through one store keeps what the other wrote.
    ASSERT_TRUE(first.WriteInt("S", "third", 3));
    // The first store's write has to start from the file's current content. Writing out an older
    // view of its own would have lost this key.
    EXPECT_EQ(second.GetString("S", "other"), "x");
    EXPECT_EQ(second.GetInt("S", "third", -1), 3);
}

TEST_F(SettingsStoreTest, ConcurrentWritersThroughSeparateStoresLoseNothing)
{
    constexpr int kPerThread = 40;
    // Each thread builds its own store, so a lock inside one object would not be enough: reading,
    // changing and replacing the file must exclude other stores. The keys a0 to a39 and b0 to b39
    // don't overlap, so 80 keys must remain. Results of the writes are not checked here; a failed
    // one shows up as a missing key in the count.
    auto writer = [this](const std::string& prefix) {
        SettingsStore store(file_);
        for (int i = 0; i < kPerThread; ++i) store.WriteInt("S", prefix + std::to_string(i), i);
    };
    std::thread a(writer, "a");
    std::thread b(writer, "b");
    a.join();
    b.join();
    EXPECT_EQ(SettingsStore(file_).Keys("S").size(), 2u * kPerThread);
}

struct DamageCase {
    const char* label;
    std::string text;
};

TEST_F(SettingsStoreTest, DamagedFileReadsEmptyAndIsKeptAsideOnWrite)
{
    // The texts break the format at different depths: the header, the section line, the key with
    // its type letter, the escapes and the number. 4294967296 is 2 to the power of 32, too large
    // for the 32-bit values. One bad line makes the whole file damaged, even where the lines
    // before it are well formed.
    const DamageCase cases[] = {
        {"not a settings file", "hello world\n"},
        {"binary zeros", std::string(64, '\0')},
        {"value before any section", "; Quorin settings 1\nkey=i:1\n"},
        {"unknown escape", "; Quorin settings 1\n[S]\nk=s:bad\\q\n"},
        {"short hex escape", "; Quorin settings 1\n[S]\nk=s:\\x4\n"},
        {"integer with junk", "; Quorin settings 1\n[S]\nk=i:12x\n"},
        {"integer out of range", "; Quorin settings 1\n[S]\nk=i:4294967296\n"},
        {"cut in mid line", "; Quorin settings 1\n[S]\nk=i"},
        {"unknown type", "; Quorin settings 1\n[S]\nk=f:1.5\n"},
        {"unclosed section", "; Quorin settings 1\n[S\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Clears the copy set aside by the previous case, so the one compared below must come from
        // this case. In the first round there is nothing to remove, which is no error.
        std::filesystem::remove(file_.string() + ".damaged");
        WriteText(file_, c.text);
        SettingsStore store(file_);
        EXPECT_TRUE(store.IsDamaged());
        EXPECT_TRUE(store.Sections().empty());
        EXPECT_EQ(store.GetInt("S", "k", 99), 99);
        EXPECT_EQ(ReadText(file_), c.text) << "reading must not touch the file";

        // The first write ends the damaged state: the old text moves aside unchanged and the file
        // starts again with this key alone. Nothing is salvaged from the damaged content.
        ASSERT_TRUE(store.WriteInt("S", "fresh", 5));
        EXPECT_FALSE(store.IsDamaged());
        EXPECT_EQ(ReadText(file_.string() + ".damaged"), c.text);
        SettingsStore reread(file_);
        EXPECT_EQ(reread.Keys("S"), std::vector<std::string>{"fresh"});
    }
}

TEST_F(SettingsStoreTest, ReadsTheFixtureWrittenByHand)
{
    // Edited on Windows: CRLF line ends and a blank line between sections.
    SettingsStore store(kData / "handwritten.settings");
    EXPECT_FALSE(store.IsDamaged());
    EXPECT_EQ(store.GetInt("SETTINGS", "AUTOSAVE", -1), 0);
    EXPECT_EQ(store.GetInt("FORMSTREE", "FORMBGCOLOR", -1), 0x02FFFFFF);
    // A carriage return left over from the line ends would show up at the end of this text and
    // fail the comparison.
    EXPECT_EQ(store.GetString("MASTERFORM", "PREPDATAPATH"), "/home/ann/Quorin/Client Data/");
    EXPECT_EQ(store.GetString("Recent File List", "File1"), "C:\\Returns\\Smith=Ann.qa6");
    EXPECT_EQ(store.GetString("MULTI", "note"), "line one\nline two");
}

TEST_F(SettingsStoreTest, WriteFailsWhenTheFolderCannotBeMade)
{
    // A regular file stands where the folder is needed, so making the folder fails whatever rights
    // the test runs with.
    WriteText(dir_ / "plainfile", "x");
    SettingsStore store(dir_ / "plainfile" / "user.settings");
    EXPECT_FALSE(store.WriteInt("S", "k", 1));
    // A direct write that fails leaves no trace in the store. Changes made in a batch behave
    // differently and stay waiting.
    EXPECT_EQ(store.GetInt("S", "k", -1), -1);
}

TEST_F(SettingsStoreTest, WriteCreatesMissingFoldersAndLeavesNoTemporaryFiles)
{
    SettingsStore store(dir_ / "a" / "b" / "user.settings");
    ASSERT_TRUE(store.WriteInt("S", "k", 1));
    // The first write creates the file and the second replaces it, so both ways are covered before
    // the folder is listed.
    ASSERT_TRUE(store.WriteInt("S", "k", 2));
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_ / "a" / "b"))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"user.settings"});
    // Settings are readable and writable by the owner alone, mode 0600, whatever the umask would
    // have left for others.
    EXPECT_EQ(std::filesystem::status(dir_ / "a" / "b" / "user.settings").permissions() &
                  std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

// The file's identity: every replacement gives it a new inode.
ino_t InodeOf(const std::filesystem::path& path)
{
    struct stat st{};
    // 0 stands for a file that can't be examined, so a vanished file differs from a snapshot taken
    // while it existed.
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

TEST_F(SettingsStoreTest, AWriteThatChangesNothingLeavesTheFileAlone)
{
    SettingsStore store(file_);
    ASSERT_TRUE(store.WriteInt("S", "k", 1));
    ASSERT_TRUE(store.WriteString("S", "t", "x"));
    const ino_t before = InodeOf(file_);
    const std::uint64_t syncs = platform::DiskSyncCount();
    EXPECT_TRUE(store.WriteInt("s", "K", 1)) << "same value, other case";
    EXPECT_TRUE(store.WriteString("S", "t", "x"));
    EXPECT_TRUE(store.DeleteValue("S", "missing"));
    EXPECT_EQ(InodeOf(file_), before);
    EXPECT_EQ(platform::DiskSyncCount(), syncs);
    // The same digits as text are another value: the type is kept.
    ASSERT_TRUE(store.WriteString("S", "k", "1"));
    // One replacement is enough for a reliable comparison: the old file still occupies its inode
    // while the new one is written, so the number can't be reused yet.
    EXPECT_NE(InodeOf(file_), before);
    EXPECT_EQ(SettingsStore(file_).GetString("S", "k"), "1");
    EXPECT_TRUE(std::holds_alternative<std::string>(SettingsStore(file_).Get("S", "k").value()));
}

TEST_F(SettingsStoreTest, ABatchWritesEverythingOnceWhenItCloses)
{
    SettingsStore store(file_);
    ASSERT_TRUE(store.WriteInt("S", "old", 1));
    ASSERT_TRUE(store.WriteInt("S", "gone", 2));
    ASSERT_TRUE(store.WriteInt("Gone", "k", 3));
    const std::string before = ReadText(file_);
    const ino_t inode = InodeOf(file_);
    const std::uint64_t syncs = platform::DiskSyncCount();
    {
        SettingsStore::Batch batch(store);
        EXPECT_TRUE(store.WriteInt("S", "a", 10));
        EXPECT_TRUE(store.WriteString("T", "b", "text"));
        // Second write to the same key within the batch: 11 takes the place of 10 and is what
        // reaches the file.
        EXPECT_TRUE(store.WriteInt("S", "a", 11));
        EXPECT_TRUE(store.DeleteValue("S", "gone"));
        EXPECT_TRUE(store.DeleteSection("Gone"));
        // The store sees its changes; the file and other stores do not yet.
        EXPECT_EQ(store.GetInt("S", "a", -1), 11);
        EXPECT_EQ(store.GetInt("S", "gone", -1), -1);
        EXPECT_TRUE(store.HasPendingWrites());
        EXPECT_EQ(ReadText(file_), before);
        EXPECT_EQ(SettingsStore(file_).GetInt("S", "a", -1), -1);
        EXPECT_EQ(platform::DiskSyncCount(), syncs);
    }
    // No Close was called, so leaving the block, and with it the destructor of the batch, did the
    // writing.
    EXPECT_FALSE(store.HasPendingWrites());
    EXPECT_NE(InodeOf(file_), inode);
    EXPECT_EQ(platform::DiskSyncCount() - syncs, 2u) << "one replacement: the file and its folder";
    SettingsStore reread(file_);
    EXPECT_EQ(reread.GetInt("S", "a", -1), 11);
    EXPECT_EQ(reread.GetString("T", "b"), "text");
    EXPECT_EQ(reread.GetInt("S", "old", -1), 1);
    EXPECT_EQ(reread.Keys("S"), (std::vector<std::string>{"a", "old"}));
    EXPECT_EQ(reread.Sections(), (std::vector<std::string>{"S", "T"}));
    EXPECT_EQ(std::filesystem::status(file_).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST_F(SettingsStoreTest, NestedBatchesWriteWhenTheOutermostCloses)
{
    SettingsStore store(file_);
    SettingsStore::Batch outer(store);
    {
        SettingsStore::Batch inner(store);
        ASSERT_TRUE(store.WriteInt("S", "k", 1));
        // True means that nothing failed, not that the change is saved: the outer batch still
        // holds it back, as the missing file shows below.
        EXPECT_TRUE(inner.Close());
        EXPECT_TRUE(inner.Close()) << "a second close repeats the answer";
    }
    EXPECT_FALSE(std::filesystem::exists(file_));
    EXPECT_TRUE(outer.Close());
    EXPECT_EQ(SettingsStore(file_).GetInt("S", "k", -1), 1);
    // Writes after the batch go to the file at once again.
    ASSERT_TRUE(store.WriteInt("S", "k", 2));
    // The outer object is still in scope here, so it is Close and not destruction that ends the
    // batching.
    EXPECT_EQ(SettingsStore(file_).GetInt("S", "k", -1), 2);
}

TEST_F(SettingsStoreTest, ABatchKeepsWhatAnotherWriterWroteMeanwhile)
{
    SettingsStore store(file_);
    SettingsStore other(file_);
    ASSERT_TRUE(store.WriteInt("S", "shared", 1));
    {
        SettingsStore::Batch batch(store);
        ASSERT_TRUE(store.WriteInt("S", "ours", 1));
        ASSERT_TRUE(store.WriteInt("S", "shared", 2));
        // Another store (or process) writes while the batch is open.
        ASSERT_TRUE(other.WriteInt("S", "theirs", 3));
        // Written after our own change to the same key, yet ours wins: the batch applies its
        // changes over whatever the file holds when it closes.
        ASSERT_TRUE(other.WriteInt("S", "shared", 4));
        // Reads show their values and ours, ours applied last.
        EXPECT_EQ(store.GetInt("S", "theirs", -1), 3);
        EXPECT_EQ(store.GetInt("S", "shared", -1), 2);
        EXPECT_EQ(store.GetInt("S", "ours", -1), 1);
    }
    // The result is a merge by key: theirs 3 stays, ours 1 is added and shared ends as 2. Saving a
    // copy taken at the start of the batch would have lost the 3.
    SettingsStore reread(file_);
    EXPECT_EQ(reread.GetInt("S", "theirs", -1), 3);
    EXPECT_EQ(reread.GetInt("S", "ours", -1), 1);
    EXPECT_EQ(reread.GetInt("S", "shared", -1), 2);
}

TEST_F(SettingsStoreTest, ABatchThatCannotWriteKeepsItsChangesForTheNextWrite)
{
    // The file is asked for on every call: first a place that cannot be made.
    WriteText(dir_ / "plainfile", "x");
    std::filesystem::path where = dir_ / "plainfile" / "user.settings";
    // The callback holds a reference to where, so assigning a new path later redirects this same
    // store. The variable is declared first and therefore outlives it.
    SettingsStore store(std::function<std::filesystem::path()>([&where] { return where; }));
    {
        SettingsStore::Batch batch(store);
        // Succeeds although the file can't be made, since the change is merely held. The failure
        // comes out at Close, so its result matters to the caller.
        ASSERT_TRUE(store.WriteInt("S", "changed", 7));
        EXPECT_FALSE(batch.Close());
    }
    EXPECT_TRUE(store.HasPendingWrites());
    EXPECT_EQ(store.GetInt("S", "changed", -1), 7) << "not lost while the program runs";
    // Once the file can be written, the next write takes the waiting change along.
    where = file_;
    ASSERT_TRUE(store.WriteInt("S", "later", 1));
    EXPECT_FALSE(store.HasPendingWrites());
    SettingsStore reread(file_);
    EXPECT_EQ(reread.GetInt("S", "changed", -1), 7);
    EXPECT_EQ(reread.GetInt("S", "later", -1), 1);
}

TEST_F(SettingsStoreTest, ABatchOverADamagedFileKeepsTheDamagedCopyAside)
{
    WriteText(file_, "not settings\n");
    SettingsStore store(file_);
    {
        SettingsStore::Batch batch(store);
        ASSERT_TRUE(store.WriteInt("S", "k", 1));
        // Setting the damaged text aside is part of the write, so it too waits until the batch
        // closes.
        EXPECT_EQ(ReadText(file_), "not settings\n");
    }
    EXPECT_EQ(ReadText(file_.string() + ".damaged"), "not settings\n");
    EXPECT_EQ(SettingsStore(file_).GetInt("S", "k", -1), 1);
}

TEST(SettingsRootTest, GlobalStoresLiveUnderTheConfigFolderAndFollowTheOverride)
{
    // The test environment has to set this variable beforehand: getenv gives null for an unset
    // one, and a path can't be built from null.
    const std::filesystem::path config = std::getenv("XDG_CONFIG_HOME");
    // The empty last part adds a trailing separator. Paths compare element by element, so the root
    // with and without it would differ.
    EXPECT_EQ(platform::SettingsRoot(), config / "Quorin" / "Quorin 2016" / "");
    EXPECT_EQ(platform::UserSettings().File(), config / "Quorin" / "Quorin 2016" / "user.settings");
    EXPECT_EQ(platform::MachineSettings().File(), config / "Quorin" / "Quorin 2016" / "machine.settings");

    const auto dir = TestSupport::MakeTempDir("root");
    platform::SetSettingsRoot(dir);
    ASSERT_TRUE(platform::UserSettings().WriteInt("SETTINGS", "AUTOSAVE", 0));
    // The other store answers with its default 1, not the 0 just written.
    EXPECT_EQ(platform::MachineSettings().GetInt("SETTINGS", "AUTOSAVE", 1), 1) << "scopes are separate files";
    EXPECT_TRUE(std::filesystem::exists(dir / "user.settings"));
    // An empty path ends the override. The root is shared by the whole process, so leaving it set
    // would redirect later tests.
    platform::SetSettingsRoot({});
    // Back at the default: the 0 stayed in the temporary folder's file.
    EXPECT_EQ(platform::UserSettings().GetInt("SETTINGS", "AUTOSAVE", 1), 1);
}

}  // namespace
