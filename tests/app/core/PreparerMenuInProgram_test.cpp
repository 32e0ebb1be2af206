// The Preparer menu of the preparer edition in the running program, over a
// practice of one preparer kept on this computer and a client return open:
// every item, chosen as the user chooses it, shows what it must (a tab of the
// client manager, a dialog, a page, a form or its message); none is silent.
// Edit Client Copy opens the return's own copy or, when the master form is
// missing and the user says so, the master forms on its page; Copy Master
// Data puts the stored master's values into the open client's copy.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/ProgramPreparerCommands.h"
#include "app/frame/CFormsSplitterView.h"
#include "clientmgr/master/CMasterFormPropSheet.h"
#include "clientmgr/view/CClientManager.h"
#include "foundation/constants/CommandIds.h"
#include "modules/access/FormLocator.h"
#include "modules/copypolicy/FormCopyPolicy.h"
#include "modules/host/CTaxModule.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/masterforms/MasterForms.h"
#include "platform/core/Prompt.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/DialogResponder.h"
#include "platform/ui/MenuResources.h"
#include "prepdata/masterforms/MasterFormStoreAdapter.h"
#include "prepdata/masterforms/MasterFormsFactory.h"
#include "prepdata/masterforms/MasterFormsMan.h"
#include "tests/app/core/InterviewProgram.h"
#include "tests/app/core/SeededPractice.h"
#include "tests/html/browser/BrowserTestSupport.h"
#include "tests/support/PromptScript.h"
#include "tests/support/TestEnvironment.h"

namespace {

using InterviewProgramTest::InterviewProgram;

std::string Plain(const QString& text)
{
    // The caption without its access character and its shown key.
    return QString(text).section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&')).toStdString();
}

// What the program showed while one item ran. Questions get the answer that
// changes least (No, then Cancel, then OK); dialogs are cancelled.
class Recorder : public platform::IPromptHandler, public platform::ui::DialogResponder {
public:
    Recorder() : previousPrompts_(platform::SetPromptHandler(this)), previousDialogs_(platform::ui::SetDialogResponder(this))
    {
        // Windows that are not the framework's dialogs.
        modalWatch_.setInterval(50);
        QObject::connect(&modalWatch_, &QTimer::timeout, [this] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                shown_.push_back(std::string("window ") + modal->metaObject()->className());
                if (auto* dialog = qobject_cast<QDialog*>(modal))
                    dialog->reject();
                else
                    modal->close();
            }
        });
        modalWatch_.start();
    }
    ~Recorder() override
    {
        platform::SetPromptHandler(previousPrompts_);
        platform::ui::SetDialogResponder(previousDialogs_);
    }
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    int MessageBox(const std::string& text, const std::string&, unsigned int style) override
    {
        shown_.push_back("message " + text);
        const std::vector<int> buttons = platform::MessageBoxButtons(style);
        for (int least : {platform::IDNO, platform::IDCANCEL, platform::IDOK})
            if (std::find(buttons.begin(), buttons.end(), least) != buttons.end()) return least;
        return buttons.empty() ? platform::IDOK : buttons.front();
    }
    std::vector<std::string> ChooseFiles(const platform::FileDialogRequest& request) override
    {
        shown_.push_back("file picker " + request.title);
        return {};
    }
    std::string ChooseFolder(const std::string&, const std::string& title) override
    {
        shown_.push_back("folder picker " + title);
        return {};
    }
    bool ShellOpen(const std::string& target, const std::string&) override
    {
        shown_.push_back("opened " + target);
        return true;
    }
    std::optional<int> Answer(platform::ui::Dialog& dialog) override
    {
        shown_.push_back("dialog " + dialog.DialogName() + " " + std::string(typeid(dialog).name()));
        return platform::IDCANCEL;
    }

    std::vector<std::string> Take()
    {
        std::vector<std::string> taken;
        taken.swap(shown_);
        return taken;
    }

private:
    platform::IPromptHandler* previousPrompts_;
    platform::ui::DialogResponder* previousDialogs_;
    QTimer modalWatch_;
    std::vector<std::string> shown_;
};

class PreparerMenuInProgram : public InterviewProgram {
protected:
    static void SetUpTestSuite() { BrowserTest::EnsureBrowserApplication(); }

