// Backup and restore of the open return on the real main window, through the
// File menu's items; the View items of the Tools menu; the log viewer from
// its command.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QLineEdit>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/core/AppBackup.h"
#include "document/backupwizard/CBackupReturnsPropSheet.h"
#include "document/passwords/ReturnPassword.h"
#include "efile/misc/ProgramFolders.h"
#include "foundation/constants/CommandIds.h"
#include "foundation/log/ErrorLogFile.h"
#include "foundation/misc/Misc.h"
#include "foundation/misc/MiscDesktop.h"
#include "modules/host/CTaxModule.h"
#include "modules/states/StateRecords.h"
#include "platform/core/FileOps.h"
#include "platform/core/Folders.h"
#include "platform/ui/MenuResources.h"
#include "practice/logs/CViewLogsDlg.h"
#include "print/view/CTaxPrinterDlg.h"
#include "store/desktopdata/DesktopDataManager.h"
#include "tests/app/core/InterviewProgram.h"
#include "tests/app/core/PrintCenterAnswer.h"
#include "tests/support/DialogScript.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/PromptScript.h"
#include "tests/support/QtApp.h"
#include "view/controls/CYesNoAllDlg.h"

namespace {

namespace fs = std::filesystem;

class BackupInProgram : public InterviewProgramTest::InterviewProgram {
protected:
    static void SetUpTestSuite() { TestSupport::EnsureQtApplication(); }

