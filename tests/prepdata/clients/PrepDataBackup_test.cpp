// The backups the client manager makes when it starts: a copy of a sound
// list that keeps a client, of the master file naming this login's
// preparer and of this user's preferences; nothing else is copied over a
// backup. And the move of the local data into the migration's dated folder,
// which never replaces a file and owns up to what it left behind.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/FileOps.h"
#include "practice/records/ClientRec.h"
#include "practice/records/PreferenceRecords.h"
#include "practice/records/PreparerRecords.h"
#include "prepdata/clients/ClientListDataLocal.h"
#include "prepdata/clients/PrepDataBackup.h"
#include "prepdata/master/MasterDataLocal.h"
#include "prepdata/prefs/LocalDataLocal.h"
#include "tests/prepdata/support/PrepDataTest.h"
#include "tests/support/PromptScript.h"

namespace {

using namespace Tax;

class PrepDataBackupTest : public PrepDataTest::PrepDataFolder {
protected:
    // The list object ends with this call, so no test still has it open when the backup or the
    // move runs.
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
        // The block ends the master object before the backup runs. Setting the current key to the
        // new preparer's ID ties the file to this login; the next test skips these steps and
        // expects no pr16master.bak.
        MasterDataLocal master(2, "PrepDataBackupTest", false);
        PreparerRec preparer;
        preparer.FullName = "Ann";
        ASSERT_TRUE(master.AddPreparer(preparer));
        ASSERT_TRUE(master.SetCurrentPrepKey(preparer.PreparerID));
    }
    BackupPrepDataFiles();
    EXPECT_EQ(Read(PathOf("pr16client.bak")), Read(PathOf("pr16client.dat")));
    EXPECT_EQ(Read(PathOf("pr16master.bak")), Read(PathOf("pr16master.dat")));
    // Masking with perms::all keeps just the permission bits, so the backup must be exactly 0600,
    // with nothing granted to group or others.
    EXPECT_EQ(std::filesystem::status(PathOf("pr16client.bak")).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST_F(PrepDataBackupTest, AnEmptyOrDamagedListLeavesTheBackupAsItWas)
{
    StoreClient("Adams");
    BackupPrepDataFiles();
    // These bytes, taken while the list held only Adams, are what every later stage of the test
    // compares the backup with.
    const std::string sound = Read(PathOf("pr16client.bak"));
    ASSERT_EQ(sound, Read(PathOf("pr16client.dat")));
    EXPECT_FALSE(std::filesystem::exists(PathOf("pr16master.bak"))) << "no preparer for this login";

    // Baker comes in after the backup and then both clients go, so the list file is valid but
    // holds nobody. Copying it would replace the last backup that still has a client.
    StoreClient("Baker");
    {
        ClientListDataLocal list;
        ASSERT_TRUE(list.deleteClient(PathOf("Adams.qa6")));
        ASSERT_TRUE(list.deleteClient(PathOf("Baker.qa6")));
    }
    BackupPrepDataFiles();
    EXPECT_EQ(Read(PathOf("pr16client.bak")), sound) << "every client deleted";

    // With Clark the list holds a client again, so the stray bytes appended below are the one
    // reason left for not copying it.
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

TEST_F(PrepDataBackupTest, ThePreferenceFileIsCopiedWhenItHoldsTheClientManagersPreferences)
{
    const std::string prefsFile = LocalDataLocal::GetPrefsFilePath();
    const std::string backup = ClientListDataLocal::BackupPathOf(prefsFile);
    BackupPrepDataFiles();
    EXPECT_FALSE(std::filesystem::exists(backup)) << "no preference file, no backup";

    { LocalDataLocal(2, "PrepDataBackupTest", false).SaveApptMgrPrefs(ApptMgrPrefsRec()); }
    // The preference file now exists but holds only what SaveApptMgrPrefs wrote, so the file's
    // existence alone does not earn a backup.
    BackupPrepDataFiles();
    EXPECT_FALSE(std::filesystem::exists(backup)) << "without the client manager's preferences";

    // Default values are enough: the backup depends on the record being in the file, not on what
    // it says.
    ClientMgrPrefsRec prefs;
    { ASSERT_TRUE(LocalDataLocal(2, "PrepDataBackupTest", false).SaveClientMgrPrefs(prefs)); }
    BackupPrepDataFiles();
    EXPECT_EQ(Read(backup), Read(prefsFile));
}

// Tests pass the same fixed time to BackupLocalToOnlineMigration and to MigrationBackupFolder,
// which lets them work out the folder the move used without reading the clock.
class MigrationBackupTest : public PrepDataBackupTest {
protected:
    static std::tm At(int hour, int minute)
    {
        // tm_year counts from 1900 and tm_mon from 0, so 117, 2 and 4 give 4 March 2017, the
        // "03-04-2017" of the folder names.
        std::tm time {};
        time.tm_year = 2017 - 1900;
        time.tm_mon = 2;
        time.tm_mday = 4;
        time.tm_hour = hour;
        time.tm_min = minute;
        return time;
    }
    void Write(const std::string& name, const std::string& text)
    {
        ASSERT_TRUE(platform::WriteFileAtomically(PathOf(name.c_str()), text));
    }
};

TEST_F(MigrationBackupTest, TheFolderNameCarriesTheTwelveHourClocksHalf)
{
    // Hours 0 and 12 are the edges, since both read as 12 and only AM or PM tells them apart; 21
    // becomes 09 PM. Without the half, a morning and an evening migration could share a folder.
    const struct {
        int hour;
        const char* name;
    } cases[] = {
        {0, "03-04-2017 12_07 AM"},
        {9, "03-04-2017 09_07 AM"},
        {12, "03-04-2017 12_07 PM"},
        {21, "03-04-2017 09_07 PM"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MigrationBackupFolder(At(c.hour, 7)),
                  dir.string() + "/backup - Local To Online Migration (" + c.name + ")/");
    }
}

TEST_F(MigrationBackupTest, TheDataFilesAndReturnsMoveIntoTheBackup)
{
    StoreClient("Adams");
    // StoreClient only records the path Adams.qa6 in the list. The return itself has to be written
    // here for the move to find it.
    Write("Adams.qa6", "return of Adams");
    Write("pr16master.dat", "master");
    Write("pr16db.dat", "ein book");
    const std::string stem = LocalDataLocal::GetUserFileStem();
    Write(stem + ".dat", "preferences");
    // Kept outside the client data folder: never moved.
    const std::filesystem::path outside = TestSupport::MakeTempDir("migration-outside") / "Baker.qa6";
    ASSERT_TRUE(platform::WriteFileAtomically(outside.string(), "return of Baker"));
    {
        ClientRec client;
        client.setFileName(outside.string());
        client.setLastName("Baker");
        ASSERT_TRUE(ClientListDataLocal().insertClient(client));
    }
    // Read after both clients are in and before the move takes the file away, so it is the exact
    // content the backup must hold.
    const std::string list = Read(PathOf("pr16client.dat"));

    // The answer is true although Baker.qa6 stays put: a return outside the data folder does not
    // count as left behind, unlike the one in a subfolder further down.
    EXPECT_TRUE(BackupLocalToOnlineMigration(At(21, 30)));
    const std::filesystem::path backup = MigrationBackupFolder(At(21, 30));
    EXPECT_EQ(Read((backup / "pr16client.dat").string()), list);
    EXPECT_EQ(Read((backup / "pr16master.dat").string()), "master");
    EXPECT_EQ(Read((backup / "pr16db.dat").string()), "ein book");
    EXPECT_EQ(Read((backup / (stem + ".dat")).string()), "preferences");
    EXPECT_EQ(Read((backup / "Adams.qa6").string()), "return of Adams");
    // A copy would pass the checks above, so the originals must also be gone.
    for (const char* name : {"pr16client.dat", "pr16master.dat", "pr16db.dat", "Adams.qa6"})
        EXPECT_FALSE(std::filesystem::exists(PathOf(name))) << name;
    EXPECT_EQ(Read(outside.string()), "return of Baker");
    // The folder must be exactly 0700, open to its owner alone.
    EXPECT_EQ(std::filesystem::status(backup).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all);
}

TEST_F(MigrationBackupTest, AFileAlreadyInTheBackupIsNeverReplaced)
{
    Write("pr16master.dat", "first");
    EXPECT_TRUE(BackupLocalToOnlineMigration(At(10, 15)));
    // A second migration in the same minute finds the first one's files.
    Write("pr16master.dat", "second");
    Write("pr16db.dat", "ein book");
    // The same time gives the same folder, where pr16master.dat is already taken. That conflict
    // makes the whole answer false but stops only that one file; pr16db.dat still goes across.
    EXPECT_FALSE(BackupLocalToOnlineMigration(At(10, 15))) << "a file was left behind";
    const std::filesystem::path backup = MigrationBackupFolder(At(10, 15));
    EXPECT_EQ(Read((backup / "pr16master.dat").string()), "first");
    EXPECT_EQ(Read(PathOf("pr16master.dat")), "second");
    EXPECT_EQ(Read((backup / "pr16db.dat").string()), "ein book") << "the others still move";
}

TEST_F(MigrationBackupTest, AReturnInASubfolderStaysAndTheResultSaysSo)
{
    std::filesystem::create_directory(dir / "2016");
    const std::string inFolder = (dir / "2016" / "Clark.qa6").string();
    ASSERT_TRUE(platform::WriteFileAtomically(inFolder, "return of Clark"));
    {
        ClientRec client;
        client.setFileName(inFolder);
        client.setLastName("Clark");
        ASSERT_TRUE(ClientListDataLocal().insertClient(client));
    }
    // Clark.qa6 lies below the data folder, not directly in it. It is not moved, and because it
    // belongs to the local data the answer must be false instead of passing over it.
    EXPECT_FALSE(BackupLocalToOnlineMigration(At(8, 0)));
    EXPECT_EQ(Read(inFolder), "return of Clark");
}

TEST_F(MigrationBackupTest, AFolderThatCannotBeMadeMovesNothing)
{
    Write("pr16master.dat", "master");
    // A file where the folder should go.
    std::string folder = MigrationBackupFolder(At(8, 0));
    // MigrationBackupFolder ends its path with a slash, which has to go before the same name can
    // be given to a plain file.
    folder.pop_back();
    ASSERT_TRUE(platform::WriteFileAtomically(folder, "in the way"));
    TestSupport::PromptScript prompts;
    // The expected message and its answer are set up before the call that raises the prompt.
    prompts.Expect("Unable to create backup directory.", platform::IDOK);
    EXPECT_FALSE(BackupLocalToOnlineMigration(At(8, 0)));
    // The folder has to be made before the first file is touched, so a failure at that step leaves
    // the data where it was.
    EXPECT_EQ(Read(PathOf("pr16master.dat")), "master");
}

}  // namespace