    void BeforeStart() override
    {
        // The master forms one test stores are its own.
        ASSERT_EQ(SeededPracticeTest::SeedOwnPractice(*app, startTip), "");
        // Nothing leaves the machine: every service is a closed local port.
        for (int service = 0; service < 256; ++service)
            app->WriteProfileString("SERVICEADDRESS", std::to_string(service), "http://127.0.0.1:9");
        app->WriteProfileString("Settings", "WebSite", "127.0.0.1");
    }

    // The Preparer menu's item of that path below it ('&' left out), its
    // menus opened first as the user opens them.
    QAction* PreparerItem(const std::vector<std::string>& path)
    {
        QList<QAction*> actions = Frame()->menuBar()->actions();
        QAction* found = nullptr;
        std::vector<std::string> full = {"Preparer"};
        full.insert(full.end(), path.begin(), path.end());
        for (const std::string& caption : full) {
            found = nullptr;
            for (QAction* item : actions)
                if (Plain(item->text()) == caption) found = item;
            if (found == nullptr) return nullptr;
            if (QMenu* menu = found->menu()) {
                emit menu->aboutToShow();
                actions = menu->actions();
            }
        }
        return found;
    }

    // Every item of the Preparer menu the user can choose, by its path.
    std::vector<std::vector<std::string>> PreparerItems()
    {
        std::vector<std::vector<std::string>> items;
        for (QAction* top : Frame()->menuBar()->actions())
            if (Plain(top->text()) == "Preparer" && top->menu() != nullptr) Collect(*top->menu(), {}, items);
        return items;
    }
    static void Collect(QMenu& menu, const std::vector<std::string>& path, std::vector<std::vector<std::string>>& items)
    {
        emit menu.aboutToShow();
        for (QAction* item : menu.actions()) {
            if (item->isSeparator() || !item->isVisible()) continue;
            std::vector<std::string> at = path;
            at.push_back(Plain(item->text()));
            if (item->menu() != nullptr)
                Collect(*item->menu(), at, items);
            else
                items.push_back(at);
        }
    }

    CClientManager* Manager() const { return dynamic_cast<CClientManager*>(Frame()->GetActiveView()); }

    // The form the forms view shows, by its name; empty elsewhere.
    std::string ShownFormName() const
    {
        auto* forms = dynamic_cast<CFormsSplitterView*>(Frame()->GetActiveView());
        if (forms == nullptr) return {};
        const FormRec shown = forms->ShownForm();
        CTaxModule* module = theModuleManager.GetModuleAt(shown.moduleIndex);
        IFormManager* manager = module != nullptr ? module->GetFormManager() : nullptr;
        char name[64] = {};
        if (manager != nullptr) manager->GetFormName(name, sizeof name, shown.formId);
        return name;
    }

    // A client return open in the program, as File > New makes it.
    void OpenClient()
    {
        NewReturn();
        Enter("USWTPINFO", "TaxpayerFName", "Carl");
        Enter("USWTPINFO", "TaxpayerLName", "Client");
        ASSERT_NE(app->GetActiveDocument(), nullptr);
    }

    // The practice's master form stored with one amount, as the master forms
    // sheet stores it: the return's own copy set aside while it is edited.
    static void StoreMaster(const char* master, const char* field, const char* value)
    {
        const auto practice = Tax::CreateMasterFormsMan(2, "the test", false);
        ASSERT_NE(practice, nullptr);
        Tax::MasterFormStoreAdapter store(*practice);
        MasterForms forms(theModuleManager);
        ASSERT_EQ(forms.Load(store, master), 1);
        IFormManager* manager = theModuleManager.GetFederalModule()->GetFormManager();
        const std::uint16_t formId = manager->GetFormId(master);
        if (manager->GetFormCopyAt(formId, 1) == nullptr) {
            ASSERT_NE(AddNewFormCopy(&theModuleManager, manager, formId), nullptr);
        }
        FormLocator(&theModuleManager, master, 1, true).SetText(field, 0, value, true);
        ASSERT_EQ(forms.Save(store, master), 1);
        forms.Restore(master);
    }

    // The open return's copy of a worksheet, made when missing and worked
    // out, as the forms view shows it.
    static std::string Worksheet(const char* form, const char* field)
    {
        IFormManager* manager = theModuleManager.GetFederalModule()->GetFormManager();
        const std::uint16_t formId = manager->GetFormId(form);
        ICalcForm* copy = manager->GetFormCopyAt(formId, 1);
        if (copy == nullptr) copy = AddNewFormCopy(&theModuleManager, manager, formId);
        if (copy == nullptr) return "<no copy>";
        copy->Recalculate();
        return FormLocator(&theModuleManager, form, 1, true).GetText(field, 0).c_str();
    }

