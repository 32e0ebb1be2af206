// The file under every local preparer data store: shared per thread and
// slot, closed by its first opener, written through at once.

#include <gtest/gtest.h>

#include <memory>

#include "prepdata/base/DataMaster.h"
#include "tests/prepdata/support/PrepDataTest.h"
#include "tests/support/LogCapture.h"

namespace {

using PrepDataTest::PrepDataFolder;
using Tax::DataMaster;
using Tax::PrepFileSlot::Master;

// Exercises the preparer data store against real files in a test folder, comparing what a store
// answers with what a separate read of the disk shows. OpenStore makes each store on the fixture's
// current path, and a test that changes path redirects later stores only. Stores on one slot share
// a single open file, so the order in which they are opened and destroyed decides who owns it and
// whether writes reach the disk.
class DataMasterTest : public PrepDataFolder {
protected:
    void SetUp() override
    {
        PrepDataFolder::SetUp();
        path = PathOf("pr16master.dat");
    }

    // Mode 1 opens for reading and mode 2 for writing; the access info is set before Open and
    // carries the same mode. The store is returned even when opening fails, so callers test isOpen
    // themselves.
    std::unique_ptr<DataMaster> OpenStore(int mode, int slot = Master)
    {
        auto store = std::make_unique<DataMaster>();
        Tax::DataAccessInfo info("DataMasterTest");
        info.setAccessMode(mode);
        store->SetAccessInfo(info);
        store->Open(path, mode, slot, false);
        return store;
    }

