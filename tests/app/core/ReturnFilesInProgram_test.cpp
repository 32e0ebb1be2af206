// The File menu's return commands on the real main window: Save As through
// the program's own picker (typed name, the return's own extension), and a
// failed Open that leaves the open return, its name and its changes as they
// were.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "foundation/constants/CommandIds.h"
#include "foundation/misc/Misc.h"
#include "modules/access/FormLocator.h"
#include "modules/access/ModuleFieldSetters.h"
#include "modules/host/CTaxModule.h"
#include "platform/qt/QtPromptHandler.h"
#include "platform/ui/MenuResources.h"
#include "platform/ui/StandardIds.h"
#include "print/center/PrintCenterLists.h"
#include "print/centerui/PrintCenterBrowserDlg.h"
#include "print/view/CTaxPrinterDlg.h"
#include "app/core/StartupObjects.h"
#include "document/passwords/CCheckPasswordDlg.h"
#include "document/passwords/ReturnPassword.h"
#include "document/taxdoc/ReturnFiles.h"
#include "store/desktopdata/DesktopDataManager.h"
#include "store/desktopdata/OpenFlags.h"
#include "tests/support/DialogScript.h"
#include "tests/support/ModalAnswer.h"
#include "tests/app/core/InterviewProgram.h"
#include "tests/app/core/PrintCenterAnswer.h"
#include "tests/document/passwords/PasswordsTestSupport.h"
#include "tests/support/PromptScript.h"
#include "tests/support/QtApp.h"

