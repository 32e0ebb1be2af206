// The backup and restore wizard over a host of the test's own: local backup
// and restore through its pages, a backup that fails part-way, and the
// online road against the fake storage service.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QListWidget>
#include <json/json.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "document/backupwizard/CBackupReturnsPropSheet.h"
#include "foundation/serial/JsonDocument.h"
#include "online/http/ServerMode.h"
#include "platform/core/FileOps.h"
#include "store/desktopdata/DesktopDataManager.h"
#include "tests/support/FakeAppServices.h"
#include "tests/support/FakeServer.h"
#include "tests/support/PromptScript.h"
#include "tests/support/QtApp.h"
#include "tests/support/TestEnvironment.h"

namespace {

namespace fs = std::filesystem;
using BackupWizard::CBackupReturnsPropSheet;
using TestSupport::FakeReply;
using TestSupport::FakeServer;

// Stands in for the program around the wizard. It hands out the clients, folders and token a test
// sets, and records the questions and restored returns for checking afterwards. The online right
// is granted and offline mode is off, so the online pages can be reached.
class TestHost : public BackupWizard::IWizardHost {
public:
    std::vector<BackupWizard::WizardClient> clients;
    std::string openReturn;
    std::string clientData;
    // A successful sign-in by default; the online backup test finds this value again in the
    // Authorization header.
    std::optional<std::string> token = std::string("token-1");
    std::vector<std::string> registered;
    std::vector<int> answers;
    std::vector<std::string> questions;
    int afterRestore = 0;
    // How the restored file of that name opens; Opened when not listed.
    std::map<std::string, BackupWizard::RestoredOpen> opened;

    std::vector<BackupWizard::WizardClient> Clients() override { return clients; }
    std::string OpenReturnPath() override { return openReturn; }
    std::string ClientDataFolder() override { return clientData; }
    bool CheckOnlineRight() override { return true; }
    bool IsOfflineMode() override { return false; }
    std::optional<std::string> SignIn() override { return token; }
    BackupWizard::RestoredOpen RegisterRestoredReturn(const std::string& path) override
    {
        // The path is recorded before its result is looked up, so returns that fail to open are
        // listed too.
        registered.push_back(path);
        // Looked up by file name alone, because the restore folder is a temporary one whose path
        // the test table cannot know.
        const auto answer = opened.find(fs::path(path).filename().string());
        return answer != opened.end() ? answer->second : BackupWizard::RestoredOpen::Opened;
    }
    void AfterRestore() override { ++afterRestore; }
    int AskYesNoAll(const std::string& text, const std::string&) override
    {
        questions.push_back(text);
        // Without an answer left, 7 is returned; reading the front of an empty vector would be
        // undefined behaviour.
        if (answers.empty()) return 7;
        const int answer = answers.front();
        answers.erase(answers.begin());
        return answer;
    }
};

// A small but real return file.
void SaveReturn(const fs::path& path, const std::string& value)
{
    Tax::DesktopDataManager manager;
    // The assertions in this helper end only the helper, not the calling test. That is also why it
    // returns void, as ASSERT macros require.
    ASSERT_EQ(1, manager.Create(path.string()));
    manager.SetData("FORMDATA_1_10_1", value);
    ASSERT_EQ(1, manager.Save());
}

std::string Read(const fs::path& path) { return platform::ReadWholeFile(path.string()).value_or("<missing>"); }

// Sets up a client folder with three real returns, an empty backup folder and a host that knows
// the clients. Buttons are pressed by the test itself, so it can look at every page in between.
class BackupWizardTest : public testing::Test {
protected:
    static void SetUpTestSuite() { TestSupport::EnsureQtApplication(); }
    void SetUp() override
    {
        host.clientData = data.string() + "/";
        for (const char* name : {"Smith.qa6", "Jones.qa6", "Acme.qs6"}) {
            // Each return stores its own file name as data, so a comparison of contents tells the
            // three files apart.
            SaveReturn(data / name, name);
            // The last member is the client's return type: 1 for Smith and Jones, 2 for Acme. The
            // online type filter later narrows the list to the first two.
            host.clients.push_back({(data / name).string(), std::string("Client ") + name, name[0] == 'A' ? 2 : 1});
        }
        // Jones is the return open in the program, which is why row 1 of the client list is
        // expected to be selected already.
        host.openReturn = (data / "Jones.qa6").string();
    }
    // The wizard as the user opens it: its first page on screen.
    std::unique_ptr<CBackupReturnsPropSheet> Open(bool backup, bool online)
    {
        // The choice between local and online has to be stored before the sheet is made, because
        // the sheet takes its starting choice from this setting.
        app.Set("DATA\\BACKUPRESTOREWIZARD", "BONLINE", online ? 1 : 0);
        auto sheet = std::make_unique<CBackupReturnsPropSheet>(host, backup);
        EXPECT_TRUE(sheet->Create());
        EXPECT_EQ(sheet->CurrentPage(), CBackupReturnsPropSheet::kLocationPage);
        EXPECT_EQ(sheet->IsOnline(), online) << "the last choice is offered";
        return sheet;
    }
    // Returns the texts of the list in row order, so a comparison checks the order as well as the
    // contents.
    static std::vector<std::string> Shown(QListWidget* list)
    {
        std::vector<std::string> items;
        for (int row = 0; row < list->count(); ++row) items.push_back(list->item(row)->text().toStdString());
        return items;
    }