    QAction* Item(platform::ui::CommandId id)
    {
        QAction* action = platform::ui::MenuResources::FindCommand(*Frame()->menuBar(), id);
        EXPECT_NE(action, nullptr) << "menu item " << id;
        return action;
    }
    // The menu item as the user picks it: the menu is brought up to date
    // first, then the item runs.
    // The menu holding the item is brought up to date, as on opening it.
    void Refresh(QAction* action)
    {
        for (QObject* holder : action->associatedObjects())
            if (auto* menu = qobject_cast<QMenu*>(holder)) Frame()->OnInitMenuPopup(*menu);
    }
    void Pick(platform::ui::CommandId id)
    {
        QAction* action = Item(id);
        if (action == nullptr) return;
        Refresh(action);
        ASSERT_TRUE(action->isEnabled()) << action->text().toStdString();
        action->trigger();
        Pump();
    }
    fs::path SaveOpenReturn(const std::string& name)
    {
        const fs::path saved = TestSupport::MakeTempDir("returns") / name;
        TestSupport::PromptScript prompts;
        prompts.ExpectFiles("", {saved.string()});
        Frame()->SendMessage(platform::ui::WM_COMMAND, platform::ui::ID_FILE_SAVE_AS);
        EXPECT_TRUE(fs::exists(saved));
        return saved;
    }
    static std::string Read(const fs::path& path) { return platform::ReadWholeFile(path.string()).value_or("<missing>"); }
    // File > Restore > Client Return(s), an item of the client manager's
    // menu: every backup of the folder restored into restoreTo through the
    // wizard's pages, answering the messages the test expects; the messages
    // shown.
    std::vector<TestSupport::RecordedPrompt> RestoreWithWizard(const fs::path& backups, const fs::path& restoreTo,
                                                               const std::string& expectedMessage)
    {
        TestSupport::PromptScript prompts;
        prompts.Expect(expectedMessage, platform::IDOK);
        TestSupport::DialogScript wizard;
        wizard.ExpectType<BackupWizard::CBackupReturnsPropSheet>(
            BackupWizard::CBackupReturnsPropSheet::kFinish, [&](BackupWizard::CBackupReturnsPropSheet& sheet) {
                sheet.SetOnline(false);
                sheet.PressNext();
                sheet.SetFolder(backups.string());
                sheet.SelectAllItems();
                sheet.PressNext();
                sheet.SetFolder(restoreTo.string());
                sheet.PressFinish();
            });
        Frame()->SendMessage(platform::ui::WM_COMMAND, ProgramCommand::RestoreClientReturns);
        Pump();
        EXPECT_EQ(wizard.Pending(), 0u);
        EXPECT_EQ(prompts.Pending(), 0u);
        return prompts.Prompts();
    }
};

TEST_F(BackupInProgram, TheOpenReturnIsBackedUpToAFolderAndRestoredUnderAnotherName)
{
    Frame()->show();
    QApplication::setActiveWindow(Frame());
    NewReturn();
    ASSERT_TRUE(app->Views().IsInterviewViewActive());
    const fs::path saved = SaveOpenReturn("Lee.qa6");
    const fs::path backups = TestSupport::MakeTempDir("backups");
    {
        TestSupport::PromptScript prompts;
        prompts.ExpectFiles("Backup Return File As", {(backups / "Lee.ba6").string()})
            .Expect("Backup Successful", platform::IDOK);
        Pick(ProgramCommand::Backup);
        const std::vector<TestSupport::RecordedPrompt> shown = prompts.Prompts();
        ASSERT_FALSE(shown.empty());
    }
    ASSERT_TRUE(fs::exists(backups / "Lee.ba6"));
    EXPECT_EQ(Read(backups / "Lee.ba6"), Read(saved)) << "the backup is the saved return";
    EXPECT_EQ(fs::status(backups / "Lee.ba6").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(app->GetProfileString("DATAMGR", "BACKUPDIR"), backups.string() + "/");

    const fs::path copy = saved.parent_path() / "Lee Restored.qa6";
    {
        TestSupport::PromptScript prompts;
        prompts.ExpectFiles("Restore Data File From:", {(backups / "Lee.ba6").string()})
            .ExpectFiles("Restore Data File To:", {copy.string()})
            .Expect("Lee.ba6 was successfully restored.", platform::IDOK);
        Pick(ProgramCommand::RestoreBackup);
        const std::vector<TestSupport::RecordedPrompt> shown = prompts.Prompts();
        ASSERT_GE(shown.size(), 2u);
        EXPECT_EQ(shown[0].caption, backups.string() + "/") << "the restore starts in the backup folder";
    }
    EXPECT_EQ(Read(copy), Read(backups / "Lee.ba6"));
    EXPECT_EQ(app->GetActiveDocument()->GetPathName(), saved.string()) << "the open return stays open";
    EXPECT_FALSE(app->Backup().IsRestoreInProgress());

    // The restored copy is a return the program opens.
    ASSERT_NE(app->OpenDocumentFile(copy.string()), nullptr);
    Pump();
    EXPECT_EQ(app->GetActiveDocument()->GetPathName(), copy.string());
}

// A return with California attached, backed up and restored under another
// name, opens with California and without asking for states again.
TEST_F(BackupInProgram, ARestoredReturnOpensWithItsStates)
{
    NewReturn();
    CTaxModule* california = theModuleManager.FindModule("CA");
    ASSERT_NE(california, nullptr) << "the stand-in CA module is staged with the 1040";
    california->SetActive(1);
    StateRecords::RecordStatesDisplayed(theModuleManager);
    const std::string displayed = StateRecords::ReadStatesDisplayed(theModuleManager);
    ASSERT_NE(displayed.find("CA"), std::string::npos);
    app->SetModified(true);
    const fs::path saved = SaveOpenReturn("Kim.qa6");
    const fs::path backup = TestSupport::MakeTempDir("backups") / "Kim.ba6";
    {
        TestSupport::PromptScript prompts;
        prompts.ExpectFiles("Backup Return File As", {backup.string()}).Expect("Backup Successful", platform::IDOK);
        Pick(ProgramCommand::Backup);
    }
    const fs::path copy = saved.parent_path() / "Kim Restored.qa6";
    {
        TestSupport::PromptScript prompts;
        prompts.ExpectFiles("Restore Data File From:", {backup.string()})
            .ExpectFiles("Restore Data File To:", {copy.string()})
            .Expect("Kim.ba6 was successfully restored.", platform::IDOK);
        Pick(ProgramCommand::RestoreBackup);
    }

    // Another return in between, without states.
    NewReturn();
    ASSERT_FALSE(theModuleManager.FindModule("CA")->IsActive());
    TestSupport::DialogScript noOffer;  // an offer of states would fail here
    ASSERT_NE(app->OpenDocumentFile(copy.string()), nullptr);
    Pump();
    EXPECT_EQ(app->GetActiveDocument()->GetPathName(), copy.string());
    EXPECT_TRUE(theModuleManager.FindModule("CA")->IsActive());
    EXPECT_FALSE(theModuleManager.FindModule("NY")->IsActive());
    EXPECT_EQ(StateRecords::ReadStatesDisplayed(theModuleManager), displayed);
}

// A client return whose preparer attaches states automatically, with
// California still waiting to be attached: restored by the wizard, it gets
// California, and keeps it when opened again.
TEST_F(BackupInProgram, TheRestoreWizardAttachesTheStatesARestoredReturnAsksFor)
{
    NewReturn();
    StateRecords::SetAutoAttach(theModuleManager, true);
    StateRecords::WritePendingAutoAttach(theModuleManager, "CA");
    app->SetModified(true);
    const fs::path saved = SaveOpenReturn("Ray.qa6");
    ASSERT_FALSE(theModuleManager.FindModule("CA")->IsActive());
    const fs::path backups = TestSupport::MakeTempDir("backups");
    ASSERT_TRUE(platform::CopyFileKeepingTime(saved.string(), (backups / "ray.qa6.ba6").string(), false));
    NewReturn();

    const fs::path restoreTo = TestSupport::MakeTempDir("restored");
    RestoreWithWizard(backups, restoreTo, "The restore process was successful");
    const fs::path restored = restoreTo / "ray.qa6";
    ASSERT_TRUE(fs::exists(restored));

    TestSupport::DialogScript noOffer;
    ASSERT_NE(app->OpenDocumentFile(restored.string()), nullptr);
    Pump();
    EXPECT_TRUE(theModuleManager.FindModule("CA")->IsActive());
    std::string pending;
    StateRecords::ReadAutoAttachStates(theModuleManager, pending);
    EXPECT_EQ(pending, "") << "nothing is left waiting";
}

// A restored client return that is protected by a password cannot be opened
// without it while the restore asks nothing: the wizard says it is protected
// instead of calling it damaged.
TEST_F(BackupInProgram, TheRestoreWizardSaysARestoredReturnIsProtectedByAPassword)
{
    NewReturn();
    const fs::path saved = SaveOpenReturn("Vale.qa6");
    NewReturn();
    {
        Tax::DesktopDataManager store;
        ASSERT_EQ(store.Open(saved.string(), Tax::OpenFlags::OpenReadWrite), 1);
        ASSERT_TRUE(Tax::ReturnPassword::Store(store, "Abc1"));
        ASSERT_EQ(store.Save(), 1);
        store.Close(true);
    }
    const fs::path backups = TestSupport::MakeTempDir("backups");
    ASSERT_TRUE(platform::CopyFileKeepingTime(saved.string(), (backups / "vale.qa6.ba6").string(), false));

    const fs::path restoreTo = TestSupport::MakeTempDir("restored");
    const std::vector<TestSupport::RecordedPrompt> shown =
        RestoreWithWizard(backups, restoreTo, BackupWizard::CBackupReturnsPropSheet::kPasswordProtectedMessage);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].text.find("vale.qa6"), std::string::npos) << shown[0].text;
    EXPECT_TRUE(fs::exists(restoreTo / "vale.qa6")) << "the file itself is restored";
    EXPECT_NE(app->GetActiveDocument()->GetPathName(), (restoreTo / "vale.qa6").string());
}