namespace {

namespace fs = std::filesystem;

std::string Bytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class ReturnFilesInProgram : public InterviewProgramTest::InterviewProgram {
protected:
    static void SetUpTestSuite() { TestSupport::EnsureQtApplication(); }

    QAction* MenuCommand(int id)
    {
        auto* frame = dynamic_cast<QMainWindow*>(app->GetMainWnd());
        return frame != nullptr ? platform::ui::MenuResources::FindCommand(*frame->menuBar(), id) : nullptr;
    }
    // A return on the interview with the taxpayer's first name typed.
    void StartReturn(const char* firstName)
    {
        NewReturn();
        app->GetMainWnd()->show();
        Pump();
        Enter("USWTPINFO", "TaxpayerFName", firstName);
    }
    static std::string FirstName()
    {
        return FormLocator(&theModuleManager, "USWTPINFO", 1, true).GetText("TaxpayerFName", 0);
    }
};

TEST_F(ReturnFilesInProgram, SaveAsTakesTheNameTypedInTheProgramsPickerWithTheReturnsExtension)
{
    StartReturn("Lee");
    QAction* saveAs = MenuCommand(platform::ui::ID_FILE_SAVE_AS);
    ASSERT_NE(saveAs, nullptr) << "File > Save As";

    // The program's own picker, driven by keys as the user would.
    platform::IPromptHandler* strict = platform::GetPromptHandler();
    platform::InstallQtPromptHandler();
    std::string title;
    std::string folder;
    QStringList filters;
    const auto picker = TestSupport::AnswerModal<QFileDialog>([&](QFileDialog& dialog) {
        title = dialog.windowTitle().toStdString();
        folder = dialog.directory().absolutePath().toStdString();
        filters = dialog.nameFilters();
        auto* name = dialog.findChild<QLineEdit*>("fileNameEdit");
        if (name == nullptr) return dialog.reject();
        name->clear();
        QTest::keyClicks(name, "Lee Return.txt");
        QTest::keyClick(name, Qt::Key_Return);
    });
    saveAs->trigger();
    platform::SetPromptHandler(strict);
    Pump();

    ASSERT_TRUE(picker.Answered()) << "the program's file picker";
    EXPECT_EQ(title, "Save As");
    std::string clientData;
    Misc::GetClientDataPath(clientData);
    EXPECT_EQ(fs::path(folder), fs::path(clientData).parent_path()) << "starts in the client data folder";
    ASSERT_FALSE(filters.isEmpty());
    EXPECT_TRUE(filters.front().startsWith("2016 Tax Return Files")) << filters.front().toStdString();
    const fs::path saved = fs::path(clientData) / "Lee Return.qa6";
    EXPECT_TRUE(fs::exists(saved)) << "a return is saved with its own extension";
    EXPECT_FALSE(fs::exists(fs::path(clientData) / "Lee Return.txt"));
    EXPECT_EQ(app->GetActiveDocument()->GetPathName(), saved.string());
    EXPECT_EQ(fs::status(saved).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

// A failed open used to replace the open return with a new, empty one.
TEST_F(ReturnFilesInProgram, AFailedOpenKeepsTheOpenReturnItsNameAndItsChanges)
{
    std::string clientData;
    Misc::GetClientDataPath(clientData);
    const fs::path kept = fs::path(clientData) / "Kept.qa6";
    const fs::path broken = fs::path(clientData) / "Broken.qa6";
    StartReturn("Broken");
    {
        TestSupport::PromptScript prompts;
        prompts.ExpectFiles("Save As", {broken.string()});
        MenuCommand(platform::ui::ID_FILE_SAVE_AS)->trigger();
    }
    // A whole file whose federal data the module cannot read.
    {
        Tax::DesktopDataManager file;
        ASSERT_EQ(file.Open(broken.string(), Tax::OpenFlags::OpenReadWrite), 1);
        ASSERT_TRUE(file.KeyExists("MODDATA_FEDERAL"));
        ASSERT_EQ(file.SetData("MODDATA_FEDERAL", "not module data", 15), 1);
        ASSERT_EQ(file.Save(), 1);
        file.Close(true);
    }
    const std::string brokenBytes = Bytes(broken);

    StartReturn("Kim");
    {
        TestSupport::PromptScript prompts;
        prompts.ExpectFiles("Save As", {kept.string()});
        MenuCommand(platform::ui::ID_FILE_SAVE_AS)->trigger();
    }
    const std::string keptBytes = Bytes(kept);
    Enter("USWTPINFO", "TaxpayerFName", "Kimberly");
    app->GetActiveDocument()->SetModifiedFlag(true);

    QAction* open = MenuCommand(platform::ui::ID_FILE_OPEN);
    ASSERT_NE(open, nullptr) << "File > Open";
    {
        // The client manager comes first and offers to save; then the Add
        // Client dialog with its open option chosen, the picker, then the
        // open that cannot read the file.
        TestSupport::DialogScript dialogs;
        dialogs.Expect("CAddClientDlg", platform::IDOK);
        TestSupport::PromptScript prompts;
        prompts.Expect("has been modified", platform::IDNO);
        prompts.ExpectFiles("Open", {broken.string()});
        prompts.Expect("Unable to load the federal data of this return.", platform::IDOK);
        prompts.Expect("Unable to open " + broken.string(), platform::IDOK);
        open->trigger();
        Pump();
    }
    EXPECT_EQ(app->GetActiveDocument()->GetPathName(), kept.string());
    EXPECT_EQ(std::string(theDataManager.GetPath()), kept.string());
    EXPECT_EQ(FirstName(), "Kimberly") << "the return on screen, with the change not yet saved";
    EXPECT_EQ(Bytes(broken), brokenBytes);
    EXPECT_EQ(Bytes(kept), keptBytes);

    // The kept return saves to its own file, whole.
    Frame()->SendMessage(platform::ui::WM_COMMAND, platform::ui::ID_FILE_SAVE);
    Pump();
    EXPECT_NE(Bytes(kept), keptBytes);
    NewReturn();
    ASSERT_NE(app->OpenDocumentFile(kept.string()), nullptr);
    EXPECT_EQ(FirstName(), "Kimberly");
}

// The Password menu offers Add for a return without a password, Change and
// Delete for a protected one; Delete removes it and saves the return at once.
TEST_F(ReturnFilesInProgram, ThePasswordMenuFollowsTheReturnsProtection)
{
    StartReturn("Pat");
    std::string clientData;
    Misc::GetClientDataPath(clientData);
    const fs::path saved = fs::path(clientData) / "Pat.qa6";
    {
        TestSupport::PromptScript prompts;
        prompts.ExpectFiles("Save As", {saved.string()});
        MenuCommand(platform::ui::ID_FILE_SAVE_AS)->trigger();
    }
    const auto offered = [this] {
        std::vector<bool> enabled;
        for (const int id : {ProgramCommand::PasswordAdd, ProgramCommand::PasswordChange,
                             ProgramCommand::PasswordDelete}) {
            QAction* item = MenuCommand(id);
            if (item == nullptr) return std::vector<bool>{};
            emit qobject_cast<QMenu*>(item->parent())->aboutToShow();
            enabled.push_back(item->isEnabled());
        }
        return enabled;
    };
    EXPECT_EQ(offered(), (std::vector<bool>{true, false, false}));

    ASSERT_TRUE(Tax::ReturnPassword::Store(theDataManager, "Tiger7"));
    EXPECT_EQ(offered(), (std::vector<bool>{false, true, true}));

    // Delete asks for the password, removes it, says so and saves.
    ReturnFiles::PasswordPrompt previous = ReturnFiles::SetPasswordPrompt({});
    TestSupport::DialogScript dialogs;
    dialogs.Expect("CCheckPasswordDlg", platform::IDOK, [](platform::ui::Dialog& dialog) {
        PasswordsTest::Type(dialog, CCheckPasswordDlg::kPasswordEdit, "Tiger7");
    });
    {
        TestSupport::PromptScript prompts;
        prompts.Expect("Warning: This file is no longer password protected.", platform::IDOK);
        MenuCommand(ProgramCommand::PasswordDelete)->trigger();
        Pump();
    }
    ReturnFiles::SetPasswordPrompt(previous);
    EXPECT_EQ(offered(), (std::vector<bool>{true, false, false}));
    Tax::DesktopDataManager file;
    ASSERT_EQ(file.Open(saved.string(), Tax::OpenFlags::OpenReadWrite), 1);
    EXPECT_FALSE(file.KeyExists("AppPassword")) << "saved at once";
    file.Close(true);
}

// Print to PDF and Save Return As PDF open the print center saving the
// return as PDF: closing it prints nothing; its answer and the print
// dialog write the return's PDF, which does not mark the return for filing
// on paper; Print Return does.
TEST_F(ReturnFilesInProgram, SavingAsPdfDoesNotMarkPaperFilingAndPrintReturnDoes)
{
    StartReturn("Ray");
    CTaxModule* federal = theModuleManager.GetFederalModule();
    ASSERT_NE(federal, nullptr);
    for (const int id : {int(ProgramCommand::PrintToPdf), int(ProgramCommand::SaveReturnAsPdf)}) {
        SCOPED_TRACE(id);
        {
            TestSupport::DialogScript dialogs;
            dialogs.ExpectType<PrintCenterBrowserDlg>(platform::IDCANCEL, [](PrintCenterBrowserDlg& center) {
                const auto returnType = center.PageData().find("returnType");
                ASSERT_NE(returnType, center.PageData().end());
                EXPECT_EQ(returnType->second, "1");
            });
            Frame()->SendMessage(platform::ui::WM_COMMAND, id);
            Pump();
            EXPECT_EQ(dialogs.Pending(), 0u);
        }

        const fs::path folder = TestSupport::MakeTempDir("pdf");
        bool printerChoice = true;
        {
            TestSupport::DialogScript dialogs;
            PrintCenterTest::ExpectAnswerPosted(dialogs, {{"currentPage", "1"}, {"returnType", "1"}});
            const auto completed = TestSupport::AnswerModal<CTaxPrinterDlg>([&](CTaxPrinterDlg& dialog) {
                printerChoice = dialog.findChild<QAbstractButton*>("toPrinter")->isEnabled();
                dialog.findChild<QLineEdit*>("pdfPath")->setText(QString::fromStdString(folder.string() + "/"));
                dialog.accept();
            });
            Frame()->SendMessage(platform::ui::WM_COMMAND, id);
            Pump();
            ASSERT_TRUE(completed.Answered()) << "the print dialog of the PDF";
        }
        EXPECT_FALSE(printerChoice) << "PDF only";
        EXPECT_TRUE(fs::exists(folder / PrintCenter::GetDefaultPdfName(&theModuleManager, "Tax Return")));
        EXPECT_EQ(federal->GetNamedInt("EFN"), 0);
        EXPECT_EQ(federal->GetNamedInt("PiggyBackN"), 0);
    }

    // Print Return marks the return for filing on paper with its states as
    // the print center opens, even when it is closed without printing.
    {
        TestSupport::DialogScript dialogs;
        dialogs.ExpectType<PrintCenterBrowserDlg>(platform::IDCANCEL);
        Frame()->SendMessage(platform::ui::WM_COMMAND, ProgramCommand::PrintReturn);
        Pump();
        EXPECT_EQ(dialogs.Pending(), 0u);
    }
    EXPECT_EQ(federal->GetNamedInt("EFN"), 1);
    EXPECT_EQ(federal->GetNamedInt("PiggyBackN"), 1);
}

}  // namespace