    TestSupport::FakeAppServices app;
    TestHost host;
    fs::path data = TestSupport::MakeTempDir("clientdata");
    fs::path backups = TestSupport::MakeTempDir("backups");
};

TEST_F(BackupWizardTest, LocalBackupThenRestoreUnderTheRestoredNames)
{
    // The first argument chooses backup or restore, the second online or local.
    auto sheet = Open(true, false);
    sheet->PressNext();
    ASSERT_EQ(sheet->CurrentPage(), CBackupReturnsPropSheet::kClientsPage);
    EXPECT_EQ(Shown(sheet->ClientList()), (std::vector<std::string>{"Smith.qa6 (Client Smith.qa6)",
                                                                    "Jones.qa6 (Client Jones.qa6)",
                                                                    "Acme.qs6 (Client Acme.qs6)"}));
    EXPECT_TRUE(sheet->ClientList()->item(1)->isSelected()) << "the open return is preselected";
    sheet->SetReturnTypeFilter("1120S");
    EXPECT_EQ(sheet->ClientList()->count(), 3) << "the type filter does not narrow a local backup";
    sheet->SelectAllItems();
    sheet->PressNext();
    ASSERT_EQ(sheet->CurrentPage(), CBackupReturnsPropSheet::kBackupFolderPage);
    EXPECT_EQ(sheet->BackupFolder()->text().toStdString(), host.clientData) << "no backup folder chosen yet";
    sheet->SetFolder(backups.string());
    {
        // The script lives in a block of its own, so it covers just the prompts of this step.
        TestSupport::PromptScript prompts;
        prompts.Expect("The backup process was successful for the selected file(s).", platform::IDOK);
        sheet->PressFinish();
    }
    EXPECT_EQ(sheet->Result(), CBackupReturnsPropSheet::kFinish);
    for (const char* name : {"smith.qa6.ba6", "jones.qa6.ba6", "acme.qs6.bs6"}) EXPECT_TRUE(fs::exists(backups / name)) << name;
    // The chosen folder is remembered with a slash at its end, although it was entered without
    // one. The restore wizard below offers exactly this text.
    EXPECT_EQ(app.Get("DATAMGR", "PREPBACKUPDIR").value_or(""), backups.string() + "/");

    // Restore two of them into another folder.
    const fs::path restoreTo = TestSupport::MakeTempDir("restored");
    // The new sheet is built before the assignment destroys the old one, so it can start only from
    // the stored settings, not from what the old one held.
    sheet = Open(false, false);
    sheet->PressNext();
    // A local restore goes straight from the first page to the backup folder; the clients page is
    // not part of this road.
    ASSERT_EQ(sheet->CurrentPage(), CBackupReturnsPropSheet::kBackupFolderPage);
    EXPECT_EQ(sheet->BackupFolder()->text().toStdString(), backups.string() + "/");
    ASSERT_EQ(sheet->BackupFileList()->count(), 3);
    {
        TestSupport::PromptScript prompts;
        // Next without a selection shows this message and stays on the page, as the check after
        // the block confirms.
        prompts.Expect("You must select at least one backed up file", platform::IDOK);
        sheet->PressNext();
    }
    EXPECT_EQ(sheet->CurrentPage(), CBackupReturnsPropSheet::kBackupFolderPage);
    // Rows are chosen by their text, not their number, so the test does not depend on the order in
    // which the folder is listed.
    for (int row = 0; row < 3; ++row)
        if (sheet->BackupFileList()->item(row)->text() != "jones.qa6.ba6") sheet->BackupFileList()->item(row)->setSelected(true);
    sheet->PressNext();
    ASSERT_EQ(sheet->CurrentPage(), CBackupReturnsPropSheet::kRestoreFolderPage);
    sheet->SetFolder(restoreTo.string());
    {
        TestSupport::PromptScript prompts;
        prompts.Expect("The restore process was successful for the selected file(s).", platform::IDOK);
        sheet->PressFinish();
    }
    // The restored names are in lower case while the originals are not, so the files are matched
    // by content.
    EXPECT_EQ(Read(restoreTo / "smith.qa6"), Read(data / "Smith.qa6"));
    EXPECT_EQ(Read(restoreTo / "acme.qs6"), Read(data / "Acme.qs6"));
    EXPECT_FALSE(fs::exists(restoreTo / "jones.qa6"));
    EXPECT_EQ(host.registered.size(), 2u) << "the restored returns are opened in the client manager";
    // The host is called once for the whole restore, although two returns were registered.
    EXPECT_EQ(host.afterRestore, 1);
}

// One client's file went missing between listing and copying: the others
// are still backed up, the report names the one that was not, and no piece
// of it is left in the backup folder.
TEST_F(BackupWizardTest, ABackupThatFailsPartWaySaysWhichReturnsWereNotBackedUp)
{
    auto sheet = Open(true, false);
    sheet->PressNext();
    sheet->SelectAllItems();
    // Removed after the selection, so the wizard still holds Smith as a chosen client and notices
    // the loss only when it copies.
    fs::remove(data / "Smith.qa6");
    sheet->PressNext();
    sheet->SetFolder(backups.string());
    {
        TestSupport::PromptScript prompts;
        // The failed file is reported at once by name. After the other files the summary follows,
        // listing the names after an empty line.
        prompts.Expect("Backup of the Client Return File Smith.qa6 FAILED!", platform::IDOK)
            .Expect("One or more client return files were NOT backed up!\n\nSmith.qa6", platform::IDOK);
        sheet->PressFinish();
    }
    EXPECT_FALSE(fs::exists(backups / "smith.qa6.ba6"));
    EXPECT_TRUE(fs::exists(backups / "jones.qa6.ba6"));
    EXPECT_TRUE(fs::exists(backups / "acme.qs6.bs6"));
}

// A restore into a folder whose return was changed after the backup asks
// first; No keeps the newer return.
TEST_F(BackupWizardTest, ALocalRestoreKeepsANewerReturnUnlessTheUserAgrees)
{
    ASSERT_TRUE(platform::CopyFileKeepingTime((data / "Smith.qa6").string(), (backups / "smith.qa6.ba6").string(), false));
    // The copy kept the time of the original, so it is set back by hand to make the backup the
    // older of the two.
    platform::SetModificationTime((backups / "smith.qa6.ba6").string(), 1000000);
    // Writes under the lower-case name, the one a restore of "smith.qa6.ba6" produces. The file
    // gets the current time and so is newer than the backup.
    std::ofstream(data / "smith.qa6", std::ios::binary) << "newer work";
    auto sheet = Open(false, false);
    sheet->PressNext();
    // SetFolder acts on the page being shown: here it names the folder of the backups, and after
    // the second Next the folder to restore into.
    sheet->SetFolder(backups.string());
    sheet->SelectAllItems();
    sheet->PressNext();
    sheet->SetFolder(data.string());
    // Two questions are involved. The plain replace question goes to the host, which answers 1201;
    // the one about the newer return comes as a prompt, and its No keeps the file.
    host.answers = {1201};
    {
        TestSupport::PromptScript prompts;
        prompts.Expect("was changed after this backup was made", platform::IDNO)
            .Expect("One or more client return files were NOT restored!", platform::IDOK);
        sheet->PressFinish();
    }
    EXPECT_EQ(Read(data / "smith.qa6"), "newer work");
    // A return that was kept was not restored, so it is not handed to the host for opening.
    EXPECT_TRUE(host.registered.empty());
}

// Restored returns that do not open are told by their reason: one that asks
// for its password by name, any other as not properly opened; the success
// message is not shown then.
TEST_F(BackupWizardTest, ARestoredReturnThatAsksForItsPasswordIsToldByName)
{
    struct Case {
        const char* label;
        std::map<std::string, BackupWizard::RestoredOpen> opened;
        std::vector<std::string> told;
    };
    using BackupWizard::RestoredOpen;
    const std::string protectedText = std::string(CBackupReturnsPropSheet::kPasswordProtectedMessage) + "\n\nsmith.qa6";
    const std::string failedText = "One or more client returns could not be properly opened in the Client Manager";
    // Each case lists how the host reports the restored files and the exact prompts to follow.
    // Files not listed open normally. When both kinds of trouble occur, the password message comes
    // before the general one, and no case with trouble has the success message.
    const Case cases[] = {
        {"AllOpen", {}, {"The restore process was successful for the selected file(s)."}},
        {"Protected", {{"smith.qa6", RestoredOpen::PasswordProtected}}, {protectedText}},
        {"Failed", {{"acme.qs6", RestoredOpen::Failed}}, {failedText}},
        {"Both", {{"smith.qa6", RestoredOpen::PasswordProtected}, {"acme.qs6", RestoredOpen::Failed}},
         {protectedText, failedText}},
    };
    // The backups are made once, by plain copies, because the restores below leave them in place
    // for the next case.
    for (const auto& [name, backup] : {std::pair{"Smith.qa6", "smith.qa6.ba6"}, std::pair{"Acme.qs6", "acme.qs6.bs6"}})
        ASSERT_TRUE(platform::CopyFileKeepingTime((data / name).string(), (backups / backup).string(), false));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        host.opened = c.opened;
        auto sheet = Open(false, false);
        sheet->PressNext();
        sheet->SetFolder(backups.string());
        sheet->SelectAllItems();
        sheet->PressNext();
        // A new folder for each case keeps the files of the previous case from raising a replace
        // question.
        sheet->SetFolder(TestSupport::MakeTempDir("restored").string());
        std::vector<TestSupport::RecordedPrompt> shown;
        {
            TestSupport::PromptScript prompts;
            for (const std::string& text : c.told) prompts.Expect(text, platform::IDOK);
            sheet->PressFinish();
            shown = prompts.Prompts();
        }
        std::vector<std::string> texts;
        for (const TestSupport::RecordedPrompt& prompt : shown) texts.push_back(prompt.text);
        // Compares the complete texts, their order and their number, so a message with anything
        // added or a surplus prompt fails the case.
        EXPECT_EQ(texts, c.told);
    }
}

