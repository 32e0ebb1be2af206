/*
 * Tests the payer book kept in pr16db.dat: how it is created, saved, listed and, when it cannot be
 * opened, left alone. A writing store holds the file for as long as it lives, so most tests end
 * one store's block before opening the next, and that reopening is what proves an entry reached
 * the disk. Where the writer has to stay open, the test looks at a copy of the file instead. Some
 * tests go beneath the store, to MiscDataManager or the raw bytes, to set up or check what the
 * store itself would not show.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/core/SharedFile.h"
#include "prepdata/einbook/EINDataLocal.h"
#include "store/desktopdata/OpenFlags.h"
#include "store/sessions/MiscDataManager.h"
#include "tests/prepdata/support/PrepDataTest.h"

namespace {

namespace fs = std::filesystem;

EinInfo Payer(const std::string& ein, const std::string& name)
{
    EinInfo entry;
    entry.Ein = ein;
    entry.AddrType1.Name = name;
    entry.AddrType1.City = "Springfield";
    return entry;
}

// Reads the raw bytes without any data file handling, so it also works on a damaged book. A file
// that cannot be opened gives an empty string.
std::string FileBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class EINDataLocalTest : public PrepDataTest::PrepDataFolder {
protected:
    fs::path BookPath() const { return dir / "pr16db.dat"; }

    // The book as a copy of its file reads, so a store that holds the file
    // and keeps others out is not disturbed.
    bool CopyHasKey(const std::string& key)
    {
        const fs::path copy = dir / "copy.dat";
        fs::copy_file(BookPath(), copy, fs::copy_options::overwrite_existing);
        Tax::MiscDataManager reader;
        // Open answers 1 on success, and the && below keeps KeyExists from being asked of a reader
        // that did not open.
        const int opened = reader.Open(copy.string(), Tax::OpenFlags::ReadDenyWrite);
        const bool found = opened == 1 && reader.KeyExists(key);
        reader.Close(true);
        return found;
    }
};

TEST_F(EINDataLocalTest, NewBookIsCreatedPrivateAndEmpty)
{
    ASSERT_FALSE(fs::exists(BookPath()));
    // Even a read-only store creates the book when there is none, so a first lookup finds an empty
    // book instead of failing.
    EINDataLocal store(EINDataLocal::kReadOnly, "test");
    ASSERT_TRUE(store.IsOpen());
    EXPECT_EQ(BookPath().string(), EINDataLocal::GetCurrentYearPath());
    struct stat info {};
    ASSERT_EQ(0, ::stat(BookPath().c_str(), &info));
    // The mask drops the file type bits from st_mode. What remains must be 0600, so other accounts
    // cannot read the payers.
    EXPECT_EQ(0600u, info.st_mode & 0777u);

    // The list starts with an old entry to show that a successful call clears it; a store that is
    // not open leaves it in place, as a later test checks.
    std::vector<EinInfo> list{Payer("old", "old")};
    EXPECT_TRUE(store.GetEinInfoList(list));
    EXPECT_TRUE(list.empty());
    EinInfo out;
    EXPECT_FALSE(store.GetEinInfo("12-3456789", out));
}

TEST_F(EINDataLocalTest, SaveReachesTheDiskAtOnceUnderTheUpperCaseKey)
{
    EINDataLocal store(EINDataLocal::kReadWrite, "test");
    ASSERT_TRUE(store.SaveEinInfo(Payer("ab-1234567", "First")));
    // MakeKey keeps the case it is given, while the key found in the file is upper case. Code that
    // looks into the file directly must not expect MakeKey's exact text.
    EXPECT_EQ("PREPEIN_ab-1234567", EINDataLocal::MakeKey("ab-1234567"));
    // Still held by the store: the save did not wait for it to go.
    EXPECT_TRUE(CopyHasKey("PREPEIN_AB-1234567"));
}

TEST_F(EINDataLocalTest, SavingOneEinTwiceKeepsTheSecond)
{
    {
        EINDataLocal store(EINDataLocal::kReadWrite, "test");
        ASSERT_TRUE(store.SaveEinInfo(Payer("12-3456789", "First")));
        ASSERT_TRUE(store.SaveEinInfo(Payer("12-3456789", "Second")));
    }
    // Opened only after the writer's block has ended, since a reader cannot open the book while a
    // writer holds it.
    EINDataLocal reader(EINDataLocal::kReadOnly, "test");
    std::vector<EinInfo> list;
    ASSERT_TRUE(reader.GetEinInfoList(list));
    ASSERT_EQ(1u, list.size());
    EXPECT_EQ("Second", list[0].AddrType1.Name);
    EinInfo out;
    ASSERT_TRUE(reader.GetEinInfo("12-3456789", out));
    EXPECT_EQ("Second", out.AddrType1.Name);
}

TEST_F(EINDataLocalTest, ListTakesEveryPrepEinKeyInKeyOrderAndNothingElse)
{
    {
        EINDataLocal store(EINDataLocal::kReadWrite, "test");
        // Saved in descending order, so the ascending list below has to come from the keys and not
        // from the order of the saves.
        ASSERT_TRUE(store.SaveEinInfo(Payer("22-2222222", "Two")));
        ASSERT_TRUE(store.SaveEinInfo(Payer("11-1111111", "One")));
    }
    {
        // Keys another writer left: a bare "PREPEIN" counts, others do not.
        Tax::MiscDataManager writer;
        // A second writer can open the book here only because the store above is already gone.
        ASSERT_EQ(1, writer.Open(BookPath().string(), Tax::OpenFlags::ReadWriteDenyRead));
        ASSERT_EQ(1, writer.SetData("PREPEIN", EinInfoForm::ToBinary(Payer("00-0000000", "Bare"))));
        ASSERT_EQ(1, writer.SetData("OTHER_33-3333333", EinInfoForm::ToBinary(Payer("33-3333333", "Other"))));
        ASSERT_EQ(1, writer.Save());
        writer.Close(true);
    }
    EINDataLocal reader(EINDataLocal::kReadOnly, "test");
    std::vector<EinInfo> list;
    ASSERT_TRUE(reader.GetEinInfoList(list));
    // Four entries are in the file and three are listed. The bare "PREPEIN" comes first because it
    // is a prefix of the other keys, and "OTHER_33-3333333" is left out.
    ASSERT_EQ(3u, list.size());
    EXPECT_EQ("Bare", list[0].AddrType1.Name);
    EXPECT_EQ("One", list[1].AddrType1.Name);
    EXPECT_EQ("Two", list[2].AddrType1.Name);
}

TEST_F(EINDataLocalTest, ReadOnlySaveStaysInMemory)
{
    {
        EINDataLocal store(EINDataLocal::kReadOnly, "test");
        // True here means only that the entry was taken into memory, where the same store can find
        // it again.
        EXPECT_TRUE(store.SaveEinInfo(Payer("12-3456789", "Memory")));
        EinInfo out;
        EXPECT_TRUE(store.GetEinInfo("12-3456789", out));
    }
    // A new store reads the file afresh, so the entry's absence shows that the save never reached
    // the disk.
    EINDataLocal reader(EINDataLocal::kReadOnly, "test");
    EinInfo out;
    EXPECT_FALSE(reader.GetEinInfo("12-3456789", out));
}

// A store that could not open its book answers false to everything and
// leaves the caller's list and entry alone.
TEST_F(EINDataLocalTest, ClosedStoresAnswerFalse)
{
    { EINDataLocal create(EINDataLocal::kReadWrite, "test"); }
    struct Case {
        const char* name;
        int mode;
        bool holdWriter;
        bool otherPath;
    };
    // Modes 0 and 3 fail although the book exists and nobody holds it, so the mode alone turns
    // them away. In the last case the path is given explicitly, and such a path is not created
    // when missing, unlike the current year's book.
    const Case cases[] = {
        {"mode 3", 3, false, false},
        {"mode 0", 0, false, false},
        {"reader while a writer holds the book", EINDataLocal::kReadOnly, true, false},
        {"writer while a writer holds the book", EINDataLocal::kReadWrite, true, false},
        {"explicit path that names nothing", EINDataLocal::kReadOnly, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared inside the loop and before the store under test, so it holds the book through
        // all the checks and lets go before the next case.
        std::unique_ptr<EINDataLocal> holder;
        if (c.holdWriter)
            holder = std::make_unique<EINDataLocal>(EINDataLocal::kReadWrite, "holder");
        const fs::path missing = dir / "pr15db.dat";
        std::unique_ptr<EINDataLocal> store =
            c.otherPath ? std::make_unique<EINDataLocal>(missing.string(), c.mode, "test")
                        : std::make_unique<EINDataLocal>(c.mode, "test");
        EXPECT_FALSE(store->IsOpen());
        // The "kept" values in the list and the entry would show any change made by a call that
        // answered false.
        std::vector<EinInfo> list{Payer("kept", "kept")};
        EXPECT_FALSE(store->GetEinInfoList(list));
        EXPECT_EQ(1u, list.size());
        EinInfo out = Payer("kept", "kept");
        EXPECT_FALSE(store->GetEinInfo("12-3456789", out));
        EXPECT_EQ("kept", out.Ein);
        EXPECT_FALSE(store->SaveEinInfo(Payer("12-3456789", "x")));
        EXPECT_FALSE(fs::exists(missing));
    }
}

// The book is made only where nothing is: a file that is held, damaged or
// not a data file at all keeps its bytes.
TEST_F(EINDataLocalTest, ExistingBookIsNeverReplaced)
{
    const std::string garbage = "not a data file, but someone's payers may be in here";
    {
        std::ofstream out(BookPath(), std::ios::binary);
        out << garbage;
    }
    // Both modes are tried, since either one creates a missing book and so could be the one to
    // overwrite a file it cannot read.
    for (int mode : {EINDataLocal::kReadOnly, EINDataLocal::kReadWrite}) {
        EINDataLocal store(mode, "test");
        EXPECT_FALSE(store.IsOpen());
        EXPECT_FALSE(store.SaveEinInfo(Payer("12-3456789", "x")));
    }
    EXPECT_EQ(garbage, FileBytes(BookPath()));

    fs::remove(BookPath());
    { EINDataLocal create(EINDataLocal::kReadWrite, "test"); }
    // The bytes of a sound, empty book, to compare with once the blocked store has tried to open
    // it.
    const std::string made = FileBytes(BookPath());
    platform::SharedFile held;
    // The file is held directly, without a store, in a mode that shuts out other readers. The book
    // is sound this time, so being held is the only obstacle.
    ASSERT_EQ(platform::FileError::None,
              Tax::OpenFlags::OpenSharedFile(held, BookPath().string(), Tax::OpenFlags::ReadWriteDenyRead));
    EINDataLocal blocked(EINDataLocal::kReadWrite, "test");
    EXPECT_FALSE(blocked.IsOpen());
    // Let go before the comparison so the file can be read again.
    held.Close();
    EXPECT_EQ(made, FileBytes(BookPath()));
}

TEST_F(EINDataLocalTest, SaveAnswersAFailedDiskWrite)
{
    EINDataLocal store(EINDataLocal::kReadWrite, "test");
    ASSERT_TRUE(store.IsOpen());
    // The folder goes while the store holds the book: the new file cannot
    // be written beside the old one.
    fs::remove_all(dir);
    // For a writing store the answer covers the disk write as well as the change in memory, so the
    // caller learns that the payer was not kept.
    EXPECT_FALSE(store.SaveEinInfo(Payer("12-3456789", "Lost")));
}

}  // namespace
