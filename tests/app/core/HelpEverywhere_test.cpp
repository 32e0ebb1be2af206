// Walks every help command and help link of the running program, offscreen
// on the real main window over the stand-in 1040 modules and the shipped
// help books: the Help menu's items, the help pane's links, the help links
// of the interview's pages, F2 in a form window and the line-item details'
// Help. Each must act (open the help center, a dialog, the answer center, a
// Learn More pop-up, a form, the user's browser) and none may say it is
// "not available yet".
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/core/CTaxApp.h"
#include "app/program/ProgramLearnMore.h"
#include "app/frame/CFormsSplitterView.h"
#include "app/frame/CTaxView.h"
#include "forms/details/CDetailsDlg.h"
#include "forms/edit/CMaskedEdit.h"
#include "forms/window/CFormWnd.h"
#include "forms/window/FormFieldEntry.h"
#include "foundation/strings/StrHelpers.h"
#include "help/center/CHelpBrowserWnd.h"
#include "help/center/CHelpDialog.h"
#include "help/center/HelpCenter.h"
#include "help/learnmore/CLearnMoreWnd.h"
#include "help/navpane/CHelpNavView.h"
#include "html/browser/CHelpCenterDlg.h"
#include "html/browser/CTaxBrowser.h"
#include "html/browser/CTaxBrowserDlg.h"
#include "html/renderer/CDebugScriptView.h"
#include "interview/pages/qrml/QRMLInterviewBrowser.h"
#include "platform/core/Prompt.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/DialogResponder.h"
#include "platform/ui/MenuResources.h"
#include "tests/app/core/InterviewProgram.h"
#include "tests/html/browser/BrowserTestSupport.h"
#include "tests/support/FakeServer.h"

namespace {

namespace fs = std::filesystem;

// Calls that belong to other work are not walked here, by name:
// - "prepfeature:" links open the preparer's reports, which come with the
//   reports;
// - the pane page's attachment commands (DoImport, WriteAttachmentToTmp,
//   ShowImage) import and show attached documents, which come with the
//   attachments;
// - the pane's Tools panel lists the Tax Calculator (a report): a tool,
//   not help, which comes with the reports.
const char* const kNotWalked[] = {"prepfeature:", "DoImport", "WriteAttachmentToTmp", "ShowImage",
                                  "tools:Tax Calculator"};

bool NotWalked(const std::string& link)
{
    for (const char* name : kNotWalked)
        if (StrContainsNoCase(link, name)) return true;
    return false;
}

// The user for the walk: answers every message (OK, or No where there is a
// choice) and closes every dialog, recording each; a message that says
// something is not available yet fails the step being walked.
class Walker : public platform::IPromptHandler, public platform::ui::DialogResponder {
public:
    Walker()
        : previousPrompts_(platform::SetPromptHandler(this)), previousDialogs_(platform::ui::SetDialogResponder(this))
    {
    }
    ~Walker() override
    {
        platform::SetPromptHandler(previousPrompts_);
        platform::ui::SetDialogResponder(previousDialogs_);
    }

    int MessageBox(const std::string& text, const std::string& /*caption*/, unsigned int style) override
    {
        ++answered;
        EXPECT_EQ(text.find("not available yet"), std::string::npos) << step << ": " << text;
        const unsigned int buttons = style & 0xF;
        return buttons == platform::MB_YESNO || buttons == platform::MB_YESNOCANCEL ? platform::IDNO : platform::IDOK;
    }
    std::vector<std::string> ChooseFiles(const platform::FileDialogRequest& /*request*/) override
    {
        ++answered;
        return {};
    }
    std::string ChooseFolder(const std::string& /*folder*/, const std::string& /*title*/) override
    {
        ++answered;
        return {};
    }
    bool ShellOpen(const std::string& target, const std::string& parameters) override
    {
        opened.push_back(target + " " + parameters);
        return true;
    }
    std::optional<int> Answer(platform::ui::Dialog& dialog) override
    {
        dialogs.push_back(dialog.DialogName());
        if (onDialog) onDialog(dialog);
        return platform::IDCANCEL;
    }