// Adds a fake HTTPS storage service to the clients and folders of the base. The trust member lets
// connections to that server succeed for as long as the fixture lives.
class OnlineWizardTest : public BackupWizardTest {
protected:
    void SetUp() override
    {
        // The base has to run first: it creates the return files and the host's client list that
        // the online tests use.
        BackupWizardTest::SetUp();
        app.Set("SERVICEADDRESS", "36", server.BaseUrl());
        // ServerMode is a single instance shared by the whole process. It has to read the address
        // again after the setting changes, or requests would not go to this test's server.
        ServerMode::instance().readAgain();
    }
    void TearDown() override { ServerMode::instance().readAgain(); }
    FakeServer server{FakeServer::Https};
    TestSupport::TrustFakeServers trust;
};

TEST_F(OnlineWizardTest, OnlineBackupUploadsTheChosenTypeAndCountsFailures)
{
    // An empty JSON object is enough of a reply for the upload to count as successful.
    server.Answer("POST", "/s_taxfte/taxFTE.dll/BACKUP", FakeReply::Json("{}"));
    auto sheet = Open(true, true);
    sheet->PressNext();
    ASSERT_EQ(sheet->CurrentPage(), CBackupReturnsPropSheet::kClientsPage);
    sheet->SetReturnTypeFilter("1040");
    EXPECT_EQ(sheet->ClientList()->count(), 2) << "online the type filter narrows the list";
    sheet->SelectAllItems();
    // Smith is overwritten after being selected, so the wizard finds out only while backing up
    // that the file is not a return.
    std::ofstream(data / "Smith.qa6", std::ios::binary | std::ios::trunc) << "not a return";
    {
        TestSupport::PromptScript prompts;
        prompts.Expect("Smith.qa6 is not a valid Quorin data file.", platform::IDOK)
            .Expect("1 out of 2 returns were successfully backed up.", platform::IDOK);
        // Finish is pressed on the clients page, since an online backup needs no folder.
        sheet->PressFinish();
    }
    EXPECT_EQ(sheet->Result(), CBackupReturnsPropSheet::kFinish);
    // One request for two chosen returns: the invalid file is refused before anything is sent, so
    // the request checked below must be the one for Jones.
    ASSERT_EQ(server.RequestCount(), 1u);
    const TestSupport::ReceivedRequest request = server.LastRequest();
    EXPECT_EQ(request.Header("Authorization"), "Bearer token-1");
    const Tax::JsonDocument body(request.body);
    // The upload keeps the file name as it is, unlike a local backup, which puts it in lower case.
    EXPECT_EQ(body.Root()["Filename"].asString(), "Jones.qa6");
    EXPECT_EQ(body.Root()["Year"].asString(), "2016");
}

