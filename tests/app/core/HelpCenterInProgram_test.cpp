// The help center from the real main window, offscreen, over the help books
// built for the stand-in 1040 modules: Help > Search runs the help search
// and opens the chosen page with its words marked; F1 opens the program
// help, its contents lead to the instructions and Back returns; the index
// types ahead and opens the topic chosen.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QListWidget>
#include <QLineEdit>
#include <QMenuBar>
#include <QTest>
#include <algorithm>
#include <functional>
#include <string>

#include "foundation/constants/CommandIds.h"
#include "foundation/constants/WindowMessages.h"
#include "foundation/strings/StrHelpers.h"
#include "help/center/CHelpBrowserWnd.h"
#include "help/center/CHelpDialog.h"
#include "help/center/HelpCenter.h"
#include "help/search/CHelpIndexDlg.h"
#include "help/search/CHelpSearchDlg.h"
#include "help/search/CSearchEdit.h"
#include "html/browser/CHelpCenterDlg.h"
#include "html/browser/CTaxBrowser.h"
#include "html/renderer/CHTMLWnd.h"
#include "platform/ui/MenuResources.h"
#include "reports/ui/CReportDlg.h"
#include "reports/ui/CReportView.h"
#include "tests/app/core/InterviewProgram.h"
#include "tests/html/browser/BrowserTestSupport.h"
#include "tests/support/DialogScript.h"
#include "tests/support/PromptScript.h"
#include "view/controls/CDIBButton.h"

namespace {

class HelpCenterInProgram : public InterviewProgramTest::InterviewProgram {
protected:
    static void SetUpTestSuite() { BrowserTest::EnsureBrowserApplication(); }
    void SetUp() override
    {
        InterviewProgram::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        NewReturn();
    }
    void TearDown() override
    {
        HelpCenter::Close();
        if (CHelpCenterDlg* answers = CHelpCenterDlg::Current()) answers->OnCloseRequest();
        Pump();
        InterviewProgram::TearDown();
    }
    void Choose(platform::ui::CommandId id)
    {
        QAction* item = platform::ui::MenuResources::FindCommand(*Frame()->menuBar(), id);
        ASSERT_NE(item, nullptr) << "menu item " << id;
        item->trigger();
        Pump();
    }
    // A key pressed where the main window's keyboard focus is.
    void PressKey(Qt::Key key)
    {
        Frame()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Frame()));
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus != nullptr ? focus : Frame(), key);
        Pump();
    }
    // The help center's browser shows a page holding `words`.
    static bool Shows(CHelpDialog& center, const std::string& words)
    {
        CTaxBrowser& browser = *center.HelpWindow()->Browser();
        return BrowserTest::WaitFor([&] {
            const std::string text =
                BrowserTest::RunScript(browser, "document.body ? document.body.innerText : ''").toString().toStdString();
            return text.find(words) != std::string::npos;
        });
    }
    // F1, then the contents' IRS Form Instructions.
    void OpenInstructions()
    {
        Choose(ProgramCommand::ProgramHelp);
        ASSERT_NE(HelpCenter::Dialog(), nullptr);
        ClickContents(*HelpCenter::Dialog(), "IRS Form Instructions");
        Pump();
        EXPECT_EQ(HelpCenter::Dialog()->HelpWindow()->Book(), "FEDERAL INSTRUCTIONS");
    }
    // A link of the contents pane, clicked as the user does.
    static void ClickContents(CHelpDialog& center, const std::string& href)
    {
        for (Render::CHTMLUrlWnd* link : center.ContentsPane()->LinkWindows()) {
            if (link->Url() != href) continue;
            center.ContentsPane()->FollowLink(href);
            return;
        }
        ADD_FAILURE() << "no contents link " << href;
    }
};