    std::string step;
    int answered = 0;
    std::vector<std::string> opened;
    std::vector<std::string> dialogs;
    std::function<void(platform::ui::Dialog&)> onDialog;

private:
    platform::IPromptHandler* previousPrompts_;
    platform::ui::DialogResponder* previousDialogs_;
};

class HelpEverywhere : public InterviewProgramTest::InterviewProgram {
protected:
    static void SetUpTestSuite() { BrowserTest::EnsureBrowserApplication(); }
    void BeforeStart() override
    {
        // The web site (the answer center, the redirect page) and the
        // secure connection test answer from this machine.
        server.SetFallback(TestSupport::FakeReply::Text("<html><head><title>Answers</title></head></html>"));
        for (const char* service : {"1", "38"}) app->WriteProfileString("SERVICEADDRESS", service, server.BaseUrl());
        // Program Topics reads the topic file of the help folder.
        fs::create_directories(program / "help");
        for (const char* page : {"Topics.htm", "Printing.htm", "ProgramTopics.dat"})
            fs::copy_file(fs::path(QUORIN_HELP_DIR) / page, program / "help" / page);
    }
    void SetUp() override
    {
        InterviewProgram::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        NewReturn();
    }
    void TearDown() override
    {
        CloseWhatOpened();
        InterviewProgram::TearDown();
    }

    // What a step left open goes, so the next step starts afresh.
    void CloseWhatOpened()
    {
        HelpCenter::Close();
        if (CHelpCenterDlg* answers = CHelpCenterDlg::Current()) answers->OnCloseRequest();
        delete Render::CHelpTopicWnd::Current();
        if (Interview() != nullptr)
            if (CLearnMoreWnd* popup = ProgramLearnMore::PopupOf(*Interview())) popup->hide();
        // A form a link opened: the interview again, as the user goes back.
        if (app->Views().IsFormsViewActive()) app->Views().SwitchView(TaxApp::ViewKind::Interview);
        Pump();
    }

    // Something a user sees came of the step.
    struct Seen {
        int answered = 0;
        std::size_t opened = 0;
        std::size_t dialogs = 0;
    };
    Seen Before() const { return {walker.answered, walker.opened.size(), walker.dialogs.size()}; }
    bool Acted(const Seen& before) const
    {
        const CLearnMoreWnd* popup = Interview() != nullptr ? ProgramLearnMore::PopupOf(*Interview()) : nullptr;
        return HelpCenter::IsOpen() || CHelpCenterDlg::Current() != nullptr || Render::CHelpTopicWnd::Current() != nullptr ||
               (popup != nullptr && popup->isVisible()) || app->Views().IsFormsViewActive() ||
               walker.answered > before.answered || walker.opened.size() > before.opened ||
               walker.dialogs.size() > before.dialogs;
    }
    // Waits for the step to act; the engine and the posted commands take a
    // moment, and a first forms view takes several on a busy machine.
    bool WaitUntilActed(const Seen& before) { return BrowserTest::WaitFor([&] { return Acted(before); }, 30000); }

    std::string Run(CTaxBrowser& browser, const std::string& script)
    {
        return BrowserTest::RunScript(browser, QString::fromStdString(script)).toString().toStdString();
    }
    bool WaitForPageOf(const std::string& question)
    {
        return BrowserTest::WaitFor(
            [&] {
                return Interview() != nullptr && Shown() == question &&
                       Run(*Interview()->PageHost().Browser(), "document.readyState") == "complete" &&
                       Run(*Interview()->PageHost().Browser(), "document.querySelector('#question-content') ? 1 : 0") ==
                           "1";
            },
            30000);
    }
    // The links of a page: their addresses as the page has them, in order.
    std::vector<std::string> LinksOf(CTaxBrowser& browser, const std::string& within)
    {
        const std::string joined = Run(browser, "Array.from(document.querySelectorAll('" + within +
                                                    " a[href]')).map(function(a){return a.getAttribute('href');})"
                                                    ".join('\\n')");
        std::vector<std::string> links;
        for (const std::string& link : StrSplit(joined, '\n'))
            if (!link.empty()) links.push_back(link);
        return links;
    }
    // Clicks the n-th link as the user does.
    void ClickLink(CTaxBrowser& browser, const std::string& within, std::size_t n)
    {
        Run(browser, "document.querySelectorAll('" + within + " a[href]')[" + std::to_string(n) + "].click(); ''");
    }