    std::unique_ptr<TestSupport::DialogScript> startTip;
};

// What an item must show: the client manager on a tab, or a text among what
// the program showed (a message's start, a dialog's class, an opened link).
struct Expected {
    std::vector<std::string> path;
    int tab = -1;
    std::string shown;
};

TEST_F(PreparerMenuInProgram, EveryItemOfThePreparerMenuShowsWhatItMust)
{
    OpenClient();
    const std::string missingCbf = "message The Master Charge by Form does not exist.";
    const std::string missingLetter = "message The Master Instruction Letter does not exist.";
    const std::string missingInvoice = "message The Master Billing Invoice does not exist.";
    const std::vector<Expected> table = {
        {{"Client Manager"}, CClientManager::kClients, ""},
        {{"Appointment Manager"}, CClientManager::kAppointments, ""},
        {{"Document Manager"}, CClientManager::kDocuments, ""},
        {{"Professional Reports"}, CClientManager::kReports, ""},
        {{"Charge by Form", "Edit Client Copy", "Federal"}, -1, missingCbf},
        {{"Charge by Form", "Edit Client Copy", "State", "Select state..."}, -1, "CAddStates"},
        {{"Charge by Form", "Copy Master Data to Currently-Open Client"}, -1, missingCbf},
        {{"Instruction Letter", "Edit Client Copy", "Federal"}, -1, missingLetter},
        {{"Instruction Letter", "Edit Client Copy", "State", "Select state..."}, -1, "CAddStates"},
        {{"Instruction Letter", "Copy Master Data to Currently-Open Client"}, -1, missingLetter},
        {{"Billing Invoice", "Edit Client Copy"}, -1, missingInvoice},
        {{"Billing Invoice", "Copy Master Data to Currently-Open Client"}, -1, missingInvoice},
        {{"Master Information", "Practice"}, -1, "MasterPrefsBrowserDlg"},
        {{"Master Information", "Preparers"}, -1, "MasterPrefsBrowserDlg"},
        {{"Master Information", "Client Status"}, -1, "MasterPrefsBrowserDlg"},
        {{"Master Information", "Security"}, -1, "MasterPrefsBrowserDlg"},
        {{"Master Information", "Directories"}, -1, "MasterPrefsBrowserDlg"},
        {{"Master Information", "General"}, -1, "MasterPrefsBrowserDlg"},
        {{"Master Form Data", "1040 - Individual"}, -1, "CMasterFormPropSheet"},
        {{"Edit My Preparer Information..."}, -1, "message Edit My Preparer Information is for a practice kept online"},
        {{"Preferences..."}, -1, "PrepPreferencesBrowserDlg"},
        {{"Print Reports", "Client Manager"}, -1, "CReportDlg"},
        {{"Print Reports", "Custom Reporting..."}, -1, "CClientListDlg"},
        {{"Print Reports", "Adjusted Gross Income"}, -1, "CReportDlg"},
        {{"Print Reports", "Average Client Fees"}, -1, "CReportDlg"},
        {{"Print Reports", "Billing", "Paid"}, -1, "CReportDlg"},
        {{"Print Reports", "Billing", "Unpaid"}, -1, "CReportDlg"},
        {{"Print Reports", "Billing", "All"}, -1, "CReportDlg"},
        {{"Print Reports", "Contact List"}, -1, "CReportDlg"},
        {{"Print Reports", "Practice Summary"}, -1, "CReportDlg"},
        {{"Print Reports", "Mailing List"}, -1, "CReportDlg"},
        {{"Print Reports", "Update Summary"},
         -1,
         "message This report will show a list of your clients whose refunds, amount owed, or Schedule K income"},
        {{"Print Reports", "Self Employment"}, -1, "CReportDlg"},
        {{"Print Reports", "2017 Federal Estimated Tax Payments"}, -1, "CReportDlg"},
        {{"Print Client Returns..."}, -1, "PrintCenterBrowserDlg"},
        {{"Print Labels", "Client Labels"}, -1, "PrintCenterBrowserDlg"},
        {{"Print Labels", "Preparer Labels"}, -1, "PrintCenterBrowserDlg"},
        {{"Print Labels", "Other Labels"}, -1, "PrintCenterBrowserDlg"},
        {{"Print Organizers"}, -1, "PrintCenterBrowserDlg"},
        {{"Print Consent Forms"}, -1, "PrintCenterBrowserDlg"},
        {{"Print Blank Forms"}, -1, "PrintCenterBrowserDlg"},
        // No client has an e-file ready: the program says so before its dialog.
        {{"Submit Client E-files"}, -1, "message Unable to locate any e-files that are ready to submit."},
        {{"Check Client E-file Statuses Online"}, -1, "opened "},
        {{"Check IRS Refund Statuses Online"}, -1, "opened "},
    };

    // The menu holds exactly the items of the table (the K-1 letter's are
    // grayed on a 1040 return and counted apart).
    std::vector<std::vector<std::string>> expectedPaths;
    for (const Expected& item : table) expectedPaths.push_back(item.path);
    std::vector<std::vector<std::string>> found = PreparerItems();
    const std::vector<std::string> k1Edit = {"Beneficiary / Partner / Shareholder Letter", "Edit Client Copy"};
    const std::vector<std::string> k1Copy = {"Beneficiary / Partner / Shareholder Letter",
                                             "Copy Master Data to Currently-Open Client"};
    for (const auto& k1 : {k1Edit, k1Copy}) {
        QAction* item = PreparerItem(k1);
        ASSERT_NE(item, nullptr);
        EXPECT_FALSE(item->isEnabled()) << "a 1040 return has no K-1 letter";
        found.erase(std::remove(found.begin(), found.end(), k1), found.end());
    }
    std::sort(expectedPaths.begin(), expectedPaths.end());
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, expectedPaths);

    for (const Expected& expected : table) {
        std::string name;
        for (const std::string& part : expected.path) name += " > " + part;
        SCOPED_TRACE(name);
        // Each item from the client's return in the interview.
        if (Manager() != nullptr) app->History().ReturnToInterview();
        Pump();
        Recorder recorder;
        QAction* item = PreparerItem(expected.path);
        ASSERT_NE(item, nullptr);
        ASSERT_TRUE(item->isEnabled());
        item->trigger();
        // Some windows come a while after the item (the client list report
        // waits for the list worker's texts, then shows on a queued call):
        // wait for what the item must show, the bound only a guard against
        // an item that shows nothing.
        std::vector<std::string> shown;
        const auto arrived = [&] {
            const std::vector<std::string> more = recorder.Take();
            shown.insert(shown.end(), more.begin(), more.end());
            if (expected.tab >= 0) return Manager() != nullptr && Manager()->GetSubView() == expected.tab;
            return std::any_of(shown.begin(), shown.end(),
                               [&](const std::string& line) { return line.find(expected.shown) != std::string::npos; });
        };
        static_cast<void>(QTest::qWaitFor(arrived, 20000));  // the checks below say what was missing
        for (int i = 0; i < 10; ++i) Pump();
        const std::vector<std::string> rest = recorder.Take();
        shown.insert(shown.end(), rest.begin(), rest.end());
        std::string all;
        for (const std::string& line : shown) all += line + "\n";
        if (expected.tab >= 0) {
            ASSERT_NE(Manager(), nullptr) << all;
            EXPECT_EQ(Manager()->GetSubView(), expected.tab) << all;
        } else {
            EXPECT_TRUE(std::any_of(shown.begin(), shown.end(),
                                    [&](const std::string& line) { return line.find(expected.shown) != std::string::npos; }))
                << "expected " << expected.shown << "; shown:\n" << all;
        }
    }
}

