// The local client list file as its bytes and as the store reads it: the
// header and index after stores, deletions and the purge, keys kept
// folder-free and matched without regard to case, a damaged file never read
// as an empty practice, and two processes sharing the file.

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <json/json.h>

#include "platform/core/FileOps.h"
#include "platform/core/Prompt.h"
#include "platform/core/SharedFile.h"
#include "practice/records/ClientRec.h"
#include "prepdata/clients/ClientListData.h"
#include "prepdata/clients/ClientListDataLocal.h"
#include "prepdata/clients/ClientListFile.h"
#include "tests/prepdata/support/PrepDataTest.h"
#include "tests/support/PromptScript.h"
#include "tests/support/QuietFork.h"

namespace {

using namespace Tax;
using ClientListFile::Header;
using ClientListFile::IndexEntry;

// Bytes that one client takes in the list file. Slots follow the 20-byte header, so slot n starts
// at 20 + n x 2096 and the index of a three-client list starts at 6308. The literals 6308 and 6288
// further down rest on this value.
constexpr std::int32_t kSlot = 2096;

// Only the file name, last name and return type are set. An empty path gives the nameless record
// that the store is expected to refuse.
ClientRec Client(const std::string& path, const std::string& lastName)
{
    ClientRec record;
    record.setFileName(path);
    record.setLastName(lastName);
    record.setReturnType(1);
    return record;
}

// Looks at the list from two sides: its raw bytes, parsed with ClientListFile, and its records,
// read through a ClientListDataLocal. The helpers reread the disk at the call, so a result taken
// before a store changes the file is stale afterwards.
class ClientListStoreTest : public PrepDataTest::PrepDataFolder {
protected:
    std::string Folder() const { return dir.string() + "/"; }
    std::string ListPath() const { return PathOf("pr16client.dat"); }
    std::string ReturnPath(const std::string& title) const { return Folder() + title + ".qa6"; }

