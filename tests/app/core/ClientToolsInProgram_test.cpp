// The client manager's tools in the running program of the preparer
// edition, over a practice kept on this computer: Tools > Copy Master Form
// Data to Client(s) puts the practice's master letter into the two clients
// chosen and leaves the third alone; the client list's Print shows the
// Client Manager report, whose Print writes a PDF.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "clientmgr/tools/CopyMasterData.h"
#include "clientmgr/tools/ui/CopyMasterDataBrowserDlg.h"
#include "clientmgr/view/CClientManager.h"
#include "clientmgr/view/ClientListModel.h"
#include "foundation/constants/CommandIds.h"
#include "foundation/strings/PercentCoding.h"
#include "modules/interface/ICalcField.h"
#include "modules/masterforms/MasterForms.h"
#include "platform/ui/MenuResources.h"
#include "prepdata/masterforms/MasterFormStoreAdapter.h"
#include "prepdata/masterforms/MasterFormsFactory.h"
#include "print/view/CTaxPrinterDlg.h"
#include "reports/ui/CReportDlg.h"
#include "tests/app/core/InterviewProgram.h"
#include "tests/app/core/SeededPractice.h"
#include "tests/support/DialogScript.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/PdfTools.h"
#include "tests/support/PromptScript.h"
#include "tests/support/QtApp.h"
#include "tests/support/TestEnvironment.h"

namespace {

namespace fs = std::filesystem;
using InterviewProgramTest::InterviewProgram;

// Drives two client tools from menu command to result, over a practice seeded from this JSON. Each
// test first makes its clients by saving new returns, because the tools work on the list those
// saves fill. The copy test changes the practice's master letter, answers the tool's dialog, and
// reopens the returns to read their letters. The report test waits for the client list, then
// follows the report into the print dialog and on to a PDF. Scripts for dialogs and prompts are
// set up before the command that opens them. The Body text here is the letter that clients hold
// until a copy replaces it.
constexpr const char* kPractice = R"({
  "preparers": [{"FullName": "Ann B. Preparer", "current": true, "Efin": "111111"}],
  "masterForms": {"USWPREPMASTERLET": {"Body": "Thank you for your business."}}
})";

class ClientToolsInProgram : public InterviewProgram {
protected:
    static void SetUpTestSuite() { TestSupport::EnsureQtApplication(); }

    void BeforeStart() override
    {
        ASSERT_EQ(SeededPracticeTest::SeedBeforeStart(*app, kPractice, true), "");
        startTip = SeededPracticeTest::CancelStartTip();
        app->WriteProfileInt("SETTINGS", "CHECKFORUPDATES", 0);
    }

    // Gives null when the main window is not a QMainWindow, so the caller checks the result before
    // it triggers the action.
    QAction* MenuCommand(int id)
    {
        auto* frame = dynamic_cast<QMainWindow*>(app->GetMainWnd());
        return frame != nullptr ? platform::ui::MenuResources::FindCommand(*frame->menuBar(), id) : nullptr;
    }

    // File > New, the taxpayer's names, File > Save As: a new client.
    fs::path SaveClient(const char* first, const char* last)
    {
        NewReturn();
        Enter("USWTPINFO", "TaxpayerFName", first);
        Enter("USWTPINFO", "TaxpayerLName", last);
        // The last name becomes the file name, so each client of a test needs a different one:
        // Adams is saved as Adams.qa6.
        const fs::path saved = returns / (std::string(last) + ".qa6");
        TestSupport::PromptScript prompts;
        prompts.ExpectFiles("", {saved.string()});
        Frame()->SendMessage(platform::ui::WM_COMMAND, platform::ui::ID_FILE_SAVE_AS);
        Pump();
        return saved;
    }

    // The practice edits its master letter (on the open return, which keeps
    // its own copy).
    void SetMasterLetter(const char* body)
    {
        std::unique_ptr<Tax::MasterFormsMan> practice = Tax::CreateMasterFormsMan(2, "ClientToolsInProgram", false);
        ASSERT_NE(practice, nullptr);
        Tax::MasterFormStoreAdapter store(*practice);
        MasterForms master(theModuleManager);
        // Load brings the practice's form into the open return, where the Body is edited; Save
        // then writes it to the store, and Restore gives the return its own form back. Restoring
        // before the save would lose the edit.
        ASSERT_EQ(1, master.Load(store, "USWPREPMASTERLET"));
        FormLocator(&theModuleManager, "USWPREPMASTERLET", 1, true).SetText("Body", 0, body);
        ASSERT_EQ(1, master.Save(store, "USWPREPMASTERLET"));
        ASSERT_EQ(1, master.Restore("USWPREPMASTERLET"));
        // The edit was meant for the practice and not for this return, so the return must not
        // count as changed when the next one is opened.
        app->SetModified(false);
    }

    // The master letter a saved client return holds.
    std::string LetterOf(const fs::path& client)
    {
        // The texts in parentheses stand in for a letter, so a failed comparison shows which step
        // came up short.
        if (app->OpenDocumentFile(client.string()) == nullptr) return "(not opened)";
        Pump();
        ICalcField* body = FormLocator(&theModuleManager, "USWPREPMASTERLET", 1, false).GetField("Body", 0);
        if (body == nullptr) return "(no letter)";
        // One byte more than the text leaves room for the closing NUL, and the resize below cuts
        // it off again: "See you next year." has 18 characters and gets a buffer of 19.
        std::string text(static_cast<std::size_t>(body->GetTextLength()) + 1, '\0');
        body->GetText(text.data(), static_cast<std::uint32_t>(text.size()));
        text.resize(text.find('\0'));
        return text;
    }