// Edit Client Copy of each federal client copy: without its master form the
// question, No opens the return's own worksheet and Yes the master forms on
// the command's page; with the master form stored the worksheet opens without
// a question.
TEST_F(PreparerMenuInProgram, EditClientCopyOpensTheClientsWorksheetOrTheMissingMaster)
{
    OpenClient();
    struct Case {
        std::vector<std::string> path;
        const char* master;
        const char* field;
        const char* question;
        const char* worksheet;
        int page;
    };
    const Case cases[] = {
        {{"Charge by Form", "Edit Client Copy", "Federal"}, "USWPREPMASTERCBF", "FeeReturn",
         "The Master Charge by Form does not exist.\n\nThe Charge by Form feature can be used if you are billing your "
         "clients on a 'per form' basis. And, the Master Charge by Form information will transfer into any new or "
         "imported returns.\n\nDo you wish to edit the Master Charge by Form now?",
         "USWPREPBYFORM", 0},
        {{"Instruction Letter", "Edit Client Copy", "Federal"}, "USWPREPMASTERLET", "Body",
         "The Master Instruction Letter does not exist.\n\nThe Master Instruction Letter feature can be used to "
         "generate a letter for your clients, complete with filing instructions. And, the Master Instruction Letter "
         "will transfer into any new or imported returns.\n\nDo you wish to edit the Master Instruction Letter now?",
         "USWPREPCLTR", 2},
        {{"Billing Invoice", "Edit Client Copy"}, "USWPREPMASTERINV", "Terms",
         "The Master Billing Invoice does not exist.\n\nThe Master Billing Invoice feature can be used to print an "
         "invoice for your client. And, the Master Billing Invoice will transfer into any new or imported "
         "returns.\n\nDo you wish to edit the Master Billing Invoice now?",
         "USWPREPBINV", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.worksheet);
        // No: the client's own worksheet.
        {
            app->History().ReturnToInterview();
            Pump();
            TestSupport::PromptScript prompts;
            prompts.Expect(c.question, platform::IDNO);
            QAction* item = PreparerItem(c.path);
            ASSERT_NE(item, nullptr);
            item->trigger();
            Pump();
            EXPECT_EQ(prompts.Pending(), 0u);
            EXPECT_EQ(ShownFormName(), c.worksheet);
        }
        // Yes: the master forms of the 1040 on the command's page (the
        // return kept as it is, with nothing to save).
        {
            app->SetModified(false);
            TestSupport::PromptScript prompts;
            prompts.Expect(c.question, platform::IDYES);
            TestSupport::DialogScript dialogs;
            int page = -1;
            dialogs.ExpectType<MasterPrefs::CMasterFormPropSheet>(platform::IDCANCEL,
                                                                  [&](MasterPrefs::CMasterFormPropSheet& sheet) {
                                                                      sheet.show();
                                                                      Pump();
                                                                      page = sheet.ActivePage();
                                                                  });
            PreparerItem(c.path)->trigger();
            for (int i = 0; i < 10 && dialogs.Pending() > 0; ++i) Pump();
            EXPECT_EQ(dialogs.Pending(), 0u);
            EXPECT_EQ(page, c.page);
        }
        // The master stored: the worksheet at once.
        StoreMaster(c.master, c.field, c.page == 0 ? "75" : "From the master");
        app->History().ReturnToInterview();
        Pump();
        TestSupport::PromptScript none;
        PreparerItem(c.path)->trigger();
        Pump();
        EXPECT_EQ(ShownFormName(), c.worksheet);
        EXPECT_TRUE(none.Prompts().empty());
    }
}