    // A file that cannot be read comes back as an empty string, so the failure shows up in the
    // comparison or header check that follows.
    std::string Bytes() const { return platform::ReadWholeFile(ListPath()).value_or(""); }
    // The stream closes when the function returns, so a store opened afterwards sees all of the
    // bytes.
    void WriteBytes(const std::string& bytes) const
    {
        std::ofstream out(ListPath(), std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    // Uses EXPECT because gtest's ASSERT macros need a function that returns void. After a failed
    // read the test is marked failed but goes on with whatever the header then holds.
    Header HeaderOnDisk() const
    {
        Header header;
        EXPECT_TRUE(ClientListFile::ReadHeader(Bytes(), header));
        return header;
    }
    // For lists whose header is sound: substr throws std::out_of_range when the index offset lies
    // past the end of the file. The bytes are kept in a local because the view passed to ReadIndex
    // points into them.
    std::vector<IndexEntry> IndexOnDisk() const
    {
        const std::string bytes = Bytes();
        const Header header = HeaderOnDisk();
        std::vector<IndexEntry> entries;
        EXPECT_TRUE(ClientListFile::ReadIndex(std::string_view(bytes).substr(header.indexOffset), header.recordCount,
                                              entries));
        return entries;
    }
    // Last names in slot order, without deleted clients or slots that could not be read. A failed
    // read marks the test failed and normally gives a list that does not match.
    std::vector<std::string> Names(ClientListDataLocal& store) const
    {
        std::vector<ClientRec> clients;
        EXPECT_TRUE(store.accessAllClients(clients));
        std::vector<std::string> names;
        for (const ClientRec& client : clients) names.push_back(client.getLastName());
        return names;
    }
    // Starting from a new list this leaves slots 0 to 2 with stamps 2, 4 and 6 and the change
    // counter at 6, numbers that many tests build on. A failing ASSERT leaves only this helper,
    // not the test that called it.
    void StoreThree(ClientListDataLocal& store) const
    {
        for (const char* name : {"Adams", "Baker", "Clark"}) {
            ClientRec client = Client(ReturnPath(name), name);
            ASSERT_TRUE(store.insertClient(client)) << name;
        }
    }
};

TEST_F(ClientListStoreTest, ANewFileIsTheBareHeader)
{
    ClientListDataLocal store;
    // Starts at a value the store should not return, so the zero below proves that the call wrote
    // it.
    std::uint32_t stamp = 99;
    // Asking for the stamp is enough to create the missing file; no client has been stored.
    ASSERT_TRUE(store.getLastUpdated(stamp));
    EXPECT_EQ(stamp, 0u);
    // Five little-endian 32-bit numbers: index offset 20, record count 0, deleted count 0, format
    // tag 116, change counter 0. The brace form keeps the zero bytes, at which a string built from
    // a plain literal would end.
    const std::string expected{20, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 116, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(Bytes(), expected);
    EXPECT_EQ(std::filesystem::status(ListPath()).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST_F(ClientListStoreTest, StoresNumberSlotsAndStampsAndTheIndexFollowsTheSlots)
{
    ClientListDataLocal store;
    StoreThree(store);

    Header header = HeaderOnDisk();
    EXPECT_EQ(header.indexOffset, 6308);  // 20 + 3 x 2096
    EXPECT_EQ(header.recordCount, 3);
    EXPECT_EQ(header.deletedCount, 0);
    EXPECT_EQ(header.formatTag, 116);
    // A store raises the counter by two and the entry takes the new value as its stamp, so three
    // inserts give 2, 4 and 6.
    EXPECT_EQ(header.changeCounter, 6u);
    // Fields are key, slot, deleted byte and stamp. The key holds <DataPath> in place of the real
    // folder, which makes it 19 characters here: 10 for the marker and 9 for "Adams.qa6".
    const std::vector<IndexEntry> expected{{"<DataPath>Adams.qa6", 0, 0, 2},
                                           {"<DataPath>Baker.qa6", 1, 0, 4},
                                           {"<DataPath>Clark.qa6", 2, 0, 6}};
    EXPECT_EQ(IndexOnDisk(), expected);
    // Each entry: key, zero byte, slot, deleted byte, stamp.
    EXPECT_EQ(Bytes().size(), 6308u + 3 * (19 + 1 + 9));

    // An update keeps the client's slot: Baker stays in slot 1 and the count stays 3, while the
    // counter goes from 6 to 8 and becomes the entry's new stamp.
    ClientRec baker = Client(ReturnPath("Baker"), "Baker-Jones");
    ASSERT_TRUE(store.updateClient(baker));
    header = HeaderOnDisk();
    EXPECT_EQ(header.recordCount, 3);
    EXPECT_EQ(header.changeCounter, 8u);
    EXPECT_EQ(IndexOnDisk()[1], (IndexEntry{"<DataPath>Baker.qa6", 1, 0, 8}));
    EXPECT_EQ(Names(store), (std::vector<std::string>{"Adams", "Baker-Jones", "Clark"}));

    ClientRec read;
    ASSERT_TRUE(store.accessSingleClient(ReturnPath("Clark"), read));
    // The folder is put back on reading, so callers see the full path although the file holds only
    // the marker.
    EXPECT_EQ(read.getFileName(), ReturnPath("Clark"));
    EXPECT_EQ(read.getLastName(), "Clark");
}

TEST_F(ClientListStoreTest, KeysMatchWithoutRegardToCaseAndOnlineKeysStayAsTheyAre)
{
    ClientListDataLocal store;
    ClientRec smith = Client(ReturnPath("SMITH"), "Smith");
    ASSERT_TRUE(store.insertClient(smith));
    // This name has no folder in front of it, so there is nothing to replace and the key is stored
    // as given.
    ClientRec online = Client("Online Storage - Client ID 57", "Online");
    ASSERT_TRUE(store.insertClient(online));

    ClientRec read;
    ASSERT_TRUE(store.accessSingleClient(ReturnPath("smith"), read));
    EXPECT_EQ(read.getLastName(), "Smith");
    // A third spelling of the same name. If case counted, the update would add a record and the
    // count below would be 3 instead of 2.
    ClientRec renamed = Client(ReturnPath("Smith"), "Smythe");
    ASSERT_TRUE(store.updateClient(renamed));
    EXPECT_EQ(HeaderOnDisk().recordCount, 2);
    EXPECT_EQ(IndexOnDisk()[1].key, "Online Storage - Client ID 57");
    EXPECT_EQ(Names(store), (std::vector<std::string>{"Smythe", "Online"}));
}

TEST_F(ClientListStoreTest, AFolderFreeKeyReadsBackUnderAnotherWorkstationsFolder)
{
    {
        ClientListDataLocal store;
        ClientRec smith = Client(ReturnPath("Smith"), "Smith");
        ASSERT_TRUE(store.insertClient(smith));
    }
    const std::filesystem::path other = TestSupport::MakeTempDir("share");
    std::filesystem::copy_file(ListPath(), other / "pr16client.dat");
    // Moves the data folder setting to the copied list's folder, as on a machine where the same
    // share has another path. The stored <DataPath> must now expand to this folder, not to the one
    // the client was stored under.
    app.Set("MASTERFORM", "PREPDATAPATH", other.string() + "/");

    ClientListDataLocal store;
    std::vector<ClientRec> clients;
    ASSERT_TRUE(store.accessAllClients(clients));
    ASSERT_EQ(clients.size(), 1u);
    EXPECT_EQ(clients[0].getFileName(), other.string() + "/Smith.qa6");
    ClientRec read;
    EXPECT_TRUE(store.accessSingleClient(other.string() + "/Smith.qa6", read));
}

TEST_F(ClientListStoreTest, UntitledAndNamelessReturnsAreRefusedWithTheFileUntouched)
{
    ClientListDataLocal store;
    StoreThree(store);
    const std::string before = Bytes();
    for (const std::string& name : {ReturnPath("Untitled"), ReturnPath("UNTITLED"), std::string()}) {
        ClientRec client = Client(name, "Nobody");
        EXPECT_FALSE(store.insertClient(client)) << name;
        // A refused name is not a file error: the insert returns false but lastError stays None,
        // so callers must check both to tell a refusal from a failure.
        EXPECT_EQ(store.lastError(), ClientListError::None) << name;
    }
    EXPECT_EQ(Bytes(), before);
}

TEST_F(ClientListStoreTest, ADeletedClientLeavesTheListsAndComesBackWhenStoredAgain)
{
    ClientListDataLocal store;
    StoreThree(store);
    // Also matched without regard to case: "baker" finds the entry stored as "Baker".
    ASSERT_TRUE(store.deleteClient(ReturnPath("baker")));
    EXPECT_EQ(HeaderOnDisk().deletedCount, 1);
    // A deletion only marks the entry. Key and slot stay, the deleted byte becomes 1, and the
    // counter rises by one, from 6 to 7, not by two as for a store.
    EXPECT_EQ(IndexOnDisk()[1], (IndexEntry{"<DataPath>Baker.qa6", 1, 1, 7}));
    EXPECT_EQ(Names(store), (std::vector<std::string>{"Adams", "Clark"}));
    std::map<std::string, ClientRec> byKey;
    ASSERT_TRUE(store.accessAllClients(byKey));
    EXPECT_EQ(byKey.count(ReturnPath("Baker")), 0u);

    // Asking for one client still finds a deleted one, so a caller has to look at the delete flag.
    // Only the calls that list all clients leave it out.
    ClientRec read;
    ASSERT_TRUE(store.accessSingleClient(ReturnPath("Baker"), read));
    EXPECT_TRUE(read.getDeleteFlag());
    EXPECT_FALSE(store.deleteClient(ReturnPath("Baker")));

    // Storing it again clears the mark and reuses the old slot, which is why Baker is listed
    // between Adams and Clark and not at the end.
    ClientRec baker = Client(ReturnPath("Baker"), "Baker");
    ASSERT_TRUE(store.insertClient(baker));
    EXPECT_EQ(HeaderOnDisk().deletedCount, 0);
    EXPECT_EQ(Names(store), (std::vector<std::string>{"Adams", "Baker", "Clark"}));
}

TEST_F(ClientListStoreTest, TheHundredthDeletionRewritesTheFileWithoutTheDeleted)
{
    ClientListDataLocal store;
    std::vector<ClientRec> clients;
    // The loop below deletes C1 to C101 except C50, which is exactly 100 deletions, and leaves 3
    // of the 103 clients.
    for (int n = 0; n < 103; ++n) clients.push_back(Client(ReturnPath("C" + std::to_string(n)), std::to_string(n)));
    ASSERT_TRUE(store.saveAllClients(clients));
    // The inode number is kept to show later whether the path names a new file.
    struct stat before {};
    ASSERT_EQ(stat(ListPath().c_str(), &before), 0);
    // Keeps C0, C50 and C102.
    for (int n = 1; n < 102; ++n) {
        if (n == 50) continue;
        ASSERT_TRUE(store.deleteClient(ReturnPath("C" + std::to_string(n)))) << n;
    }

    const Header header = HeaderOnDisk();
    EXPECT_EQ(header.recordCount, 3);
    EXPECT_EQ(header.deletedCount, 0);
    // The purge numbers the survivors afresh: slots 0 to 2 with stamps 2, 4 and 6. The counter
    // therefore drops back to 6, although storing 103 clients had already taken it to 206.
    EXPECT_EQ(header.changeCounter, 6u);
    EXPECT_EQ(header.indexOffset, 6308);
    EXPECT_EQ(IndexOnDisk(), (std::vector<IndexEntry>{{"<DataPath>C0.qa6", 0, 0, 2},
                                                      {"<DataPath>C50.qa6", 1, 0, 4},
                                                      {"<DataPath>C102.qa6", 2, 0, 6}}));
    EXPECT_EQ(Names(store), (std::vector<std::string>{"0", "50", "102"}));
    // The new file was renamed over the old one, never rewritten in place.
    struct stat after {};
    ASSERT_EQ(stat(ListPath().c_str(), &after), 0);
    EXPECT_NE(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode & 0777, 0600u);

    // A stamp from before the purge waits until the counter passes it.
    std::vector<ClientRec> changed;
    // 200 is a stamp a reader could hold from before the purge and is now ahead of the counter at
    // 6. The call succeeds, returns no clients and leaves the stamp alone.
    std::uint32_t stamp = 200;
    ASSERT_TRUE(store.getModifiedClients(changed, stamp));
    EXPECT_TRUE(changed.empty());
    EXPECT_EQ(stamp, 200u);
}

TEST_F(ClientListStoreTest, ABatchIsStoredWholeOrNotAtAll)
{
    ClientListDataLocal store;
    StoreThree(store);
    const std::string before = Bytes();
    // The first record is fine and the second has no name. Dunn must not be stored either, so the
    // bytes are compared as a whole.
    EXPECT_FALSE(store.saveAllClients({Client(ReturnPath("Dunn"), "Dunn"), Client("", "Nameless")}));
    EXPECT_EQ(Bytes(), before);

    // One new client and one update under another case. Dunn takes slot 3 and stamp 8, then Baker
    // keeps slot 1 and gets stamp 10, which is also the final counter.
    ASSERT_TRUE(store.saveAllClients({Client(ReturnPath("Dunn"), "Dunn"), Client(ReturnPath("baker"), "Baker-Jones")}));
    EXPECT_EQ(Names(store), (std::vector<std::string>{"Adams", "Baker-Jones", "Clark", "Dunn"}));
    EXPECT_EQ(HeaderOnDisk(), (Header{20 + 4 * kSlot, 4, 0, 116, 10}));
    EXPECT_EQ(IndexOnDisk()[1], (IndexEntry{"<DataPath>Baker.qa6", 1, 0, 10}));
}

TEST_F(ClientListStoreTest, ModifiedClientsSinceAStampIncludeDeletions)
{
    ClientListDataLocal store;
    StoreThree(store);
    std::uint32_t stamp = 0;
    // Takes 6 as the starting point. The update then moves the counter to 8 and the deletion to 9.
    ASSERT_TRUE(store.getLastUpdated(stamp));
    ASSERT_EQ(stamp, 6u);
    ClientRec adams = Client(ReturnPath("Adams"), "Adams-Lee");
    ASSERT_TRUE(store.updateClient(adams));
    ASSERT_TRUE(store.deleteClient(ReturnPath("Clark")));

    std::vector<ClientRec> changed;
    ASSERT_TRUE(store.getModifiedClients(changed, stamp));
    // The stamp is passed in and out: it comes back as the current counter, ready for the next
    // call. Baker, last stamped 4, is not newer than 6 and is left out.
    EXPECT_EQ(stamp, 9u);
    ASSERT_EQ(changed.size(), 2u);
    EXPECT_EQ(changed[0].getLastName(), "Adams-Lee");
    EXPECT_EQ(changed[1].getFileName(), ReturnPath("Clark"));
    // Deletions are reported with their flag set, so that a reader keeping its own copy can drop
    // the client.
    EXPECT_TRUE(changed[1].getDeleteFlag());
}

TEST_F(ClientListStoreTest, TextsAreCutToTheirLimitsSoEveryRecordFitsItsSlot)
{
    ClientListDataLocal store;
    Json::Value object;
    object["Notes"] = std::string(600, 'n');
    object["City"] = std::string(90, 'c');
    ClientRec client;
    client.readJson(object);
    client.setFileName(ReturnPath("Long"));
    ASSERT_TRUE(store.insertClient(client));
    // Even with both texts too long, the index starts exactly one slot after the header, at 2116.
    // A record larger than its slot would run into what follows it.
    EXPECT_EQ(HeaderOnDisk().indexOffset, 20 + kSlot);
    ClientRec read;
    ASSERT_TRUE(store.accessSingleClient(ReturnPath("Long"), read));
    EXPECT_EQ(read.getNotes(), std::string(ClientRec::kNotesLimit, 'n'));
    EXPECT_EQ(read.getCity(), std::string(ClientRec::kCityLimit, 'c'));
}

TEST_F(ClientListStoreTest, ASlotThatDoesNotDecipherIsSkippedAndNeverWrittenBack)
{
    ClientListDataLocal store;
    StoreThree(store);
    std::string bytes = Bytes();
    // Overwrites slot 1, Baker's, and nothing else. Header and index still agree, so this is a
    // damaged record in a sound list and not a damaged list.
    for (int n = 0; n < kSlot; ++n) bytes[20 + kSlot + n] = static_cast<char>(n * 7);
    WriteBytes(bytes);

    EXPECT_EQ(Names(store), (std::vector<std::string>{"Adams", "Clark"}));
    // Reading the whole list succeeds without the bad slot and counts it here. Asking for that one
    // client fails with Damaged instead.
    EXPECT_EQ(store.skippedSlots(), 1);
    ClientRec read;
    EXPECT_FALSE(store.accessSingleClient(ReturnPath("Baker"), read));
    EXPECT_EQ(store.lastError(), ClientListError::Damaged);
    EXPECT_FALSE(store.deleteClient(ReturnPath("Baker")));
    EXPECT_EQ(store.lastError(), ClientListError::Damaged);
    EXPECT_EQ(Bytes(), bytes);
    // The function would accept whatever it was given, yet nothing may be written, since the
    // stored record it should judge cannot be read.
    EXPECT_FALSE(store.updateClientIf(ReturnPath("Baker"), [](ClientRec&, bool) { return true; }));
    EXPECT_EQ(Bytes(), bytes);

    // Storing the client anew replaces the slot with a sound record.
    ClientRec baker = Client(ReturnPath("Baker"), "Baker");
    // A plain update brings the full record with it and does not need the old one, so it can
    // repair the slot.
    ASSERT_TRUE(store.updateClient(baker));
    EXPECT_EQ(Names(store), (std::vector<std::string>{"Adams", "Baker", "Clark"}));
    // The count belongs to the latest read: it was 1 before the repair and is 0 now, not a running
    // total.
    EXPECT_EQ(store.skippedSlots(), 0);
}

// A file whose header and index do not hold together, as a change cut short
// or a stray write leaves it.
struct Damage {
    // Also becomes the suffix of the test's name, so it may hold only letters, digits and
    // underscores.
    const char* name;
    std::function<void(std::string& bytes)> apply;
};

class DamagedListTest : public ClientListStoreTest, public ::testing::WithParamInterface<Damage> {};

// Each entry edits the sound three-client file. Counted from the end, the last index entry has 4
// bytes of slot, 1 deleted byte and 4 of stamp, so size - 9 is the low byte of its slot. Byte 8
// starts the deleted count. Byte 2 belongs to the index offset: 0x70 there turns 6308 into
// 7346340, far beyond the 6395-byte file.
const Damage kDamages[] = {
    // A new client's slot written over the old index, the header not yet.
    {"NewSlotWithoutItsHeader",
     [](std::string& bytes) {
         // Winds the header back to two clients: offset 4212, count 2, counter 4. The index is
         // then looked for where the third client's slot lies.
         Header header;
         ClientListFile::ReadHeader(bytes, header);
         header.indexOffset -= kSlot;
         header.recordCount -= 1;
         header.changeCounter -= 2;
         bytes.replace(0, 20, ClientListFile::WriteHeader(header));
     }},
    {"IndexCutShort", [](std::string& bytes) { bytes.resize(bytes.size() - 5); }},
    {"SlotBeyondTheCount", [](std::string& bytes) { bytes[bytes.size() - 9] = 9; }},
    {"DeletedCountWrong", [](std::string& bytes) { bytes[8] = 2; }},
    {"IndexOffsetBeyondTheFile", [](std::string& bytes) { bytes[2] = 0x70; }},
};

INSTANTIATE_TEST_SUITE_P(Kinds, DamagedListTest, ::testing::ValuesIn(kDamages),
                         [](const ::testing::TestParamInfo<Damage>& row) { return std::string(row.param.name); });

TEST_P(DamagedListTest, TheBackupTakesItsPlaceOrTheListReportsDamageNeverAnEmptyPractice)
{
    {
        // The backup is copied after two inserts and the third follows, so the names read later
        // tell which file they came from: Clark is only in the list.
        ClientListDataLocal store;
        ClientRec adams = Client(ReturnPath("Adams"), "Adams");
        ASSERT_TRUE(store.insertClient(adams));
        ClientRec baker = Client(ReturnPath("Baker"), "Baker");
        ASSERT_TRUE(store.insertClient(baker));
        std::filesystem::copy_file(ListPath(), PathOf("pr16client.bak"));
        ClientRec clark = Client(ReturnPath("Clark"), "Clark");
        ASSERT_TRUE(store.insertClient(clark));
    }
    std::string bytes = Bytes();
    GetParam().apply(bytes);
    WriteBytes(bytes);

    {
        // Without a sound backup nothing is read and nothing written.
        std::filesystem::rename(PathOf("pr16client.bak"), PathOf("kept.bak"));
        ClientListDataLocal store;
        std::vector<ClientRec> clients{Client(ReturnPath("Left"), "Left")};
        EXPECT_FALSE(store.accessAllClients(clients));
        EXPECT_EQ(store.lastError(), ClientListError::Damaged);
        ClientRec dunn = Client(ReturnPath("Dunn"), "Dunn");
        // Writing is refused as well. Otherwise a list holding Dunn alone would replace the
        // damaged one and the other clients would be lost.
        EXPECT_FALSE(store.insertClient(dunn));
        EXPECT_EQ(store.lastError(), ClientListError::Damaged);
        EXPECT_EQ(Bytes(), bytes);
        std::filesystem::rename(PathOf("kept.bak"), PathOf("pr16client.bak"));
    }

    // Set up before the store reads, because loading the backup shows a message that needs an
    // answer.
    TestSupport::PromptScript prompts;
    prompts.Expect("Loading backup file from", platform::IDOK);
    ClientListDataLocal store;
    EXPECT_EQ(Names(store), (std::vector<std::string>{"Adams", "Baker"}));
    EXPECT_TRUE(store.restoredBackup());
    // The backup is put on disk as the list, not just read in its place, so the count of 2 is
    // found in the list file itself.
    EXPECT_EQ(HeaderOnDisk().recordCount, 2);
    // A find result of 0 means that the message begins with this text.
    EXPECT_EQ(prompts.Prompts()[0].text.find("Unable to open file " + ListPath()), 0u);
}

// A hostile file beside or in place of the list: its header names far more
// than its bytes could be, or its size far more than its header allows.
// Each is refused from its header and size, before its bytes are read: the
// process's peak memory does not grow by the file (a sparse file, so the
// disk holds none of it).
struct HostileFile {
    const char* name;
    // The file written, from the sound three-client list's bytes.
    const char* file;
    // Makes only the first bytes of the file; the test stretches the rest to full size with zeros.
    std::function<std::string(const std::string& list)> head;
    // The clients a reader then sees; empty: the list reads as damaged.
    std::vector<std::string> names;
};

// Only the count is changed from a fresh header. A million slots would need 2,096,000,000 bytes,
// while the file is given 134,217,728, so header and size alone show that it cannot be true.
std::string ClaimingAMillionClientsAtOffset20(const std::string&)
{
    Header header;
    header.recordCount = 1000000;
    return ClientListFile::WriteHeader(header);
}

// With no names expected, the test also damages the list, which is what brings the backup into use
// in the second entry. In the third the list stays sound and must still be read.
const HostileFile kHostileFiles[] = {
    {"ListWhoseIndexWouldBeTheWholeFile", "pr16client.dat", ClaimingAMillionClientsAtOffset20, {}},
    {"BackupOfAListThatIsDamaged", "pr16client.bak", ClaimingAMillionClientsAtOffset20, {}},
    // The list's own header, so the journal reads as a change cut short.
    {"JournalOfTheListsOwnHeader", "pr16client.dat.jnl",
     [](const std::string& list) { return list.substr(0, 20); },
     {"Adams", "Baker", "Clark"}},
};

class HostileFileTest : public ClientListStoreTest, public ::testing::WithParamInterface<HostileFile> {};

INSTANTIATE_TEST_SUITE_P(Files, HostileFileTest, ::testing::ValuesIn(kHostileFiles),
                         [](const ::testing::TestParamInfo<HostileFile>& row) { return std::string(row.param.name); });

// On Linux ru_maxrss is in KiB and is a high-water mark that does not fall when memory is freed.
// The difference between two calls is thus growth beyond the earlier peak.
long PeakMemoryKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

TEST_P(HostileFileTest, IsRefusedFromItsHeaderBeforeItsBytesAreRead)
{
    {
        ClientListDataLocal store;
        StoreThree(store);
    }
    const std::string list = Bytes();
    if (GetParam().names.empty()) WriteBytes(list.substr(0, list.size() - 5));  // the list damaged
    const std::string path = PathOf(GetParam().file);
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << GetParam().head(list);
    }
    constexpr std::uintmax_t kHostileBytes = std::uintmax_t{128} << 20;
    // Growing a file this way fills it with zeros that need no disk blocks where the file system
    // supports sparse files.
    std::filesystem::resize_file(path, kHostileBytes);

    // Taken after the file is set up, so that only the store's own reading is measured.
    const long before = PeakMemoryKiB();
    ClientListDataLocal store;
    std::vector<ClientRec> clients;
    if (GetParam().names.empty()) {
        EXPECT_FALSE(store.accessAllClients(clients));
        EXPECT_EQ(store.lastError(), ClientListError::Damaged);
    } else {
        EXPECT_EQ(Names(store), GetParam().names);
    }
    // The limit of 32 MiB is a quarter of the file's 128 MiB, enough room for ordinary work but
    // not for loading the file.
    EXPECT_LT(PeakMemoryKiB() - before, 32 * 1024) << "KiB more at the peak";
    EXPECT_EQ(std::filesystem::file_size(path), kHostileBytes) << "never written";
}

// A change killed at some point of its writes, as the journal it left
// beside the list and the bytes the list then holds.
struct CutChange {
    const char* name;
    // From the bytes of the three-client list, the slot and the index of a
    // fourth client: the journal and the list's bytes after the cut.
    std::function<void(const std::string& before, const std::string& newSlot, const std::string& newIndex,
                       ClientListFile::Journal& journal, std::string& after)>
        cut;
    // The clients the next reader sees.
    std::vector<std::string> names;
};

// The first 6308 bytes are the header and the three slots. A new client's slot goes where the old
// index was, so until the new header is written the old index exists only in the journal.
const CutChange kCutChanges[] = {
    {"NewSlotWrittenOverTheIndex",
     [](const std::string& before, const std::string& newSlot, const std::string&, ClientListFile::Journal&,
        std::string& after) { after = before.substr(0, 6308) + newSlot; },
     {"Adams", "Baker", "Clark"}},
    {"NewSlotHalfWritten",
     [](const std::string& before, const std::string& newSlot, const std::string&, ClientListFile::Journal&,
        std::string& after) { after = before.substr(0, 6308) + newSlot.substr(0, 1000); },
     {"Adams", "Baker", "Clark"}},
    {"SlotAndIndexWrittenNotTheHeader",
     [](const std::string& before, const std::string& newSlot, const std::string& newIndex, ClientListFile::Journal&,
        std::string& after) { after = before.substr(0, 6308) + newSlot + newIndex; },
     {"Adams", "Baker", "Clark"}},
    {"SlotRewrittenInPlaceHalfWay",
     [](const std::string& before, const std::string&, const std::string&, ClientListFile::Journal& journal,
        std::string& after) {
         // For a slot rewritten in place the journal must also hold that slot's old bytes. Here
         // 700 of Baker's 2096 bytes are overwritten while header and index stay as they were.
         journal.slot = 1;
         journal.slotBytes = before.substr(20 + kSlot, kSlot);
         after = before;
         for (int n = 0; n < 700; ++n) after[20 + kSlot + n] = 'x';
     },
     {"Adams", "Baker", "Clark"}},
    // The header written: the change is whole and the journal merely left.
    {"WholeChangeWithItsJournalLeft",
     [](const std::string& before, const std::string& newSlot, const std::string& newIndex,
        ClientListFile::Journal&, std::string& after) {
         // The finished header has offset 8404, count 4 and counter 8, so it no longer equals the
         // one in the journal. That difference separates a completed change from one cut short.
         // The 6288 bytes copied below are the three old slots.
         Header header;
         ClientListFile::ReadHeader(before, header);
         header.indexOffset += kSlot;
         header.recordCount += 1;
         header.changeCounter += 2;
         after = ClientListFile::WriteHeader(header) + before.substr(20, 6288) + newSlot + newIndex;
     },
     {"Adams", "Baker", "Clark", "Dunn"}},
};

class CutChangeTest : public ClientListStoreTest, public ::testing::WithParamInterface<CutChange> {};

INSTANTIATE_TEST_SUITE_P(Points, CutChangeTest, ::testing::ValuesIn(kCutChanges),
                         [](const ::testing::TestParamInfo<CutChange>& row) { return std::string(row.param.name); });

TEST_P(CutChangeTest, TheNextWriterPutsTheListBackFromItsJournal)
{
    {
        ClientListDataLocal store;
        StoreThree(store);
    }
    const std::string before = Bytes();
    Header header;
    ASSERT_TRUE(ClientListFile::ReadHeader(before, header));
    // Packed directly, not through a store, so the record is given its folder-free key here.
    ClientRec dunn = Client("<DataPath>Dunn.qa6", "Dunn");
    std::string newSlot;
    ASSERT_TRUE(ClientListFile::PackSlot(dunn, newSlot));
    std::vector<IndexEntry> entries = IndexOnDisk();
    entries.push_back({"<DataPath>Dunn.qa6", 3, 0, 8});
    // What a writer adding a client would leave: the old header, slot -1 with no bytes because no
    // existing slot is rewritten, and the old index. The in-place entry of the table fills in the
    // slot itself.
    ClientListFile::Journal journal{header, -1, {}, before.substr(6308)};
    std::string after;
    GetParam().cut(before, newSlot, ClientListFile::WriteIndex(entries), journal, after);
    WriteBytes(after);
    {
        std::ofstream out(ListPath() + ".jnl", std::ios::binary);
        out << ClientListFile::WriteJournal(journal);
    }

    ClientListDataLocal store;
    // A read is enough to settle the journal; the list need not be changed by the caller.
    EXPECT_EQ(Names(store), GetParam().names);
    EXPECT_FALSE(store.restoredBackup()) << "no backup needed";
    // The journal must be gone afterwards, whether it was used or only left behind, or it would be
    // weighed again at the next opening.
    EXPECT_FALSE(std::filesystem::exists(ListPath() + ".jnl"));
    if (GetParam().names.size() == 3) {
        EXPECT_EQ(Bytes(), before);
    }
}

TEST_F(ClientListStoreTest, AFileCutShortInItsCreationReadsEmptyAndTheFirstStoreWritesItsHeader)
{
    // Seven bytes cannot hold the 20-byte header, so no client can have been stored yet and the
    // list counts as new.
    WriteBytes(std::string(7, '\x14'));
    ClientListDataLocal store;
    EXPECT_TRUE(Names(store).empty());
    ClientRec adams = Client(ReturnPath("Adams"), "Adams");
    ASSERT_TRUE(store.insertClient(adams));
    EXPECT_EQ(HeaderOnDisk(), (Header{20 + kSlot, 1, 0, 116, 2}));
    EXPECT_EQ(Names(store), (std::vector<std::string>{"Adams"}));
}

TEST_F(ClientListStoreTest, AListCutBelowItsHeaderIsNoEmptyPracticeWhenItsBackupHeldClients)
{
    {
        ClientListDataLocal store;
        StoreThree(store);
    }
    // The same seven bytes as in the test before, but now a backup with clients lies beside them.
    // That makes it a lost list, and the backup is loaded instead of showing an empty one.
    std::filesystem::copy_file(ListPath(), PathOf("pr16client.bak"));
    WriteBytes(std::string(7, '\x14'));

    TestSupport::PromptScript prompts;
    prompts.Expect("Loading backup file from", platform::IDOK);
    ClientListDataLocal store;
    EXPECT_EQ(Names(store), (std::vector<std::string>{"Adams", "Baker", "Clark"}));
    EXPECT_TRUE(store.restoredBackup());
}

TEST_F(ClientListStoreTest, UpdateIfJudgesTheStoredRecordAndWritesOnlyWhatItAccepts)
{
    ClientListDataLocal store;
    StoreThree(store);
    const std::string before = Bytes();
    bool sawFound = false;
    // The function gets the stored record, with the stored spelling "Baker" although "BAKER" was
    // asked for. Returning false drops its edits, leaves the file as it was and counts as no
    // error.
    EXPECT_FALSE(store.updateClientIf(ReturnPath("BAKER"), [&](ClientRec& record, bool found) {
        sawFound = found;
        EXPECT_EQ(record.getLastName(), "Baker");
        EXPECT_EQ(record.getFileName(), ReturnPath("Baker"));
        record.setLastName("Declined");
        return false;
    }));
    EXPECT_TRUE(sawFound);
    EXPECT_EQ(store.lastError(), ClientListError::None);
    EXPECT_EQ(Bytes(), before);

    EXPECT_TRUE(store.updateClientIf(ReturnPath("Baker"), [](ClientRec& record, bool) {
        record.setCheckOutOwner("someone");
        return true;
    }));
    ClientRec read;
    ASSERT_TRUE(store.accessSingleClient(ReturnPath("Baker"), read));
    EXPECT_EQ(read.getCheckOutOwner(), "someone");

    // Starts as true so that the false checked below must come from the call.
    bool dunnFound = true;
    EXPECT_TRUE(store.updateClientIf(ReturnPath("Dunn"), [&](ClientRec& record, bool found) {
        dunnFound = found;
        // For an unknown client the function gets a record with just the asked file name to rely
        // on, and returning true adds it to the list.
        EXPECT_EQ(record.getFileName(), ReturnPath("Dunn"));
        record.setLastName("Dunn");
        return true;
    }));
    EXPECT_FALSE(dunnFound);
    EXPECT_EQ(Names(store), (std::vector<std::string>{"Adams", "Baker", "Clark", "Dunn"}));
}

// Two processes on one list file: the child holds it as a writer until the
// parent lets it go.
class TwoProcessTest : public ClientListStoreTest {
protected:
    void SetUp() override
    {
        ClientListStoreTest::SetUp();
        {
            // This store is closed before the fork, so its own hold on the file cannot get in the
            // child's way.
            ClientListDataLocal store;
            StoreThree(store);
        }
        // One pipe tells the parent how the child's open went, the other tells the child to let
        // go.
        ASSERT_EQ(pipe(ready_), 0);
        ASSERT_EQ(pipe(release_), 0);
        child_ = TestSupport::ForkWithLogWriterStopped();
        if (child_ == 0) {
            platform::SharedFile writer;
            const char opened = static_cast<char>(
                writer.Open(ListPath(), platform::FileAccess::ReadWrite, platform::ShareMode::DenyReadWrite));
            (void)!write(ready_[1], &opened, 1);
            char unused;
            (void)!read(release_[0], &unused, 1);
            // Ends the child without running the parent's test code or exit handlers a second
            // time. The file is closed with the process.
            _exit(0);
        }
        char opened = -1;
        // Blocks until the child has tried to open the file, so a test body starts with the file
        // already held.
        ASSERT_EQ(read(ready_[0], &opened, 1), 1);
        ASSERT_EQ(opened, platform::FileError::None);
    }
    void TearDown() override
    {
        // The child must be released and reaped before the pipes are closed, since the release
        // goes through one of them.
        Release();
        for (int fd : {ready_[0], ready_[1], release_[0], release_[1]}) close(fd);
        ClientListStoreTest::TearDown();
    }
    // Safe to call again: once the child is reaped child_ is -1 and the call does nothing. The
    // byte is needed because the child has its own copy of the pipe's write end, so closing the
    // parent's would not wake it. Waiting for its exit ensures that the file is free on return.
    void Release()
    {
        if (child_ <= 0) return;
        (void)!write(release_[1], "x", 1);
        int status = 0;
        waitpid(child_, &status, 0);
        child_ = -1;
    }
    // Records each wait; lets the child go after `releaseAfter` waits.
    LockWaitPolicy Recording(int releaseAfter, bool mayAsk)
    {
        LockWaitPolicy policy;
        policy.mayAsk = mayAsk;
        // Takes the place of real sleeping, so the long waits cost no time. With releaseAfter at
        // -1 the count never matches and the child keeps the file until TearDown.
        policy.sleep = [this, releaseAfter](std::chrono::milliseconds wait) {
            waits.push_back(wait);
            if (static_cast<int>(waits.size()) == releaseAfter) Release();
        };
        return policy;
    }

    std::vector<std::chrono::milliseconds> waits;
    int ready_[2] = {-1, -1};
    int release_[2] = {-1, -1};
    pid_t child_ = -1;
};

TEST_F(TwoProcessTest, AReaderWaitsInHalfSecondStepsAndReadsOnceTheWriterCloses)
{
    // The child goes during the fifth wait, so the next try succeeds and no sixth wait is asked
    // for.
    ClientListDataLocal store(ListPath(), Recording(5, true));
    EXPECT_EQ(Names(store), (std::vector<std::string>{"Adams", "Baker", "Clark"}));
    EXPECT_EQ(waits, std::vector<std::chrono::milliseconds>(5, std::chrono::milliseconds(500)));
}

TEST_F(TwoProcessTest, TheSixtySecondFailedOpenAsksAndNoGivesUpAsHeld)
{
    TestSupport::PromptScript prompts;
    prompts.Expect("The file is locked.", platform::IDYES).Expect("The file is locked.", platform::IDNO);
    ClientListDataLocal store(ListPath(), Recording(-1, true));
    std::vector<ClientRec> clients;
    EXPECT_FALSE(store.accessAllClients(clients));
    EXPECT_EQ(store.lastError(), ClientListError::Held);
    // Two rounds of 62 waits, each ended by a question: yes starts the second round and no ends
    // it. At half a second a wait, a round would last about 31 seconds.
    EXPECT_EQ(waits.size(), 124u);
    ASSERT_EQ(prompts.Prompts().size(), 2u);
    EXPECT_EQ(prompts.Prompts()[0].text, "Unable to open " + ListPath() +
                                             " for reading/writing. The file is locked.\r\n\r\nWould you like to retry?");
    EXPECT_EQ(prompts.Prompts()[0].style, platform::MB_YESNO | platform::MB_ICONEXCLAMATION);
}

TEST_F(TwoProcessTest, AWorkerNeverAsksAndAStoppedWaitEndsAtOnce)
{
    // Without leave to ask, one round of 62 waits ends in Held at once, with no message to answer.
    ClientListDataLocal worker(ListPath(), Recording(-1, false));
    ClientRec adams = Client(ReturnPath("Adams"), "Adams");
    EXPECT_FALSE(worker.updateClient(adams));
    EXPECT_EQ(worker.lastError(), ClientListError::Held);
    EXPECT_EQ(waits.size(), 62u);

    std::stop_source stop;
    LockWaitPolicy policy = LockWaitPolicy::Worker(stop.get_token());
    int steps = 0;
    // Replaces only the sleeping; the policy still carries the stop token. The stop comes during
    // the second wait and no third one follows.
    policy.sleep = [&](std::chrono::milliseconds) {
        if (++steps == 2) stop.request_stop();
    };
    ClientListDataLocal stopped(ListPath(), policy);
    std::uint32_t stamp = 0;
    EXPECT_FALSE(stopped.getLastUpdated(stamp));
    EXPECT_EQ(stopped.lastError(), ClientListError::Held);
    EXPECT_EQ(steps, 2);
}

TEST_F(TwoProcessTest, UpdateIfHoldsTheFileFromTheReadToTheWrite)
{
    // The child from SetUp has to let go first, or the store itself would have to wait.
    Release();
    ClientListDataLocal store;
    int childOpen = -1;
    ASSERT_TRUE(store.updateClientIf(ReturnPath("Adams"), [&](ClientRec& record, bool) {
        // Tries the file from another process while the function is still deciding. The open
        // result travels back as the exit code; a sharing violation shows that no one can get in
        // between the read and the write.
        const pid_t reader = fork();
        if (reader == 0) {
            platform::SharedFile file;
            _exit(file.Open(ListPath(), platform::FileAccess::Read, platform::ShareMode::DenyWrite));
        }
        int status = 0;
        waitpid(reader, &status, 0);
        childOpen = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        record.setLastName("Held");
        return true;
    }));
    EXPECT_EQ(childOpen, platform::FileError::SharingViolation);
}

// Answers every question to keep waiting, in both processes.
class KeepWaiting final : public platform::IPromptHandler {
public:
    // Puts itself in as the prompt handler for its lifetime and restores the earlier one when
    // destroyed. It has to exist before the fork so that the child inherits it too.
    KeepWaiting() : previous_(platform::SetPromptHandler(this)) {}
    ~KeepWaiting() override { platform::SetPromptHandler(previous_); }
    int MessageBox(const std::string&, const std::string&, unsigned int) override { return platform::IDYES; }
    std::vector<std::string> ChooseFiles(const platform::FileDialogRequest&) override { return {}; }
    std::string ChooseFolder(const std::string&, const std::string&) override { return {}; }
    bool ShellOpen(const std::string&, const std::string&) override { return false; }

private:
    platform::IPromptHandler* previous_;
};

TEST_F(ClientListStoreTest, TwoProcessesStoringAtOnceLoseNoClient)
{
    KeepWaiting keepWaiting;
    // Both wait a millisecond between tries instead of half a second.
    const auto storeMany = [&](const char* prefix) {
        LockWaitPolicy policy;
        policy.sleep = [](std::chrono::milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(1)); };
        ClientListDataLocal store(ListPath(), policy);
        for (int n = 0; n < 40; ++n) {
            ClientRec client = Client(ReturnPath(prefix + std::to_string(n)), prefix);
            if (!store.insertClient(client)) return false;
        }
        return true;
    };
    std::uint32_t counter = 0;
    // Creates the list before the fork, so both processes start from an existing file.
    ASSERT_TRUE(ClientListDataLocal(ListPath()).getLastUpdated(counter));
    const pid_t child = TestSupport::ForkWithLogWriterStopped();
    // The child leaves here with its result as exit code, and the checks below run in the parent
    // only.
    if (child == 0) _exit(storeMany("Child") ? 0 : 1);
    const bool parentStored = storeMany("Parent");
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(parentStored);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    ClientListDataLocal store;
    std::vector<ClientRec> clients;
    ASSERT_TRUE(store.accessAllClients(clients));
    EXPECT_EQ(clients.size(), 80u);
    // 80 inserts at two each. If one process had written over the other's change, the count or the
    // counter would fall short.
    EXPECT_EQ(HeaderOnDisk().changeCounter, 160u);
}

TEST_F(ClientListStoreTest, TheFactoriesPickTheStoreByTheStorageModeAtTheCall)
{
    // With local storage both factories give the same list file. The dynamic_cast to a reference
    // throws if another kind of store comes back.
    auto local = CreateClientListData("Test");
    auto checkedOutLocally = CreateCheckedOutClientListData("Test");
    EXPECT_EQ(dynamic_cast<ClientListDataLocal&>(*local).listFilePath(), ListPath());
    EXPECT_EQ(dynamic_cast<ClientListDataLocal&>(*checkedOutLocally).listFilePath(), ListPath());

    app.SetPrepOnline(true);
    auto checkedOut = CreateCheckedOutClientListData("Test");
    EXPECT_EQ(dynamic_cast<ClientListDataLocal&>(*checkedOut).listFilePath(), PathOf("pr16checkedoutclients.dat"));
    // Online, but with no remote creator set: the factory still returns a store, one whose calls
    // fail with Unreadable, so callers need no null check here.
    auto unavailable = CreateClientListData("Test");
    std::vector<ClientRec> clients;
    EXPECT_FALSE(unavailable->accessAllClients(clients));
    EXPECT_EQ(unavailable->lastError(), ClientListError::Unreadable);

    std::string askedBy;
    RemoteClientListCreator().Set([&](int, const std::string& caller) -> std::unique_ptr<ClientListData> {
        askedBy = caller;
        return std::make_unique<ClientListDataLocal>(PathOf("remote.dat"));
    });
    auto remote = CreateClientListData("CClientManager::OnDelete");
    // Takes the creator out again, since it outlives the test while its lambda refers to the local
    // askedBy.
    RemoteClientListCreator().Set({});
    EXPECT_EQ(askedBy, "CClientManager::OnDelete");
    EXPECT_EQ(dynamic_cast<ClientListDataLocal&>(*remote).listFilePath(), PathOf("remote.dat"));
}

TEST_F(ClientListStoreTest, SummariesNameTheFetchedReturnAndSkipWhatHasNoReturnFile)
{
    Json::Value array(Json::arrayValue);
    Json::Value smith;
    smith["ID"] = 57;
    smith["Name"] = "Smith";
    smith["ReturnType"] = 1;
    array.append(smith);
    Json::Value unknownType = smith;
    unknownType["ReturnType"] = 9;
    array.append(unknownType);
    Json::Value textId = smith;
    // The same number as text. Only a numeric ID is accepted, so this entry gives no summary.
    textId["ID"] = "57";
    array.append(textId);
    array.append(Json::Value("not an object"));

    // Filled beforehand to show that the call replaces earlier contents and does not add to them.
    std::vector<ClientSummary> summaries{{"left", "over", 2}};
    EXPECT_EQ(ReadClientSummaries(array, summaries), 3);
    EXPECT_EQ(summaries,
              (std::vector<ClientSummary>{{Folder() + "Online Storage - Client ID 57.qa6", "Smith", 1}}));
    // A value that is not an array gives -1 and still empties the list, so old summaries cannot be
    // mistaken for a result.
    EXPECT_EQ(ReadClientSummaries(Json::Value(Json::objectValue), summaries), -1);
    EXPECT_TRUE(summaries.empty());
}

}  // namespace
