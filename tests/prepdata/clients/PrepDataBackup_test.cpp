// The backups the client manager makes when it starts: a copy of a sound
// list that keeps a client, and of the master file naming this login's
// preparer; nothing else is copied over a backup.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/FileOps.h"
#include "practice/records/ClientRec.h"
#include "practice/records/PreparerRecords.h"
#include "prepdata/clients/ClientListDataLocal.h"
#include "prepdata/clients/PrepDataBackup.h"
#include "prepdata/master/MasterDataLocal.h"
#include "tests/prepdata/support/PrepDataTest.h"

namespace {

using namespace Tax;

class PrepDataBackupTest : public PrepDataTest::PrepDataFolder {
protected:
    void StoreClient(const std::string& title)
    {
        ClientRec client;
        client.setFileName(PathOf((title + ".qa6").c_str()));
        client.setLastName(title);
        ClientListDataLocal list;
        ASSERT_TRUE(list.insertClient(client));
    }
    static std::string Read(const std::string& path) { return platform::ReadWholeFile(path).value_or("<none>"); }
};

TEST_F(PrepDataBackupTest, ASoundListWithAClientAndTheMasterFileAreCopied)
{
    StoreClient("Adams");
    {
        MasterDataLocal master(2, "PrepDataBackupTest", false);
        PreparerRec preparer;
        preparer.FullName = "Ann";
        ASSERT_TRUE(master.AddPreparer(preparer));
        ASSERT_TRUE(master.SetCurrentPrepKey(preparer.PreparerID));
    }
    BackupPrepDataFiles();
    EXPECT_EQ(Read(PathOf("pr16client.bak")), Read(PathOf("pr16client.dat")));
    EXPECT_EQ(Read(PathOf("pr16master.bak")), Read(PathOf("pr16master.dat")));
    EXPECT_EQ(std::filesystem::status(PathOf("pr16client.bak")).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST_F(PrepDataBackupTest, AnEmptyOrDamagedListLeavesTheBackupAsItWas)
{
    StoreClient("Adams");
    BackupPrepDataFiles();
    const std::string sound = Read(PathOf("pr16client.bak"));
    ASSERT_EQ(sound, Read(PathOf("pr16client.dat")));
    EXPECT_FALSE(std::filesystem::exists(PathOf("pr16master.bak"))) << "no preparer for this login";

    StoreClient("Baker");
    {
        ClientListDataLocal list;
        ASSERT_TRUE(list.deleteClient(PathOf("Adams.qa6")));
        ASSERT_TRUE(list.deleteClient(PathOf("Baker.qa6")));
    }
    BackupPrepDataFiles();
    EXPECT_EQ(Read(PathOf("pr16client.bak")), sound) << "every client deleted";

    StoreClient("Clark");
    {
        std::ofstream out(PathOf("pr16client.dat"), std::ios::binary | std::ios::app);
        out << "stray";
    }
    // The damaged list is left for its next reader, who puts the backup
    // back and tells the user; the backup stays as it was.
    const std::string damaged = Read(PathOf("pr16client.dat"));
    BackupPrepDataFiles();
    EXPECT_EQ(Read(PathOf("pr16client.bak")), sound);
    EXPECT_EQ(Read(PathOf("pr16client.dat")), damaged);
}

}  // namespace