TEST_F(OnlineWizardTest, OnlineRestoreListsUpToABrokenEntryAndDownloadsTheChoice)
{
    // Of the four entries only Smith is shown. The .dat file is left out although it has an id,
    // Lost has no id and ends the list, and Late is therefore not reached even though it is
    // complete.
    server.Answer("POST", "/s_taxfte/taxFTE.dll/LISTFILES",
                  FakeReply::Json(R"([{"Filename":"Smith.qa6","FileID":"11"},{"Filename":"pr16client.dat","FileID":"12"},
                                      {"Filename":"Lost.qa6"},{"Filename":"Late.qa6","FileID":"14"}])"));
    // The service answers with Acme's bytes for Smith, so the content check below can pass only if
    // the file came from the download and not from the local Smith.qa6.
    server.Answer("POST", "/s_taxfte/taxFTE.dll/RESTORE", FakeReply::Text(Read(data / "Acme.qs6")));
    auto sheet = Open(false, true);
    sheet->PressNext();
    ASSERT_EQ(sheet->CurrentPage(), CBackupReturnsPropSheet::kClientsPage);
    EXPECT_EQ(Shown(sheet->ClientList()), std::vector<std::string>{"Smith.qa6 (Client Smith.qa6)"})
        << "the list stops at the entry without a file id";
    EXPECT_TRUE(sheet->MasterCheck()->isEnabled());
    sheet->SelectAllItems();
    sheet->PressNext();
    ASSERT_EQ(sheet->CurrentPage(), CBackupReturnsPropSheet::kRestoreFolderPage);
    const fs::path target = TestSupport::MakeTempDir("online");
    sheet->SetFolder(target.string());
    {
        TestSupport::PromptScript prompts;
        prompts.Expect("1 out of 1 returns were successfully restored.", platform::IDOK);
        sheet->PressFinish();
    }
    // The download is stored under the lower-case name, as in a local restore.
    EXPECT_EQ(Read(target / "smith.qa6"), Read(data / "Acme.qs6"));
    EXPECT_FALSE(fs::exists(target / "TempFile.tmp")) << "the scratch file is removed";
    EXPECT_EQ(host.registered, std::vector<std::string>{(target / "smith.qa6").string()});
    const Tax::JsonDocument body(server.LastRequest().body);
    // The last request was the download, and it must carry the id that the list gave for Smith.
    EXPECT_EQ(body.Root()["FileID"].asString(), "11");
}