// Copy Master Data to Currently-Open Client: confirmed, the stored master's
// values replace what the client's worksheet held, and the return is marked
// changed; refused, nothing changes; without a stored master the question
// offers the master forms instead and No leaves the worksheet alone.
TEST_F(PreparerMenuInProgram, CopyMasterDataPutsTheStoredMasterIntoTheOpenClientsWorksheet)
{
    OpenClient();
    const std::vector<std::string> copyCbf = {"Charge by Form", "Copy Master Data to Currently-Open Client"};
    // The client's own fee, typed over the module's.
    ASSERT_NE(Worksheet("USWPREPBYFORM", "FeeReturn"), "<no copy>");
    FormLocator(&theModuleManager, "USWPREPBYFORM", 1, true).SetText("FeeReturn", 0, "50", true);
    const std::string own = Worksheet("USWPREPBYFORM", "FeeReturn");
    {
        TestSupport::PromptScript prompts;
        prompts.Expect("The Master Charge by Form does not exist.", platform::IDNO);
        PreparerItem(copyCbf)->trigger();
        Pump();
        EXPECT_EQ(prompts.Pending(), 0u);
        EXPECT_EQ(Worksheet("USWPREPBYFORM", "FeeReturn"), own);
    }

    StoreMaster("USWPREPMASTERCBF", "FeeReturn", "120");
    const std::string confirmation =
        "You are about to transfer data from the Master Charge by Form to the currently open client's Charge by "
        "Form.\n\nThis process will alter the currently open client's Charge by Form.\n\nDo you wish to continue?";
    {
        TestSupport::PromptScript prompts;
        prompts.Expect(confirmation, platform::IDNO);
        PreparerItem(copyCbf)->trigger();
        Pump();
        EXPECT_EQ(prompts.Pending(), 0u);
        EXPECT_EQ(Worksheet("USWPREPBYFORM", "FeeReturn"), own);
    }
    app->GetActiveDocument()->SetModifiedFlag(false);
    {
        TestSupport::PromptScript prompts;
        prompts.Expect(confirmation, platform::IDYES);
        prompts.Expect("Master Charge by Form data successfully transferred into the currently open client's Charge "
                       "by Form.",
                       platform::IDOK);
        PreparerItem(copyCbf)->trigger();
        Pump();
        EXPECT_EQ(prompts.Pending(), 0u);
    }
    const std::string copied = Worksheet("USWPREPBYFORM", "FeeReturn");
    EXPECT_NE(copied, own);
    EXPECT_NE(copied.find("120"), std::string::npos) << copied;
    EXPECT_TRUE(app->GetActiveDocument()->IsModified());

    // The letter's texts name the letter, and "to" where the charge by form
    // says "into".
    StoreMaster("USWPREPMASTERLET", "Body", "See you next year.");
    {
        TestSupport::PromptScript prompts;
        prompts.Expect("You are about to transfer data from the Master Instruction Letter to the currently open "
                       "client's Instruction Letter.",
                       platform::IDYES);
        prompts.Expect("Master Instruction Letter data successfully transferred to the currently open client's "
                       "Instruction Letter.",
                       platform::IDOK);
        PreparerItem({"Instruction Letter", "Copy Master Data to Currently-Open Client"})->trigger();
        Pump();
        EXPECT_EQ(prompts.Pending(), 0u);
    }
    EXPECT_EQ(Worksheet("USWPREPCLTR", "Body"), "See you next year.");
}