// The open return changed after its backup: restoring the backup over it
// asks first, and No leaves the newer return as it is.
TEST_F(BackupInProgram, ARestoreDoesNotReplaceANewerReturnWithoutAsking)
{
    const fs::path saved = SaveOpenReturn("Kim.qa6");
    const fs::path backup = TestSupport::MakeTempDir("backups") / "Kim.ba6";
    {
        TestSupport::PromptScript prompts;
        prompts.ExpectFiles("Backup Return File As", {backup.string()}).Expect("Backup Successful", platform::IDOK);
        Frame()->SendMessage(platform::ui::WM_COMMAND, ProgramCommand::Backup);
    }
    ASSERT_TRUE(fs::exists(backup));
    platform::SetModificationTime(backup.string(), 1000000);
    Enter("USWTPINFO", "TaxpayerFName", "Kimberly");
    app->GetActiveDocument()->SetModifiedFlag(true);
    const std::string before = Read(saved);
    {
        TestSupport::PromptScript prompts;
        prompts.Expect("Before restoring any returns you must save", platform::IDYES)
            .ExpectFiles("Restore Data File From:", {backup.string()})
            .ExpectFiles("Restore Data File To:", {saved.string()})
            .Expect("was changed after this backup was made", platform::IDNO);
        Frame()->SendMessage(platform::ui::WM_COMMAND, ProgramCommand::RestoreBackup);
    }
    EXPECT_NE(Read(saved), before) << "the return was saved first";
    EXPECT_NE(Read(saved), Read(backup)) << "the newer return was kept";
    EXPECT_EQ(app->GetActiveDocument()->GetPathName(), saved.string());

    // Yes puts the backup over the open return, which is opened again.
    {
        TestSupport::PromptScript prompts;
        prompts.ExpectFiles("Restore Data File From:", {backup.string()})
            .ExpectFiles("Restore Data File To:", {saved.string()})
            .Expect("was changed after this backup was made", platform::IDYES)
            .Expect("Kim.ba6 was successfully restored.", platform::IDOK);
        Frame()->SendMessage(platform::ui::WM_COMMAND, ProgramCommand::RestoreBackup);
    }
    Pump();
    EXPECT_EQ(Read(saved), Read(backup));
    EXPECT_EQ(app->GetActiveDocument()->GetPathName(), saved.string());
    EXPECT_FALSE(app->GetActiveDocument()->IsModified());
}