TEST_F(HelpCenterInProgram, HelpSearchRunsTheHelpSearchAndOpensTheChosenPageWithItsWordsMarked)
{
    TestSupport::DialogScript dialogs;
    std::vector<std::string> results;
    dialogs.ExpectType<CHelpSearchDlg>(platform::IDOK, [&](CHelpSearchDlg& search) {
        auto* phrase = search.findChild<CSearchEdit*>("phrase");
        auto* list = search.findChild<QListWidget*>("results");
        ASSERT_NE(phrase, nullptr);
        ASSERT_NE(list, nullptr);
        QTest::keyClicks(phrase, "withholding");
        QTest::keyClick(phrase, Qt::Key_Return);
        for (int i = 0; i < list->count(); ++i) results.push_back(list->item(i)->text().toStdString());
        const auto chosen = std::find(results.begin(), results.end(), "Federal Instructions - Withholding");
        ASSERT_NE(chosen, results.end());
        list->setCurrentRow(static_cast<int>(chosen - results.begin()));
    });
    Choose(ProgramCommand::HelpSearch);
    EXPECT_EQ(dialogs.Pending(), 0u) << "Help > Search did not run the help search";
    EXPECT_EQ(CHelpCenterDlg::Current(), nullptr) << "Help > Search opened the answer center";

    CHelpDialog* center = HelpCenter::Dialog();
    ASSERT_NE(center, nullptr);
    EXPECT_TRUE(center->isVisible());
    // The topic's page is the glossary, at the term.
    EXPECT_EQ(center->windowTitle().toStdString(), "Help Center - Tax Glossary");
    EXPECT_EQ(center->HelpWindow()->Book(), "FEDERAL INSTRUCTIONS");
    EXPECT_EQ(center->HelpWindow()->CurrentPage(), "GLOSSARY.HTM");
    // The searched words are marked in the page shown.
    EXPECT_NE(AsciiLower(center->HelpWindow()->PageText()).find("\"#ff0000\">withholding</font>"), std::string::npos)
        << center->HelpWindow()->PageText();
    EXPECT_TRUE(Shows(*center, "Withholding"));

    // The next search starts where this one ended.
    dialogs.ExpectType<CHelpSearchDlg>(platform::IDCANCEL, [&](CHelpSearchDlg& search) {
        EXPECT_EQ(search.findChild<CSearchEdit*>("phrase")->text().toStdString(), "withholding");
        EXPECT_EQ(search.findChild<QListWidget*>("results")->count(), static_cast<int>(results.size()));
    });
    QTest::mouseClick(center->Button(CHelpDialog::kSearchId), Qt::LeftButton);
    Pump();
    EXPECT_EQ(dialogs.Pending(), 0u);
}

// F1 on the interview's first question opens the program help at the
// step's topic; the contents list the entry points with the return's
// states; IRS Form Instructions shows the 1040 instructions; a link of the
// page opens its page; Back and Forward walk the pages shown.
TEST_F(HelpCenterInProgram, F1OpensTheProgramHelpAndTheContentsAndBackWalkThePages)
{
    PressKey(Qt::Key_F1);
    CHelpDialog* center = HelpCenter::Dialog();
    ASSERT_NE(center, nullptr) << "F1 opened no help center";
    EXPECT_EQ(center->windowTitle().toStdString(), "Help Center - Program Help");
    EXPECT_EQ(center->HelpWindow()->Book(), "PROGRAM HELP");
    EXPECT_EQ(center->HelpWindow()->CurrentPage(), "VIEWS.HTM") << "the first step's topic";
    EXPECT_TRUE(Shows(*center, "Basic Information"));

    std::vector<std::string> entries;
    for (Render::CHTMLUrlWnd* link : center->ContentsPane()->LinkWindows()) entries.push_back(link->Url());
    EXPECT_EQ(entries, (std::vector<std::string>{"IRS Form Instructions", "IRS Publications", "Brightpath Guidance",
                                                 "federal instructions/glossary",
                                                 "federal instructions/englishtospanishglossary", "Contact Us",
                                                 "System Information", "CA Instructions", "FL Instructions",
                                                 "NY Instructions"}))
        << "one entry per loaded state";
    EXPECT_FALSE(center->Button(CHelpDialog::kBackId)->isEnabled());

    ClickContents(*center, "IRS Form Instructions");
    Pump();
    EXPECT_EQ(center->windowTitle().toStdString(), "Help Center - IRS Form Instructions");
    EXPECT_EQ(center->HelpWindow()->Book(), "FEDERAL INSTRUCTIONS");
    EXPECT_EQ(center->HelpWindow()->CurrentPage(), "I1040.HTM");
    EXPECT_TRUE(Shows(*center, "1040"));
    EXPECT_TRUE(center->Button(CHelpDialog::kBackId)->isEnabled());

    // The page's own link, clicked in the browser: a page of the same book.
    CTaxBrowser& browser = *center->HelpWindow()->Browser();
    BrowserTest::RunScript(browser, "document.querySelector('a[href]').click(); ''");
    EXPECT_TRUE(BrowserTest::WaitFor([&] {
        Pump();
        return center->HelpWindow()->CurrentPage() == "DEFAULT.HTM";
    })) << center->HelpWindow()->CurrentPage();
    EXPECT_EQ(center->HelpWindow()->Book(), "FEDERAL INSTRUCTIONS");
    // A web address the page hands over never leaves the help window's control.
    const std::string link = "federal instructions/w2.htm";
    EXPECT_EQ(center->HelpWindow()->SendMessage(WindowMessage::BeforeNavigate,
                                                reinterpret_cast<platform::ui::WPARAM>(&link), 0),
              1);
    Pump();
    EXPECT_EQ(center->HelpWindow()->CurrentPage(), "W2.HTM");

    QTest::mouseClick(center->Button(CHelpDialog::kBackId), Qt::LeftButton);
    Pump();
    EXPECT_EQ(center->HelpWindow()->CurrentPage(), "DEFAULT.HTM");
    QTest::mouseClick(center->Button(CHelpDialog::kBackId), Qt::LeftButton);
    Pump();
    EXPECT_EQ(center->HelpWindow()->CurrentPage(), "I1040.HTM");
    EXPECT_TRUE(center->Button(CHelpDialog::kForwardId)->isEnabled());
    QTest::mouseClick(center->Button(CHelpDialog::kBackId), Qt::LeftButton);
    Pump();
    EXPECT_EQ(center->HelpWindow()->Book(), "PROGRAM HELP");
    EXPECT_FALSE(center->Button(CHelpDialog::kBackId)->isEnabled());
    QTest::mouseClick(center->Button(CHelpDialog::kForwardId), Qt::LeftButton);
    Pump();
    EXPECT_EQ(center->HelpWindow()->CurrentPage(), "I1040.HTM");
    EXPECT_EQ(center->History().Entries().size(), 4u) << "Back and Forward record nothing";

    // Print asks where the PDF goes (answered with Cancel here).
    {
        TestSupport::PromptScript prompts;
        prompts.ExpectFiles("Print", {});
        QTest::mouseClick(center->Button(CHelpDialog::kPrintId), Qt::LeftButton);
        EXPECT_TRUE(BrowserTest::WaitFor([&] {
            Pump();
            return prompts.Pending() == 0;
        }));
    }

    // A page that asks to close help closes the center.
    const std::string close = "closehelpnow";
    center->HelpWindow()->SendMessage(WindowMessage::BeforeNavigate, reinterpret_cast<platform::ui::WPARAM>(&close), 0);
    Pump();
    EXPECT_EQ(HelpCenter::Dialog(), nullptr);
}