// The storage service names the files it hands back; a name becomes a file
// of the chosen folder only when it is a plain file name. One that climbs out
// of the folder, names a sub-folder or carries a NUL or a backslash is
// refused with a message and nothing is written for it; the good file listed
// beside it is restored.
TEST_F(OnlineWizardTest, OnlyPlainFileNamesFromTheStorageServiceAreWritten)
{
    struct Case {
        const char* label;
        // A std::string and not a char pointer, because the last case holds a NUL. Its length of 6
        // is given explicitly (x, NUL, then .qa6); otherwise the text would end after the x.
        std::string name;
    };
    const Case cases[] = {
        {"Parent", "../x.qa6"},
        {"Grandparent", "../../x.qa6"},
        {"SubFolder", "a/b.qa6"},
        {"Absolute", "/etc/x.qa6"},
        {"Backslash", "a\\b.qa6"},
        {"ParentByBackslash", "..\\x.qa6"},
        {"Nul", std::string("x\0.qa6", 6)},
    };
    server.Answer("POST", "/s_taxfte/taxFTE.dll/RESTORE", FakeReply::Text(Read(data / "Acme.qs6")));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The reply is built as a JSON value and then written out, so backslashes and the NUL are
        // escaped correctly on their way to the wizard.
        Json::Value list(Json::arrayValue);
        Json::Value hostile(Json::objectValue);
        hostile["Filename"] = c.name;
        hostile["FileID"] = "21";
        // The refused name comes first in the list, so restoring the second one shows that a
        // refusal does not stop the run.
        list.append(hostile);
        Json::Value good(Json::objectValue);
        good["Filename"] = "Good.qa6";
        good["FileID"] = "22";
        list.append(good);
        server.Answer("POST", "/s_taxfte/taxFTE.dll/LISTFILES", FakeReply::Json(Tax::JsonDocument(list).ToString()));

        // The restore folder lies one level below a folder made for this case, so a file written
        // to the parent by "../x.qa6" would turn up in the walk at the end.
        const fs::path outer = TestSupport::MakeTempDir("outer");
        const fs::path target = outer / "restore";
        // These sub-folders exist beforehand so that a name such as "a/b.qa6" cannot fail merely
        // for want of its folder; it has to be refused for its form.
        for (const char* sub : {"a", "etc"}) fs::create_directories(target / sub);
        // The host keeps its record across the cases, so it is emptied for the comparison below.
        host.registered.clear();
        auto sheet = Open(false, true);
        sheet->PressNext();
        // Both entries are offered for selection; the name is judged only when its file is about
        // to be restored.
        ASSERT_EQ(sheet->ClientList()->count(), 2);
        sheet->SelectAllItems();
        sheet->PressNext();
        ASSERT_EQ(sheet->CurrentPage(), CBackupReturnsPropSheet::kRestoreFolderPage);
        sheet->SetFolder(target.string());
        {
            TestSupport::PromptScript prompts;
            prompts.Expect(CBackupReturnsPropSheet::kNotPlainNameMessage, platform::IDOK)
                .Expect("1 out of 2 returns were successfully restored.", platform::IDOK);
            sheet->PressFinish();
        }
        EXPECT_EQ(host.registered, std::vector<std::string>{(target / "good.qa6").string()});
        std::vector<std::string> written;
        // Walks the whole outer folder and not just the target, collecting files and skipping the
        // prepared folders. The one file allowed is the good return, under its lower-case name.
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(outer))
            if (!entry.is_directory()) written.push_back(fs::relative(entry.path(), outer).string());
        EXPECT_EQ(written, std::vector<std::string>{"restore/good.qa6"});
    }
}

TEST_F(OnlineWizardTest, ATimedOutSessionGoesBackToTheFirstPage)
{
    // The host does hand out a token here; it is the service that turns it down, with status 401,
    // when the list is requested.
    server.Answer("POST", "/s_taxfte/taxFTE.dll/LISTFILES", FakeReply::Status(401));
    auto sheet = Open(false, true);
    TestSupport::PromptScript prompts;
    prompts.Expect("Your session has timed out. Please sign in again.", platform::IDOK);
    // Next asks for the file list, and the refusal leads back to the first page instead of an
    // empty clients page, so the user can sign in again from there.
    sheet->PressNext();
    EXPECT_EQ(sheet->CurrentPage(), CBackupReturnsPropSheet::kLocationPage);
}

}  // namespace