// With AUTOSAVE off a modified return asks before the backup; No ends the
// command with nothing written.
TEST_F(BackupInProgram, BackupOfAModifiedReturnAsksFirstWithoutAutoSave)
{
    SaveOpenReturn("Ray.qa6");
    app->Settings().autoSave = 0;
    app->GetActiveDocument()->SetModifiedFlag(true);
    TestSupport::PromptScript prompts;
    prompts.Expect("Before backing up you must save your return first.", platform::IDNO);
    Frame()->SendMessage(platform::ui::WM_COMMAND, ProgramCommand::Backup);
    EXPECT_EQ(prompts.Prompts().size(), 1u) << "no picker after No";
}

// The preparer edition started from a folder it may write in (as a build
// tree is): the client returns, their automatic backups, the PDFs and the
// error log still live under the user's documents folder, and nothing is
// written beside the program, also for a return saved elsewhere in HOME.
TEST_F(BackupInProgram, TheDataFolderIsUnderTheDocumentsFolderWhenTheProgramFolderIsWritable)
{
    ASSERT_EQ(::access(program.c_str(), W_OK), 0) << "the program folder is writable";
    const fs::path data = fs::path(platform::DocumentsDirectory(false)) / "Quorin 2016" / "Client Data";
    std::string clientData;
    Misc::GetClientDataPath(clientData);
    EXPECT_EQ(clientData, data.string() + "/");
    EXPECT_TRUE(fs::is_directory(data)) << "start-up made it";
    EXPECT_EQ(Tax::ErrorLogFile::GetLogDir(), data.string() + "/Logs/");

    NewReturn();
    const fs::path returns = fs::path(platform::HomeDirectory()) / "Returns";
    fs::create_directories(returns);
    {
        TestSupport::PromptScript prompts;
        prompts.ExpectFiles("", {(returns / "Doe.qa6").string()});
        Frame()->SendMessage(platform::ui::WM_COMMAND, platform::ui::ID_FILE_SAVE_AS);
    }
    ASSERT_TRUE(fs::exists(returns / "Doe.qa6"));
    EXPECT_TRUE(fs::exists(data / "Auto-Backup" / "Doe.qa6.ba6")) << "the automatic backup";

    // File > Print to PDF proposes the client data folder's PDF folder.
    std::string proposed;
    {
        TestSupport::DialogScript dialogs;
        PrintCenterTest::ExpectAnswerPosted(dialogs, {{"currentPage", "1"}, {"returnType", "1"}});
        const auto printer = TestSupport::AnswerModal<CTaxPrinterDlg>([&](CTaxPrinterDlg& dialog) {
            proposed = dialog.findChild<QLineEdit*>("pdfPath")->text().toStdString();
            dialog.reject();
        });
        Pick(ProgramCommand::PrintToPdf);
        ASSERT_TRUE(printer.Answered()) << "the print dialog after the print center";
    }
    EXPECT_EQ(fs::path(proposed).parent_path(), data / "PDF") << proposed;

    for (const char* beside : {"Client Data", "Auto-Backup", "Logs", "PDF"})
        EXPECT_FALSE(fs::exists(program / beside)) << beside << " beside the program";
}