// Text selected in the help window is copied with Ctrl+C, as the user
// presses it on the page: the browser's own copy serves the window's Copy.
TEST_F(HelpCenterInProgram, CtrlCCopiesTheTextSelectedInTheHelpWindow)
{
    PressKey(Qt::Key_F1);
    CHelpDialog* center = HelpCenter::Dialog();
    ASSERT_NE(center, nullptr);
    ASSERT_TRUE(Shows(*center, "Basic Information"));
    CTaxBrowser& browser = *center->HelpWindow()->Browser();
    QGuiApplication::clipboard()->setText("before");
    const std::string selected =
        BrowserTest::RunScript(browser, "var range = document.createRange(); var all = document.body;"
                                        " range.selectNodeContents(all); var s = window.getSelection();"
                                        " s.removeAllRanges(); s.addRange(range); s.toString().trim()")
            .toString()
            .toStdString();
    ASSERT_NE(selected.find("Basic Information"), std::string::npos) << selected;
    center->activateWindow();
    browser.setFocus();
    Pump();
    QWidget* engine = QApplication::focusWidget();
    ASSERT_NE(engine, nullptr);
    ASSERT_TRUE(engine == &browser || browser.isAncestorOf(engine)) << "the page has the keyboard";
    QTest::keyClick(engine, Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(BrowserTest::WaitFor([&] {
        Pump();
        return QGuiApplication::clipboard()->text().contains("Basic Information");
    }, 10000)) << QGuiApplication::clipboard()->text().toStdString();
}

// F1 on a report opens the report's own topic in the program help, from
// the report view and from the report dialog alike.
TEST_F(HelpCenterInProgram, F1OnAReportOpensItsTopic)
{
    Choose(ProgramCommand::ReportDepreciation);
    ASSERT_NE(dynamic_cast<Reports::CReportView*>(Frame()->GetActiveView()), nullptr);
    PressKey(Qt::Key_F1);
    CHelpDialog* center = HelpCenter::Dialog();
    ASSERT_NE(center, nullptr) << "F1 opened no help center";
    EXPECT_EQ(app->Help().GetHelpMemory().programTopic, "The depreciation summary");
    EXPECT_EQ(center->HelpWindow()->CurrentPage(), "REPORTS.HTM");
    EXPECT_TRUE(Shows(*center, "lists each asset of the return"));
    HelpCenter::Close();
    Pump();

    TestSupport::DialogScript dialogs;
    std::string topic;
    std::string page;
    dialogs.ExpectType<Reports::CReportDlg>(platform::IDCANCEL, [&](Reports::CReportDlg& dialog) {
        dialog.setWindowModality(Qt::ApplicationModal);
        dialog.show();
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus != nullptr ? focus : &dialog, Qt::Key_F1);
        Pump();
        topic = app->Help().GetHelpMemory().programTopic;
        if (CHelpDialog* shown = HelpCenter::Dialog()) page = shown->HelpWindow()->CurrentPage();
        dialog.hide();
    });
    Choose(ProgramCommand::ReportNationalAverages);
    EXPECT_EQ(dialogs.Pending(), 0u);
    EXPECT_EQ(topic, "The national average report");
    EXPECT_EQ(page, "REPORTS.HTM");
}

