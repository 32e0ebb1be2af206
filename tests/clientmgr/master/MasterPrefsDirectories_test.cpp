// The Directories tab in real temporary folders: the practice's files brought
// to a new client data folder (never over a file there), the reload of a
// folder that holds another practice, a failed copy that leaves the setting,
// folders kept in their letter case, and the six settings as posted.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>

#include "clientmgr/master/MasterPrefsDirectoriesController.h"
#include "clientmgr/master/MasterPrefsPageSet.h"
#include "foundation/constants/GlobalConstants.h"
#include "platform/core/FileOps.h"
#include "platform/core/Prompt.h"
#include "practice/records/ClientRec.h"
#include "practice/records/PreferenceRecords.h"
#include "practice/records/PreparerRecords.h"
#include "prepdata/clients/ClientListDataLocal.h"
#include "prepdata/master/MasterDataLocal.h"
#include "prepdata/prefs/LocalDataLocal.h"
#include "tests/clientmgr/master/MasterPrefsTestServices.h"
#include "tests/prepdata/support/SignedInFolder.h"

namespace {

using Controller = MasterPrefs::MasterPrefsDirectoriesController;
using HtmlBrowser::PostedFields;
using MasterPrefsTest::FieldOf;
namespace fs = std::filesystem;

// Drives saves and start fields of the directory settings against real folders, checking both the
// files on disk and the settings left behind. The setup builds one filled practice folder and
// points the client data setting at it. Most tests then post a new path through Save or
// handleAction and read back the target folder, the stored setting and the messages that the
// services object recorded. The services member is declared before the controller because the
// controller is built from it. The path conversions at the end need no folder and run outside the
// fixture.
class MasterPrefsDirectories : public PrepDataTest::SignedInFolder {
protected:
    void SetUp() override
    {
        // The base setup has to run first, because dir and app used below come from the base
        // fixture.
        SignedInFolder::SetUp();
        oldFolder = dir / "Practice";
        fs::create_directory(oldFolder);
        // The setting must name the folder before the data classes below are opened, as the tests
        // expect their files there. It is written in capitals here and read back as PrepDataPath,
        // so the tests rely on key lookup ignoring letter case.
        app.Set("MASTERFORM", "PREPDATAPATH", oldFolder.string() + "/");
        prefsFile = Tax::LocalDataLocal::GetUserFileStem() + ".dat";
        // The practice: a preparer in the master file, a client in the list,
        // the offline file, the EIN book and this user's preferences.
        {
            // The inner block closes the master file before the other records are written. The
            // first argument is 2 where the tests write and 1 where they only read.
            Tax::MasterDataLocal master(2, "MasterPrefsDirectoriesTest", false);
            Tax::PreparerRec preparer;
            preparer.FullName = "Preparer, Test";
            ASSERT_TRUE(master.AddPreparer(preparer));
        }
        Tax::ClientRec client;
        client.setFileName((oldFolder / "Adams.qa6").string());
        client.setLastName("Adams");
        ASSERT_TRUE(Tax::ClientListDataLocal().insertClient(client));
        // Plain text is enough here, since the tests compare this file's content and never open it
        // as a record file.
        ASSERT_TRUE(platform::WriteFileAtomically((oldFolder / "pr16local.dat").string(), "offline data"));
        ASSERT_TRUE(platform::WriteFileAtomically((oldFolder / "pr16db.dat").string(), "ein book"));
        Tax::ClientMgrPrefsRec prefs;
        // Default preferences are saved only so that this user's file exists and can be looked for
        // after a move.
        ASSERT_TRUE(Tax::LocalDataLocal(2, "MasterPrefsDirectoriesTest", false).SaveClientMgrPrefs(prefs));
    }