TEST_F(BackupInProgram, TheBarsFollowTheToolsItemsAndTheirSettings)
{
    CMainFrame* frame = Frame();
    frame->show();
    NewReturn();
    const bool toolbar = frame->IsControlBarShown(platform::ui::AFX_IDW_TOOLBAR);
    const int setting = app->GetProfileInt("SETTINGS", "TOOLBAR", 1);
    Pick(ProgramCommand::ViewToolbar);
    EXPECT_NE(frame->IsControlBarShown(platform::ui::AFX_IDW_TOOLBAR), toolbar);
    EXPECT_NE(app->GetProfileInt("SETTINGS", "TOOLBAR", 1), setting);
    Refresh(Item(ProgramCommand::ViewToolbar));
    EXPECT_EQ(Item(ProgramCommand::ViewToolbar)->isChecked(), app->Settings().toolbarShown != 0);
    Pick(ProgramCommand::ViewToolbar);
    EXPECT_EQ(frame->IsControlBarShown(platform::ui::AFX_IDW_TOOLBAR), toolbar) << "twice gives the bar back";
    EXPECT_EQ(app->GetProfileInt("SETTINGS", "TOOLBAR", 1), setting);

    ASSERT_TRUE(app->Views().IsInterviewViewActive());
    const bool statusBar = frame->IsControlBarShown(platform::ui::AFX_IDW_STATUS_BAR);
    const int statusSetting = app->Settings().statusBarShown;
    Pick(ProgramCommand::ViewStatusBar);
    EXPECT_EQ(frame->IsControlBarShown(platform::ui::AFX_IDW_STATUS_BAR), statusBar)
        << "in the interview only the flag and the setting change";
    EXPECT_NE(app->Settings().statusBarShown, statusSetting);
    EXPECT_EQ(app->GetProfileInt("SETTINGS", "STATUSBAR", 1), app->Settings().statusBarShown);
    Refresh(Item(ProgramCommand::ViewStatusBar));
    EXPECT_EQ(Item(ProgramCommand::ViewStatusBar)->isChecked(), app->Settings().statusBarShown != 0);
}

TEST_F(BackupInProgram, ActivityLogsOpenTheViewerOverTheClientManager)
{
    std::string page;
    TestSupport::DialogScript dialogs;
    dialogs.Expect("CViewLogsDlg", platform::IDOK, [&](platform::ui::Dialog& dialog) {
        page = dynamic_cast<PracticeLogs::CViewLogsDlg&>(dialog).PageFile();
        EXPECT_TRUE(fs::exists(page));
    });
    Pick(ProgramCommand::ViewActivityLogs);
    EXPECT_EQ(dialogs.Pending(), 0u);
    EXPECT_TRUE(app->Views().IsClientManagerActive());
    EXPECT_FALSE(page.empty());
    EXPECT_FALSE(fs::exists(page)) << "the viewer's page is gone once it closed";
}

// Copying three client returns, one of which is already at the destination
// and is not to be replaced: the other two are copied and the report says
// not every file was.
TEST_F(BackupInProgram, CopyClientReturnsKeepsAFileTheUserWouldNotReplace)
{
    const fs::path source = TestSupport::MakeTempDir("clients");
    const fs::path target = TestSupport::MakeTempDir("copies");
    std::vector<std::string> chosen;
    for (const char* name : {"Ann.qa6", "Bob.qa6", "Cy.qs6"}) {
        std::ofstream(source / name, std::ios::binary) << name;
        chosen.push_back((source / name).string());
    }
    std::ofstream(target / "Bob.qa6", std::ios::binary) << "kept";
    TestSupport::PromptScript prompts;
    prompts.ExpectFiles("Select Client Return(s) to Copy", chosen)
        .ExpectFolder("Select Destination Directory", target.string())
        .Expect("One or more client return files were NOT copied!", platform::IDOK);
    TestSupport::DialogScript dialogs;
    dialogs.Expect("CYesNoAllDlg", CYesNoAllDlg::kNo, [](platform::ui::Dialog& dialog) {
        EXPECT_EQ(dynamic_cast<CYesNoAllDlg&>(dialog).GetMessage(),
                  "The file for Bob.qa6 already exists!\nWould you like to replace it?");
    });
    Frame()->SendMessage(platform::ui::WM_COMMAND, ProgramCommand::CopyClientReturns);
    EXPECT_EQ(Read(target / "Ann.qa6"), "Ann.qa6");
    EXPECT_EQ(Read(target / "Cy.qs6"), "Cy.qs6");
    EXPECT_EQ(Read(target / "Bob.qa6"), "kept");
    EXPECT_EQ(app->GetProfileString("SETTINGS", "COPYDIR"), target.string() + "/");
}