// Escape closes the help center wherever its keyboard focus is: on its
// page, on its contents or on its buttons.
TEST_F(HelpCenterInProgram, EscapeClosesTheHelpCenter)
{
    const struct {
        const char* name;
        std::function<QWidget*(CHelpDialog&)> focus;
    } places[] = {
        {"the page", [](CHelpDialog& center) -> QWidget* { return center.HelpWindow()->Browser(); }},
        {"the contents", [](CHelpDialog& center) -> QWidget* { return center.ContentsPane(); }},
        {"a button", [](CHelpDialog& center) -> QWidget* { return center.Button(CHelpDialog::kBackId); }},
    };
    for (const auto& place : places) {
        SCOPED_TRACE(place.name);
        PressKey(Qt::Key_F1);
        CHelpDialog* center = HelpCenter::Dialog();
        ASSERT_NE(center, nullptr);
        ASSERT_TRUE(Shows(*center, "Basic Information"));
        center->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(center));
        QWidget* target = place.focus(*center);
        ASSERT_NE(target, nullptr);
        target->setFocus();
        Pump();
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        QTest::keyClick(focused, Qt::Key_Escape);
        EXPECT_TRUE(BrowserTest::WaitFor([&] {
            Pump();
            return HelpCenter::Dialog() == nullptr;
        })) << "the help center stayed open";
    }
}

// The help center's Index: typing "wag" selects Wages, Display Topic opens it.
TEST_F(HelpCenterInProgram, TheIndexTypesAheadAndOpensTheTopic)
{
    OpenInstructions();
    CHelpDialog* center = HelpCenter::Dialog();
    ASSERT_NE(center, nullptr);
    TestSupport::DialogScript dialogs;
    dialogs.ExpectType<CHelpIndexDlg>(platform::IDOK, [&](CHelpIndexDlg& index) {
        auto* list = index.findChild<QListWidget*>("list");
        auto* edit = index.findChild<QLineEdit*>("edit");
        ASSERT_NE(list, nullptr);
        ASSERT_NE(edit, nullptr);
        QTest::keyClicks(edit, "wag");
        ASSERT_EQ(list->selectedItems().size(), 1);
        EXPECT_EQ(list->selectedItems().front()->text().toStdString(), "Wages");
    });
    QTest::mouseClick(center->Button(CHelpDialog::kIndexId), Qt::LeftButton);
    Pump();
    EXPECT_EQ(dialogs.Pending(), 0u);
    EXPECT_EQ(center->HelpWindow()->CurrentPage(), "GLOSSARY.HTM");
    // The page scrolls to the topic's anchor once the browser has it.
    EXPECT_TRUE(BrowserTest::WaitFor([&] { return center->HelpWindow()->CurrentAnchor() == "WAGES"; }));
    ASSERT_NE(center->History().Current(), nullptr);
    EXPECT_EQ(*center->History().Current(), "FEDERAL INSTRUCTIONS/GLOSSARY.HTM#WAGES");
}