    // The tab's save with the client data folder as the page posts it.
    void Save(const std::string& clientData)
    {
        Html::DataFrameFields out;
        // The path goes out just as the test gives it. With or without a closing slash the setting
        // is stored with one, so a post of dir/Moved is kept as dir/Moved/.
        controller.handleAction({{"action", "UpdateSettings"}, {"page", "Directories"}, {"Directory_ClientData", clientData}},
                                out);
        // A save answers the page with no fields, so its outcome shows only in files, settings and
        // messages.
        EXPECT_TRUE(out.empty());
    }
    // The odd default tells a key that is absent from one that is stored empty.
    std::string Setting(const char* key) { return app.GetProfileString("MASTERFORM", key, "<none>"); }
    static std::string Read(const fs::path& path) { return platform::ReadWholeFile(path.string()).value_or("<none>"); }
    static unsigned Mode(const fs::path& path)
    {
        struct stat info {};
        // The mask drops the file type bits: a regular file's 0100600 becomes 0600. A failed stat
        // gives 0, which matches none of the expected modes, so a missing file fails the check.
        return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 0777 : 0;
    }

    fs::path oldFolder;
    std::string prefsFile;
    MasterPrefsTest::RecordingServices services;
    // Members are built in the order they are declared, so this must stay below services.
    Controller controller{services};
};

TEST_F(MasterPrefsDirectories, AMoveToAnEmptyFolderBringsEveryFile)
{
    const fs::path target = dir / "Moved";
    fs::create_directory(target);
    Save(target.string());
    // The c_str call keeps the braced list to one type, const char*, without which the loop could
    // not deduce it. Each entry then becomes a string for the path operator.
    for (const std::string name : {"pr16master.dat", "pr16client.dat", "pr16local.dat", "pr16db.dat", prefsFile.c_str()}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(fs::exists(target / name));
        EXPECT_EQ(Mode(target / name), 0600u) << "tax data stays private";
        EXPECT_TRUE(fs::exists(oldFolder / name)) << "the old folder keeps its files";
    }
    EXPECT_EQ(Read(target / "pr16local.dat"), "offline data") << "the offline file is copied as itself";
    EXPECT_EQ(Read(target / "pr16db.dat"), "ein book");
    EXPECT_EQ(Setting("PrepDataPath"), target.string() + "/");
    EXPECT_TRUE(services.messages.empty());
    // An empty target brings no other practice's data into the program, so no reload is asked for.
    // The next test is the opposite case.
    EXPECT_FALSE(controller.reloadNeeded());

    // The new folder is the practice's now: its files read back.
    std::vector<Tax::ClientRec> clients;
    Tax::ClientListDataLocal().accessAllClients(clients);
    // Exactly one client shows that the list came through the move without loss or a doubled
    // entry.
    ASSERT_EQ(clients.size(), 1u);
    EXPECT_EQ(clients.front().getLastName(), "Adams");
    std::vector<Tax::PreparerRec> preparers;
    Tax::MasterDataLocal(1, "MasterPrefsDirectoriesTest", false).GetPreparerList(preparers);
    ASSERT_EQ(preparers.size(), 1u);
}

TEST_F(MasterPrefsDirectories, AFolderHoldingAnotherPracticeIsReloadedNotOverwritten)
{
    const fs::path target = dir / "Other";
    fs::create_directory(target);
    ASSERT_TRUE(platform::WriteFileAtomically((target / "pr16master.dat").string(), "their master"));
    ASSERT_TRUE(platform::WriteFileAtomically((target / "pr16client.dat").string(), "their clients"));
    // The post goes through the page set, not the fixture's controller, because the reload flag is
    // read from the set. It shares the same services, so its messages land in the same record.
    MasterPrefs::MasterPrefsPageSet set(services);
    set.onPost({{"action", "UpdateSettings"}, {"page", "Directories"}, {"Directory_ClientData", target.string() + "/"}});
    EXPECT_EQ(services.messages, std::vector<std::string>{Controller::kReloadText});
    EXPECT_TRUE(set.isClientDataReloadNeeded());
    // Both names exist in the old folder too, so a copy over them would show at once as changed
    // text.
    EXPECT_EQ(Read(target / "pr16master.dat"), "their master");
    EXPECT_EQ(Read(target / "pr16client.dat"), "their clients");
    // The choice is made file by file: the two names already present are left alone, while this
    // one is missing and so is copied.
    EXPECT_EQ(Read(target / "pr16local.dat"), "offline data") << "what the folder lacks is still brought";
    EXPECT_EQ(Setting("PrepDataPath"), target.string() + "/");
}

TEST_F(MasterPrefsDirectories, AFailedCopyIsShownAndLeavesTheSetting)
{
    // An EIN book that cannot be copied (a folder where the file should be).
    fs::remove(oldFolder / "pr16db.dat");
    // A directory under the file's name makes the copy fail while the name still exists. The file
    // has to be removed first, since a directory cannot be created over it.
    fs::create_directory(oldFolder / "pr16db.dat");
    const fs::path target = dir / "Moved";
    fs::create_directory(target);
    Save(target.string() + "/");
    ASSERT_EQ(services.messages.size(), 1u);
    // The message names the one file that failed, between a fixed head and tail.
    EXPECT_EQ(services.messages.front(), std::string(Controller::kCopyFailedText) + "pr16db.dat" + Controller::kCopyFailedTail);
    // The setting stays on the old folder, so the program is not left pointing at a half-filled
    // target.
    EXPECT_EQ(Setting("PrepDataPath"), oldFolder.string() + "/");
}

TEST_F(MasterPrefsDirectories, AMissingFolderIsMadeOnlyWhenTheUserSaysSo)
{
    // Two levels are missing, so agreeing to the question has to create the parent as well.
    const fs::path target = dir / "New" / "Data";
    // This is the answer the recording services give when the controller asks its question.
    services.answer = platform::IDNO;
    Save(target.string());
    ASSERT_EQ(services.messages.size(), 1u);
    EXPECT_EQ(services.messages.front(),
              std::string(Controller::kCreateQuestionHead) + target.string() + "/" + Controller::kCreateQuestionTail);
    EXPECT_FALSE(fs::exists(target));
    EXPECT_EQ(Setting("PrepDataPath"), oldFolder.string() + "/") << "no files there, no new setting";

    services.answer = platform::IDYES;
    // The same controller is asked again, so a refusal must not block a later attempt at the same
    // path.
    Save(target.string());
    EXPECT_TRUE(fs::exists(target / "pr16client.dat"));
    EXPECT_EQ(Mode(target), 0700u);
    EXPECT_EQ(Setting("PrepDataPath"), target.string() + "/");
}

TEST_F(MasterPrefsDirectories, FoldersKeepTheirLetterCase)
{
    // The name differs from the setup's folder only in its first letter. The test needs a
    // case-sensitive file system, where this makes a second folder; a comparison that ignored case
    // would see no change and copy nothing.
    const fs::path lower = dir / "practice";
    fs::create_directory(lower);
    Save(lower.string());
    EXPECT_TRUE(fs::exists(lower / "pr16client.dat")) << "another folder on this file system";
    EXPECT_EQ(Setting("PrepDataPath"), lower.string() + "/");

    // Clearing the record lets the second save be judged alone. It posts the closing slash that
    // the first one left out, and must still count as the folder already set.
    services.messages.clear();
    Save(lower.string() + "/");
    EXPECT_TRUE(services.messages.empty()) << "the same folder moves nothing";
}

TEST_F(MasterPrefsDirectories, WithoutTheRightNothingIsStored)
{
    services.refused = {MasterPrefs::Right::kModifyDirs};
    const fs::path target = dir / "Moved";
    fs::create_directory(target);
    Html::DataFrameFields out;
    // A move and a plain setting are posted together, so the one missing right is shown to stop
    // both.
    controller.handleAction({{"action", "UpdateSettings"}, {"Directory_ClientData", target.string()},
                             {"Directory_Logs", "/tmp/logs/"}},
                            out);
    EXPECT_TRUE(fs::is_empty(target));
    EXPECT_EQ(Setting("PrepDataPath"), oldFolder.string() + "/");
    EXPECT_EQ(Setting("PrepLogPath"), "<none>");
}

TEST_F(MasterPrefsDirectories, TheOtherFoldersAreStoredAsPosted)
{
    const PostedFields posted = {{"action", "UpdateSettings"},
                                 {"Directory_ClientData", oldFolder.string() + "/"},
                                 {"Directory_PDF", "MY DOCUMENTS/Quorin 2016/Pdf Out"},
                                 {"Directory_Logs", "/srv/Tax/Logs/"},
                                 {"Directory_Backup", "/srv/Tax/Backups"},
                                 {"Directory_EFiles", "/srv/Tax/EFiles/"},
                                 {"Directory_Temp", "/srv/Tax/Tmp/"}};
    Html::DataFrameFields out;
    controller.handleAction(posted, out);
    // The leading words become the placeholder and a closing slash is added, as the posted path
    // has none.
    EXPECT_EQ(Setting("PrepPDFPath"), Tax::MyDocumentsPlaceholder + "/Quorin 2016/Pdf Out/");
    EXPECT_EQ(Setting("PrepLogPath"), "/srv/Tax/Logs/");
    EXPECT_EQ(Setting("PrepAutoBackupPath"), "/srv/Tax/Backups/");
    EXPECT_EQ(Setting("PrepEFilePath"), "/srv/Tax/EFiles/");
    EXPECT_EQ(Setting("PrepTempPath"), "/srv/Tax/Tmp/");
    // The PDF folder is kept under two sections, and one save must bring both to the same value.
    EXPECT_EQ(app.GetProfileString("Print", "PrintPDFDir", "<none>"), Tax::MyDocumentsPlaceholder + "/Quorin 2016/Pdf Out/");

    // Online the backup folder is neither shown nor stored.
    app.DeleteProfileValue("MASTERFORM", "PrepAutoBackupPath");
    services.online = true;
    // The same map is posted again with its backup field, so the field is ignored and not merely
    // absent.
    controller.handleAction(posted, out);
    EXPECT_EQ(Setting("PrepAutoBackupPath"), "<none>");
    Html::DataFrameFields start;
    controller.initDataFrame(start);
    EXPECT_EQ(start.count("Directory_Backup"), 0u);
    EXPECT_EQ(start["isPrepOnline"], "1");
}

TEST_F(MasterPrefsDirectories, StartFieldsShowTheFoldersAndTheirDefaults)
{
    app.Set("MASTERFORM", "PrepPDFPath", Tax::MyDocumentsPlaceholder + "/Quorin 2016/Pdf Out/");
    Html::DataFrameFields start;
    controller.initDataFrame(start);
    EXPECT_EQ(start["action"], "InitDataFrame");
    EXPECT_EQ(start["isPrepOnline"], "0");
    EXPECT_EQ(start["Directory_ClientData"], oldFolder.string() + "/");
    EXPECT_EQ(start["Directory_PDF"], "MY DOCUMENTS/Quorin 2016/Pdf Out/");
    // The default PDF folder lies inside the current client data folder, so it follows that
    // setting.
    EXPECT_EQ(start["Directory_PDF_Default"], oldFolder.string() + "/PDF/");
    EXPECT_EQ(start["Directory_EFiles"], start["Directory_EFiles_Default"]) << "an unset folder shows its default";
    EXPECT_EQ(start.count("Directory_Backup"), 1u);
    EXPECT_EQ(start.count("Directory_Temp_Default"), 1u);
}

TEST(MasterPrefsDirectoryPaths, DocumentsFolderShownAndStored)
{
    const struct {
        const char* stored;
        const char* display;
    } cases[] = {
        {"%MY DOCUMENTS%/Quorin 2016/PDF/", "MY DOCUMENTS/Quorin 2016/PDF/"},
        {"/home/ann/Tax Data/", "/home/ann/Tax Data/"},
        {"/home/ann/My Documents/", "/home/ann/My Documents/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        // Each row is checked in both directions, so showing a path and storing it again must give
        // back the same text. The last row holds the words in another letter case and not at the
        // start, and stays unchanged.
        EXPECT_EQ(Controller::ToDisplayPath(c.stored), c.display);
        EXPECT_EQ(Controller::FromDisplayPath(c.display), c.stored);
    }
    // The first twelve characters match, but the next one is X and not a slash, so the text is
    // left as it is.
    EXPECT_EQ(Controller::FromDisplayPath("MY DOCUMENTSX/"), "MY DOCUMENTSX/") << "only the whole word";
}

}  // namespace