// The destination picker starts in the copy folder as a path on disk: the
// program's data folder at first, a stored %VARIABLE% expanded.
TEST_F(BackupInProgram, CopyClientReturnsStartsInTheExpandedCopyFolder)
{
    const fs::path source = TestSupport::MakeTempDir("clients");
    std::ofstream(source / "Ann.qa6", std::ios::binary) << "Ann";
    const char* home = std::getenv("HOME");
    ASSERT_NE(home, nullptr);
    struct Case {
        const char* stored;  // nullptr: no setting yet
        std::string start;
    };
    for (const Case& c : {Case{nullptr, Misc::GetExpandedDataFolder()},
                          Case{"%HOME%/copies/", std::string(home) + "/copies/"}}) {
        SCOPED_TRACE(c.stored != nullptr ? c.stored : "no setting");
        if (c.stored != nullptr)
            app->WriteProfileString("SETTINGS", "COPYDIR", c.stored);
        TestSupport::PromptScript prompts;
        prompts.ExpectFiles("Select Client Return(s) to Copy", {(source / "Ann.qa6").string()})
            .ExpectFolder("Select Destination Directory", "");
        Frame()->SendMessage(platform::ui::WM_COMMAND, ProgramCommand::CopyClientReturns);
        const std::vector<TestSupport::RecordedPrompt> shown = prompts.Prompts();
        ASSERT_EQ(shown.size(), 2u);
        EXPECT_EQ(shown[1].caption, c.start);
        EXPECT_EQ(shown[1].caption.find('%'), std::string::npos);
    }
}

// The preparer's information backed up into a folder that holds an older
// master data backup: No for that one still writes the two others.
TEST_F(BackupInProgram, PreparerInformationBackupSkipsOnlyWhatTheUserKeeps)
{
    // A client data folder of this test's own: the default one may be
    // shared with other test programs running at the same time.
    app->WriteProfileString("MASTERFORM", "PREPDATAPATH", TestSupport::MakeTempDir("clientdata").string() + "/");
    std::string data;
    MiscDesktop::GetClientDataPath(data);
    fs::create_directories(data);
    // Longer than a client list's header: a shorter list is one being
    // created, which the client manager may complete while it shows.
    const auto content = [](const std::string& name) { return "new " + name + " of this practice"; };
    for (const std::string& name : {std::string("pr16master.dat"), std::string("pr16client.dat"),
                                    AppBackup::LocalPreferenceFileName()})
        std::ofstream(fs::path(data) / name, std::ios::binary) << content(name);
    const fs::path folder = TestSupport::MakeTempDir("prepbackup");
    std::ofstream(folder / "pr16master.dat.dt6", std::ios::binary) << "older";
    TestSupport::PromptScript prompts;
    prompts.ExpectFolder("Choose Backup Directory", folder.string());
    TestSupport::DialogScript dialogs;
    dialogs.Expect("CYesNoAllDlg", CYesNoAllDlg::kNo);
    Frame()->SendMessage(platform::ui::WM_COMMAND, ProgramCommand::BackupPrepLocal);
    EXPECT_EQ(Read(folder / "pr16master.dat.dt6"), "older");
    EXPECT_EQ(Read(folder / "pr16client.dat.dt6"), content("pr16client.dat"));
    EXPECT_EQ(Read(folder / (AppBackup::LocalPreferenceFileName() + ".dt6")), content(AppBackup::LocalPreferenceFileName()));
    EXPECT_EQ(app->GetProfileString("DATAMGR", "PREPBACKUPDIR"), folder.string() + "/");
}

// The question-search pre-processor: comments, empty lines and lines
// without a second and fourth quoted field are dropped; the rest is sorted,
// equal lines kept side by side.
TEST_F(BackupInProgram, ThePreProcessorWritesTheSortedSearchFile)
{
    const fs::path folder = TestSupport::MakeTempDir("htp");
    const fs::path input = folder / "QnaSearch.htp";
    std::ofstream(input, std::ios::binary) << "// staff notes\n\"zeta\" \"Z1\"\n\"alpha\" \"A1\"\n\n\"only one\"\n\"alpha\" \"A1\"\n";
    const fs::path before = fs::current_path();
    fs::current_path(folder);
    {
        TestSupport::PromptScript prompts;
        prompts.ExpectFiles("", {input.string()}).Expect("QnaSearchPreparer.htp written successfully", platform::IDOK);
        Frame()->SendMessage(platform::ui::WM_COMMAND, ProgramCommand::HtmlPreProcessor);
    }
    fs::current_path(before);
    EXPECT_EQ(Read(folder / "QnaSearchPreparer.htp"), "\"alpha\" \"A1\"\n\"alpha\" \"A1\"\n\"zeta\" \"Z1\"\n");
}

}  // namespace