// F2 on the W-2 in the forms view: the W-2 instructions open and the page
// scrolls to the wages anchor once the engine has the document.
TEST_F(HelpCenterInProgram, F2OnTheW2ScrollsTheInstructionsToTheWagesAnchor)
{
    ASSERT_TRUE(app->Views().OpenForm({"FEDERAL", "USDW2", 0, false}));
    Pump();
    ASSERT_TRUE(app->Views().IsFormsViewActive());
    // The help center first, lower than the page, so that reaching the
    // anchor has to scroll whenever the page finishes loading.
    PressKey(Qt::Key_F1);
    ASSERT_NE(HelpCenter::Dialog(), nullptr) << "F1 opened no help center";
    HelpCenter::Dialog()->resize(HelpCenter::Dialog()->width(), 160);
    Pump();
    PressKey(Qt::Key_F2);
    CHelpDialog* center = HelpCenter::Dialog();
    ASSERT_NE(center, nullptr) << "F2 opened no help center";
    EXPECT_EQ(center->HelpWindow()->Book(), "FEDERAL INSTRUCTIONS");
    EXPECT_EQ(center->HelpWindow()->CurrentPage(), "W2.HTM");
    CTaxBrowser& browser = *center->HelpWindow()->Browser();
    EXPECT_TRUE(BrowserTest::WaitFor([&] {
        Pump();
        return StrEqualNoCase(center->HelpWindow()->CurrentAnchor(), "wages-w2");
    })) << "anchor \"" << center->HelpWindow()->CurrentAnchor() << "\"";
    // The anchor's text stands at the top of the window.
    EXPECT_TRUE(BrowserTest::WaitFor([&] {
        Pump();
        return BrowserTest::RunScript(browser, "Math.abs(document.getElementsByName('wages-w2')[0]"
                                               ".getBoundingClientRect().top) < 2 && window.scrollY > 0")
            .toBool();
    })) << "scrollY " << BrowserTest::RunScript(browser, "window.scrollY").toString().toStdString();
}

// Help > Guidance: the guidance page shows in its frame with the topics
// drop-down of the guidance book; choosing a topic opens its page.
TEST_F(HelpCenterInProgram, GuidancePagesShowTheTopicsDropDownAndAChosenTopicOpens)
{
    Choose(ProgramCommand::GuidanceHelp);
    CHelpDialog* center = HelpCenter::Dialog();
    ASSERT_NE(center, nullptr);
    ASSERT_EQ(center->HelpWindow()->Book(), "GUIDANCE");
    CTaxBrowser& browser = *center->HelpWindow()->Browser();
    const auto labels = [&] {
        return BrowserTest::RunScript(browser, "Array.from(document.querySelectorAll('#ComboTopics select option'))"
                                               ".map(function (o) { return o.text; }).join('|')")
            .toString()
            .toStdString();
    };
    EXPECT_TRUE(BrowserTest::WaitFor([&] { return !labels().empty(); })) << center->HelpWindow()->PageText();
    EXPECT_EQ(labels(), "|Guidance Home|Personal Information|Dependents|Wages and W-2s|Interest Income|"
                        "Itemized Deductions|California Return|New York Return");
    // The frame's scripts and style sheets reached the page.
    EXPECT_EQ(BrowserTest::RunScript(browser, "typeof onComboTopicsChange + ' ' + typeof highlightNavigationAnchor +"
                                              " ' ' + typeof jQuery")
                  .toString()
                  .toStdString(),
              "function function function");
    EXPECT_EQ(BrowserTest::RunScript(browser, "getComputedStyle(document.querySelector('.guide-bar')).display")
                  .toString()
                  .toStdString(),
              "flex")
        << "the guidance style sheet is not applied";
    EXPECT_TRUE(BrowserTest::RunScript(browser, "document.title.indexOf('Brightpath Guidance') === 0").toBool())
        << "the guidance page's own head";

    // The user picks a topic: its page opens in the help window.
    BrowserTest::RunScript(browser, "var s = document.querySelector('#ComboTopics select');"
                                    " s.selectedIndex = Array.from(s.options).findIndex(function (o)"
                                    " { return o.text === 'Wages and W-2s'; });"
                                    " s.dispatchEvent(new Event('change')); ''");
    EXPECT_TRUE(BrowserTest::WaitFor([&] {
        Pump();
        return center->HelpWindow()->CurrentPage() == "W2.HTM";
    })) << center->HelpWindow()->CurrentPage();
    EXPECT_EQ(center->HelpWindow()->Book(), "GUIDANCE");
    EXPECT_TRUE(Shows(*center, "Enter every W-2 exactly as printed"));
    EXPECT_TRUE(BrowserTest::WaitFor([&] { return labels().find("Wages and W-2s") != std::string::npos; }))
        << "the chosen page has the drop-down too";
}

}  // namespace