    TestSupport::FakeServer server;
    Walker walker;
};

TEST_F(HelpEverywhere, EveryItemOfTheHelpMenuActs)
{
    QMenu* help = nullptr;
    for (QAction* top : Frame()->menuBar()->actions())
        if (top->menu() != nullptr && top->text().remove('&') == "Help") help = top->menu();
    ASSERT_NE(help, nullptr);
    // The menu as the user opens it: items of types not installed go.
    std::vector<QAction*> items;
    std::function<void(QMenu&)> collect = [&](QMenu& menu) {
        emit menu.aboutToShow();
        for (QAction* action : menu.actions()) {
            if (action->isSeparator()) continue;
            if (action->menu() != nullptr)
                collect(*action->menu());
            else
                items.push_back(action);
        }
    };
    collect(*help);
    ASSERT_GE(items.size(), 12u);
    for (QAction* item : items) {
        walker.step = "Help > " + item->text().remove('&').toStdString();
        SCOPED_TRACE(walker.step);
        if (!item->isEnabled()) continue;
        const Seen before = Before();
        item->trigger();
        Pump();
        EXPECT_TRUE(WaitUntilActed(before)) << "nothing came of it";
        CloseWhatOpened();
    }
}

TEST_F(HelpEverywhere, EveryLinkOfTheHelpPaneActs)
{
    // The pane of the interview on screen, its page built for the question
    // on screen and loaded. A step may have the question shown again (the
    // Stock Assistant does), and the pane follows once the question's page
    // has loaded: a click on the outgoing pane page is lost with it.
    const auto pane = [&]() -> CTaxBrowser* {
        if (Interview() == nullptr) {
            app->Views().SwitchView(TaxApp::ViewKind::Interview);
            Pump();
        }
        CTaxView* interview = Interview();
        auto* view = interview != nullptr ? qobject_cast<CHelpNavView*>(interview->HelpPane()) : nullptr;
        if (view == nullptr) return nullptr;
        CTaxBrowser& browser = *view->Browser();
        const bool built = BrowserTest::WaitFor(
            [&] {
                return !interview->HelpPaneDue() && view->PageLoaded() &&
                       Run(browser, "document.getElementById('txtSearchInput') ? 1 : 0") == "1";
            },
            30000);
        return built ? &browser : nullptr;
    };
    ASSERT_NE(pane(), nullptr);
    const std::vector<std::string> links = LinksOf(*pane(), "#side_navigation");
    ASSERT_GE(links.size(), 6u);
    std::size_t walked = 0;
    for (std::size_t n = 0; n < links.size(); ++n) {
        // A panel's tab opens its panel, no help.
        if (links[n].starts_with("#") || NotWalked(links[n])) continue;
        walker.step = "the pane's link " + links[n];
        SCOPED_TRACE(walker.step);
        CTaxBrowser* browser = pane();
        ASSERT_NE(browser, nullptr);
        const Seen before = Before();
        ClickLink(*browser, "#side_navigation", n);
        EXPECT_TRUE(WaitUntilActed(before)) << "nothing came of it";
        CloseWhatOpened();
        ++walked;
    }
    EXPECT_GE(walked, 5u);
    // The answer search, typed and sent.
    walker.step = "the pane's answer search";
    CTaxBrowser* browser = pane();
    ASSERT_NE(browser, nullptr);
    const Seen before = Before();
    Run(*browser, "document.getElementById('txtSearchInput').value = 'wages';"
                 "document.getElementById('askBtn').click(); ''");
    EXPECT_TRUE(WaitUntilActed(before)) << "nothing came of the answer search";
}

// Every help link the interview's pages carry, on each question that has
// some, and a page's request for a help book's page.
TEST_F(HelpEverywhere, EveryHelpLinkOfTheInterviewsPagesActs)
{
    const char* const questions[] = {"FilingStatus", "DependentEntry", "W2Entry", "Interest", "Refund"};
    std::size_t walked = 0;
    for (const char* question : questions) {
        std::vector<std::string> links;
        {
            ASSERT_NE(Interview(), nullptr);
            Interview()->GoToQuestion("IV_USInterview", question, 1);
            Pump();
            ASSERT_TRUE(WaitForPageOf(AsciiUpper(std::string("IV_USInterview_") + question))) << question;
            links = LinksOf(*Interview()->PageHost().Browser(), "#question-content");
        }
        for (std::size_t n = 0; n < links.size(); ++n) {
            if (NotWalked(links[n])) continue;
            walker.step = std::string(question) + "'s link " + links[n];
            SCOPED_TRACE(walker.step);
            if (Interview() == nullptr) {
                // Back to the page the form was opened from.
                app->Views().GotoInterviewQuestion("IV_USInterview", question, 1);
                Pump();
            }
            ASSERT_NE(Interview(), nullptr);
            ASSERT_TRUE(WaitForPageOf(AsciiUpper(std::string("IV_USInterview_") + question)));
            const Seen before = Before();
            ClickLink(*Interview()->PageHost().Browser(), "#question-content", n);
            EXPECT_TRUE(WaitUntilActed(before)) << "nothing came of it";
            CloseWhatOpened();
            ++walked;
        }
        if (Interview() == nullptr) {
            app->Views().GotoInterviewQuestion("IV_USInterview", question, 1);
            Pump();
        }
    }
    EXPECT_GE(walked, 10u) << "the pages carry fewer help links than they do today";

    // A page asks for a page of a help book by its file and name.
    walker.step = "a page's help topic";
    std::string shownPage;
    walker.onDialog = [&](platform::ui::Dialog& dialog) {
        if (auto* browser = dynamic_cast<CTaxBrowserDlg*>(&dialog)) shownPage = browser->m_strHtml;
    };
    const Seen before = Before();
    ASSERT_NE(Interview(), nullptr);
    EXPECT_EQ(1, Interview()->OnPageNavigation("javascript:OnHelp('help_topic=x,'Program Help/accuracy.htm'')", false));
    Pump();
    EXPECT_TRUE(Acted(before));
    EXPECT_TRUE(StrContainsNoCase(shownPage, "accuracy")) << shownPage;
    walker.onDialog = nullptr;
}

// F2 in a form window and the line-item details' Help button.
TEST_F(HelpEverywhere, TheFormWindowsInstructionsAndTheDetailsHelpAct)
{
    ASSERT_TRUE(app->Views().OpenForm({"FEDERAL", "USDW2", 0, false}));
    Pump();
    ASSERT_TRUE(app->Views().IsFormsViewActive());
    auto* forms = dynamic_cast<CFormsSplitterView*>(app->Views().GetActiveView());
    CFormWnd* window = forms != nullptr ? forms->findChild<CFormWnd*>() : nullptr;
    ASSERT_NE(window, nullptr);
    auto* entry = dynamic_cast<FormFieldEntry*>(window->GetEntry());
    ASSERT_NE(entry, nullptr);
    walker.step = "F2 in the W-2's window";
    entry->PassCommand(CMaskedEdit::kFormInstructions);
    Pump();
    ASSERT_NE(HelpCenter::Dialog(), nullptr);
    EXPECT_EQ(HelpCenter::Dialog()->HelpWindow()->Book(), "FEDERAL INSTRUCTIONS");
    HelpCenter::Close();
    Pump();

    walker.step = "the details page's Help";
    bool helped = false;
    walker.onDialog = [&](platform::ui::Dialog& dialog) {
        auto* details = dynamic_cast<CDetailsBrowserDlg*>(&dialog);
        if (details == nullptr) return;
        CTaxBrowser& browser = *details->GetBrowser();
        ASSERT_TRUE(BrowserTest::WaitFor([&] { return Run(browser, "document.body && document.body.getAttribute('data-ready')") == "1"; }));
        Run(browser, "document.getElementById('btnHelp').click(); ''");
        helped = BrowserTest::WaitFor([&] { return HelpCenter::IsOpen(); });
        HelpCenter::Close();
    };
    entry->PassCommand(CMaskedEdit::kAddLineItemDetails);
    Pump();
    EXPECT_TRUE(helped);
    walker.onDialog = nullptr;
}

}  // namespace