// The K-1 letter's question names the return type's readers, and only Edit
// Client Copy stays silent where the type has no K-1 letter.
TEST(PreparerK1LetterQuestion, NamesTheReadersOfTheReturnType)
{
    const std::string partner =
        "The Master Partner Letter does not exist.\n\nThe Master Partner Letter feature can be used to generate a "
        "letter for the client's partners. And, the Master Partner Letter will transfer into any new returns.\n\nDo "
        "you wish to edit the Master Partner Letter now?";
    const std::string shareholder =
        "The Master Shareholder Letter does not exist.\n\nThe Master Shareholder Letter feature can be used to "
        "generate a letter for the client's shareholders. And, the Master Shareholder Letter will transfer into any "
        "new returns.\n\nDo you wish to edit the Master Shareholder Letter now?";
    const std::string beneficiary =
        "The Master Beneficiary Letter does not exist.\n\nThe Master Beneficiary Letter feature can be used to "
        "generate a letter for the client's beneficiaries. And, the Master Beneficiary Letter will transfer into any "
        "new returns.\n\nDo you wish to edit the Master Beneficiary Letter now?";
    const std::string copyingOn1040 =
        "The Master Shareholder Letter does not exist.\n\nThe Master Shareholder Letter feature can be used to "
        "generate a letter for your client's shareholders. And, the Master Shareholder Letter will transfer into any "
        "new returns.\n\nDo you wish to edit the Master Shareholder Letter now?";
    struct Case {
        platform::ui::CommandId id;
        int returnType;
        std::string question;
    };
    const Case cases[] = {
        {ProgramCommand::K1LetterClientCopy, CTaxApp::k1065, partner},
        {ProgramCommand::K1LetterClientCopy, CTaxApp::k1120S, shareholder},
        {ProgramCommand::K1LetterClientCopy, CTaxApp::k1041, beneficiary},
        {ProgramCommand::K1LetterClientCopy, CTaxApp::k1040, ""},
        {ProgramCommand::K1LetterClientCopy, CTaxApp::k1120, ""},
        {ProgramCommand::CopyMasterK1Letter, CTaxApp::k1040, copyingOn1040},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProgramPreparerCommands::MissingMasterQuestion(c.id, c.returnType, c.id == ProgramCommand::CopyMasterK1Letter),
                  c.question)
            << c.id << " on type " << c.returnType;
    // Copying on a partnership: "your client's partners".
    EXPECT_NE(ProgramPreparerCommands::MissingMasterQuestion(ProgramCommand::CopyMasterK1Letter, CTaxApp::k1065, true)
                  .find("a letter for your client's partners."),
              std::string::npos);
}

}  // namespace