    // GoogleTest builds a new fixture for each test, so each test saves into a folder of its own.
    fs::path returns = TestSupport::MakeTempDir("returns");
    std::unique_ptr<TestSupport::DialogScript> startTip;
};

TEST_F(ClientToolsInProgram, CopyMasterFormDataPutsTheMasterLetterIntoTheTwoChosenClients)
{
    const fs::path adams = SaveClient("Amy", "Adams");
    const fs::path baker = SaveClient("Bo", "Baker");
    const fs::path clark = SaveClient("Cy", "Clark");
    // Shows that the seeded letter is there before the copy. It also makes Adams the open return,
    // on which SetMasterLetter then works.
    ASSERT_EQ(LetterOf(adams), "Thank you for your business.");
    SetMasterLetter("See you next year.");

    QAction* copy = MenuCommand(ProgramCommand::CopyMasterFormData);
    ASSERT_NE(copy, nullptr) << "Tools > Copy Master Form Data to Client(s)";
    TestSupport::PromptScript prompts;
    prompts.Expect(ClientMgr::kCopyMasterSucceededText, platform::IDOK);
    TestSupport::DialogScript dialogs;
    dialogs.ExpectType<ClientMgr::CopyMasterDataBrowserDlg>(
        platform::IDOK, [&](ClientMgr::CopyMasterDataBrowserDlg& dialog) {
            // Amy Adams and Cy Clark ticked (their boxes post their files
            // URI-encoded), then only the instruction letter: the page has
            // asked its question by then.
            std::map<std::string, std::string> posted = {{ClientMgr::kCopyInstructionLetter, "on"}};
            // Baker is in this list too but is left out of the post, which is what the last check
            // of the test relies on.
            for (const Tax::ClientRec& client : dialog.Data().Clients()) {
                const std::string name = client.getClientDisplayName(true);
                if (name == "Amy Adams" || name == "Cy Clark")
                    posted[Tax::PercentEncode(client.getFileName())] = name;
            }
            dialog.OnPost({posted.begin(), posted.end()});
            EXPECT_EQ(dialog.LastRefusal(), "");
        });
    copy->trigger();
    Pump();
    // Both scripts must be used up: the dialog was opened, and the message of success was shown.
    EXPECT_EQ(dialogs.Pending(), 0u);
    EXPECT_EQ(prompts.Pending(), 0u);

    EXPECT_EQ(LetterOf(adams), "See you next year.");
    EXPECT_EQ(LetterOf(clark), "See you next year.");
    EXPECT_EQ(LetterOf(baker), "Thank you for your business.") << "a client not chosen keeps its letter";
}

TEST_F(ClientToolsInProgram, TheClientListReportPrintsToPdf)
{
    SaveClient("Amy", "Adams");
    // The ampersand and the spaces are there for the escaping check on the report's page.
    SaveClient("Bo", "Baker & Sons");
    Frame()->SendMessage(platform::ui::WM_COMMAND, ProgramCommand::ClientManager);
    Pump();
    auto* manager = dynamic_cast<CClientManager*>(Frame()->GetActiveView());
    ASSERT_NE(manager, nullptr);
    // The rows may arrive after the view is shown, so this waits up to about two seconds for both
    // clients.
    for (int i = 0; i < 200 && manager->Model()->rowCount() < 2; ++i) QTest::qWait(10);
    ASSERT_GE(manager->Model()->rowCount(), 2);

    const fs::path pdf = TestSupport::MakeTempDir("printed") / "clients.pdf";
    std::string shown;
    // Set up ahead of the report, because the print dialog opens while the report's OnOK is still
    // running. The path is captured by value, so the answer keeps its own copy.
    auto printer = TestSupport::AnswerModal<CTaxPrinterDlg>([pdf](CTaxPrinterDlg& dialog) {
        if (auto* toPdf = dialog.findChild<QAbstractButton*>("toPdf")) toPdf->setChecked(true);
        dialog.findChild<QLineEdit*>("pdfPath")->setText(QString::fromStdString(pdf.string()));
        dialog.accept();
    });
    // The report dialog goes through the framework's dialogs: its page is
    // written, then its Print is pressed.
    bool reported = false;
    TestSupport::DialogScript dialogs;
    // The script closes the report with Cancel; the printing has been done by the OnOK call
    // inside.
    dialogs.ExpectType<Reports::CReportDlg>(platform::IDCANCEL, [&](Reports::CReportDlg& dialog) {
        // Called by hand so that the page is written before its text is read.
        dialog.OnInitDialog();
        shown = dialog.PageText();
        dialog.OnOK();
        // Set last, so the wait below ends only after OnOK has returned.
        reported = true;
    });
    Frame()->SendMessage(platform::ui::WM_COMMAND, ProgramCommand::ClientReportClientManager);
    for (int i = 0; i < 200 && !reported; ++i) QTest::qWait(10);
    ASSERT_TRUE(reported) << "the Client Manager report opened";
    EXPECT_NE(shown.find("<TITLE>Client Manager</TITLE>"), std::string::npos);
    EXPECT_NE(shown.find("Baker&nbsp;&amp;&nbsp;Sons"), std::string::npos) << "cells escaped";
    EXPECT_TRUE(printer.Answered());
    // Has to stop the test when there is no file, as file_size throws for a missing path.
    ASSERT_TRUE(fs::exists(pdf));
    EXPECT_GT(fs::file_size(pdf), 0u);
}

}  // namespace