    std::string path;
};

TEST_F(DataMasterTest, StoresOfOneSlotShareTheFirstOpenersFile)
{
    auto first = OpenStore(2);
    ASSERT_TRUE(first->isOpen());
    {
        auto second = OpenStore(1);
        ASSERT_TRUE(second->isOpen());
        // Written through the first store and read through the second without reopening, which
        // works only if both use the same copy in memory.
        ASSERT_TRUE(first->setData("SHARED", ToBytes("one")));
        std::vector<unsigned char> seen;
        EXPECT_TRUE(second->getData("shared", seen)) << "one in-memory copy, keys in any case";
        EXPECT_EQ(seen, ToBytes("one"));
    }
    EXPECT_TRUE(first->isOpen()) << "the second store did not own the file";
    // The first store opened the file, so destroying it closes the file; the second is already
    // gone, and the next open has to load from disk.
    first.reset();
    auto later = OpenStore(1);
    std::vector<unsigned char> seen;
    EXPECT_TRUE(later->getData("SHARED", seen)) << "reopened from disk after the owner closed it";
}

TEST_F(DataMasterTest, AWriteReachesTheDiskAtOnceOnlyWhenHeldForWriting)
{
    {
        auto reader = OpenStore(1);
        ASSERT_TRUE(reader->setData("MEMORY", ToBytes("x")));
        const auto disk = OnDisk(path);
        ASSERT_TRUE(disk);
        EXPECT_FALSE(disk->KeyExists("MEMORY")) << "a read-only holder changes its copy only";
    }
    // The reader's block has ended, so this open starts from the disk file and the MEMORY key that
    // lived only in the reader's copy is gone.
    auto writer = OpenStore(2);
    ASSERT_TRUE(writer->setData("WRITTEN", ToBytes("y")));
    auto disk = OnDisk(path);
    ASSERT_TRUE(disk);
    EXPECT_TRUE(disk->KeyExists("WRITTEN"));
    EXPECT_FALSE(disk->KeyExists("MEMORY"));

    ASSERT_TRUE(writer->deleteData("WRITTEN"));
    // The earlier result is a snapshot taken before the delete, so the file has to be read again.
    disk = OnDisk(path);
    ASSERT_TRUE(disk);
    EXPECT_FALSE(disk->KeyExists("WRITTEN")) << "a delete is saved like a write";
    EXPECT_FALSE(writer->deleteData("WRITTEN"));
}

TEST_F(DataMasterTest, ReadOnlyThenReadWriteReopensForWriting)
{
    auto reader = OpenStore(1);
    auto writer = OpenStore(2);
    ASSERT_TRUE(writer->isOpen());
    // The write goes through the store opened with mode 1, yet it is saved: the mode belongs to
    // the shared file, which the second open raised to writing.
    ASSERT_TRUE(reader->setData("AFTER", ToBytes("z")));
    const auto disk = OnDisk(path);
    ASSERT_TRUE(disk);
    EXPECT_TRUE(disk->KeyExists("AFTER")) << "the thread now holds the file for writing";
}

TEST_F(DataMasterTest, MissingKeysReadAsNothing)
{
    auto store = OpenStore(2);
    // Filled beforehand to show that a failed read empties the caller's buffer instead of leaving
    // old bytes in it.
    std::vector<unsigned char> out = ToBytes("left over");
    EXPECT_FALSE(store->dataExists("NOPE"));
    EXPECT_EQ(0, store->GetDataSize("NOPE"));
    EXPECT_FALSE(store->getData("NOPE", out));
    EXPECT_TRUE(out.empty());
}

TEST_F(DataMasterTest, KeysComeInTheFilesOrder)
{
    auto store = OpenStore(2);
    for (const char* key : {"PREPARER_2", "PREPARER_10", "prep_user", "CLIENTSTATUS"}) store->setData(key, ToBytes("v"));
    std::vector<std::string> keys;
    for (const Tax::xstring& key : store->keys()) keys.emplace_back(key.c_str());
    // Keys come back in upper case and in character order, not number order: PREPARER_10 precedes
    // PREPARER_2 because '1' sorts before '2', and PREP_USER is last because '_' sorts after 'A'.
    EXPECT_EQ(keys, (std::vector<std::string>{"CLIENTSTATUS", "PREPARER_10", "PREPARER_2", "PREP_USER"}));
}

TEST_F(DataMasterTest, ASlotHoldingAnotherFileIsRefused)
{
    auto first = OpenStore(2);
    ASSERT_TRUE(first->setData("OLD", ToBytes("kept")));
    TestSupport::LogCapture log;
    // The first store still holds the old path in the same slot, so the next open asks that slot
    // for a different file.
    path = PathOf("moved/pr16master.dat");
    auto second = OpenStore(2);
    EXPECT_FALSE(second->isOpen()) << "after a folder move the old file must not pass for the new one";
    EXPECT_FALSE(second->setData("NEW", ToBytes("lost")));
    EXPECT_TRUE(log.Contains("DataMaster::Open - slot 0 holds"));
    EXPECT_TRUE(first->isOpen());
}

TEST_F(DataMasterTest, NothingOpensBeforeThePracticeStorageIsSetUp)
{
    // Must be set before the store is opened. The store that results stays usable but closed:
    // writes return false and the key list is empty.
    app.Set("SETTINGS", "PREPINITIALIZED", 0);
    auto store = OpenStore(2);
    EXPECT_FALSE(store->isOpen());
    EXPECT_FALSE(store->setData("KEY", ToBytes("v")));
    EXPECT_TRUE(store->keys().empty());
}

TEST_F(DataMasterTest, CopyToWritesThePrivateCopyOfTheSavedFile)
{
    auto store = OpenStore(2);
    ASSERT_TRUE(store->setData("KEY", ToBytes("v")));
    const std::string copy = PathOf("copy.dat");
    ASSERT_TRUE(store->copyTo(copy));
    const auto disk = OnDisk(copy);
    ASSERT_TRUE(disk);
    EXPECT_TRUE(disk->KeyExists("KEY"));
    // Compared for equality, so a permission bit for the group or for others would fail the test
    // too.
    EXPECT_EQ(std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
              std::filesystem::status(copy).permissions());
}

}  // namespace
