// The help pane and the interview's override warning in the running
// program: the real main window with the program's classes, the stand-in
// 1040 modules and the web engine, offscreen. A new return's first
// question shows its FAQ and guidance links in the pane, which follows the
// interview; the pane's Topics Assistant opens the topic list; the page's
// Override command asks before a calculated value is overridden. The pane's
// FAQ links and answer search open the answer center on the web site's
// redirect page, here a fake server. A Learn More link of the page opens
// its pop-up beside it.
#include <gtest/gtest.h>

#include <QScreen>
#include <QTest>
#include <algorithm>
#include <QTreeWidget>
#include <string>

#include "app/core/CTaxApp.h"
#include "app/core/StartupObjects.h"
#include "document/taxdoc/InterfaceStats.h"
#include "app/frame/CTaxView.h"
#include "forms/overrides/CInterviewOverrideDlg.h"
#include "foundation/constants/CommandIds.h"
#include "help/center/CHelpBrowserWnd.h"
#include "help/center/CHelpDialog.h"
#include "help/center/HelpCenter.h"
#include "help/navpane/CHelpNavView.h"
#include "interview/pages/navigation/CBookmarkMgr.h"
#include "interview/pages/qrml/QRMLInterviewBrowser.h"
#include "interview/scripts/DesktopInterviewManager.h"
#include "interview/scripts/Question.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "interview/pages/sitemap/CTopicListDlg.h"
#include "modules/access/FormLocator.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"
#include "tests/app/core/InterviewProgram.h"
#include "tests/html/browser/BrowserTestSupport.h"
#include "tests/support/DialogScript.h"
#include "tests/support/FakeServer.h"
#include "tests/support/LogCapture.h"
#include "tests/support/PromptScript.h"
#include "app/program/ProgramLearnMore.h"
#include "help/learnmore/CLearnMoreWnd.h"
#include "html/browser/CHelpCenterDlg.h"
#include "html/browser/CTaxBrowser.h"
#include "html/renderer/CHTMLWnd.h"

namespace {

namespace FieldFlag = CalcModule::FieldFlag;

class HelpPaneInTheProgram : public InterviewProgramTest::InterviewProgram {
protected:
    static void SetUpTestSuite() { BrowserTest::EnsureBrowserApplication(); }

    CHelpNavView* Pane() const { return Interview() ? qobject_cast<CHelpNavView*>(Interview()->HelpPane()) : nullptr; }
    std::string PaneScript(const std::string& script)
    {
        return BrowserTest::RunScript(*Pane()->Browser(), QString::fromStdString(script)).toString().toStdString();
    }
    // The location the pane's answer search names, once its page shows it.
    bool WaitForPaneAt(const std::string& location)
    {
        // A pane the layout is about to rebuild would swallow what the test
        // does next: wait until none is due and the pane's page is whole.
        return BrowserTest::WaitFor(
            [&] {
                return !Interview()->HelpPaneDue() && Pane() && Pane()->PageLoaded() &&
                       PaneScript("var e = document.getElementById('hidden_cur_script'); e ? e.value : ''") == location;
            },
            30000);
    }
    bool WaitForPage(int count)
    {
        return BrowserTest::WaitFor([&] { return Interview()->PageHost().Browser()->PagesLoaded() >= count; }, 30000);
    }
    std::string PageScript(const std::string& script)
    {
        return BrowserTest::RunScript(*Interview()->PageHost().Browser(), QString::fromStdString(script)).toString().toStdString();
    }
};

TEST_F(HelpPaneInTheProgram, TheFirstQuestionsLinksShowInThePaneWhichFollowsTheInterview)
{
    NewReturn();
    ASSERT_NE(Interview(), nullptr);
    ASSERT_NE(Pane(), nullptr) << "the main view's help pane is the help navigation pane";
    ASSERT_TRUE(WaitForPaneAt("IV_USInterview_Step1")) << Pane()->PageText();
    EXPECT_EQ("WHAT NAME SHOULD I ENTER?",
              PaneScript("document.querySelector('a[href=\"topic:PROGRAM HELP/1201\"]').textContent"));
    EXPECT_EQ("DO I NEED MY SPOUSE'S SOCIAL SECURITY NUMBER?",
              PaneScript("document.querySelector('a[href=\"topic:PROGRAM HELP/1202\"]').textContent"));
    // The guidance reads as its title, never as the topic's id.
    EXPECT_EQ("PERSONAL INFORMATION/YOUR NAME",
              PaneScript("Array.from(document.querySelectorAll('a[href=\"topic:GUIDANCE/Default\"]'))"
                         ".map(function(a){return a.textContent;}).join('|')"));
    // Each FAQ link reads as a question, never as its address.
    EXPECT_EQ("", PaneScript("Array.from(document.querySelectorAll('a[href^=\"topic:PROGRAM HELP/\"]'))"
                             ".map(function(a){return a.textContent;}).filter(function(t){return t.indexOf('/') >= 0;})"
                             ".join('|')"));
    EXPECT_EQ("IRS Form Instructions", PaneScript("document.getElementById('form_instructions').textContent"));
    EXPECT_EQ("Topics Assistant", PaneScript("document.querySelector('a[href=\"tools:Topics Assistant\"]').textContent"));

    // The pane is built again for the next question.
    ASSERT_TRUE(WaitForPage(1));
    PageScript("document.getElementById('CONTINUE').click();'';");
    ASSERT_TRUE(BrowserTest::WaitFor([&] { return Shown() == "IV_USINTERVIEW_ADDRESS"; }));
    EXPECT_TRUE(WaitForPaneAt("IV_USInterview_ADDRESS")) << Pane()->PageText();
}

// A question with fewer than three FAQ links of its own is filled up with
// its step's default topics from the FAQ links the program carries: the
// address question, in the first step of a 1040, offers the step's first.
TEST_F(HelpPaneInTheProgram, AQuestionWithFewLinksOffersItsStepsDefaultTopic)
{
    NewReturn();
    ASSERT_NE(Interview(), nullptr);
    ASSERT_NE(Pane(), nullptr);
    ASSERT_TRUE(WaitForPaneAt("IV_USInterview_Step1")) << Pane()->PageText();
    ASSERT_TRUE(WaitForPage(1));
    PageScript("document.getElementById('CONTINUE').click();'';");
    ASSERT_TRUE(BrowserTest::WaitFor([&] { return Shown() == "IV_USINTERVIEW_ADDRESS"; }));
    ASSERT_TRUE(WaitForPaneAt("IV_USInterview_ADDRESS")) << Pane()->PageText();
    EXPECT_EQ("WHICH NAME AND ADDRESS BELONG ON THE 2016 RETURN?",
              PaneScript("var a = document.querySelector('a[href=\"topic:PROGRAM HELP/1001\"]');"
                         "a ? a.textContent.toUpperCase() : ''"))
        << Pane()->PageText();
}

// The pane is narrow: its open panel shows no bullets or indents, wraps its
// long texts inside the pane and leaves the answer search's box the width
// its Go button does not take; the open panel's tab looks unlike a closed one.
TEST_F(HelpPaneInTheProgram, TheOpenPanelFitsThePaneAndItsSearchBoxTakesTheWidth)
{
    NewReturn();
    ASSERT_NE(Pane(), nullptr);
    ASSERT_TRUE(WaitForPaneAt("IV_USInterview_Step1"));
    const auto number = [&](const std::string& script) { return std::stod("0" + PaneScript("String(" + script + ")")); };
    const double list = number("document.getElementById('help_content').getBoundingClientRect().width");
    const double box = number("document.getElementById('txtSearchInput').getBoundingClientRect().width");
    const double go = number("document.getElementById('askBtn').getBoundingClientRect().width");
    ASSERT_GT(list, 100);
    EXPECT_GT(box + go, list * 0.8) << "the search box is squeezed: " << box << " of " << list;
    EXPECT_EQ("none", PaneScript("getComputedStyle(document.querySelector('#help_content > li')).listStyleType"));
    EXPECT_LE(number("document.documentElement.scrollWidth"), number("document.documentElement.clientWidth"))
        << "a text of the pane reaches past its edge";
    EXPECT_NE(PaneScript("getComputedStyle(document.getElementById('help_tab')).backgroundColor"),
              PaneScript("getComputedStyle(document.getElementById('tools_tab')).backgroundColor"));
}

// The pane's page asks for the title of the interview page on screen: the
// question's title, unique among the return's bookmarks; none while the
// forms view is on screen.
TEST_F(HelpPaneInTheProgram, ThePanesTitleIsTheQuestionsUniqueAmongTheBookmarks)
{
    NewReturn();
    ASSERT_NE(Pane(), nullptr);
    ASSERT_TRUE(WaitForPaneAt("IV_USInterview_Step1"));
    ASSERT_TRUE(WaitForPage(1));
    EXPECT_EQ("Lets start with you", PaneScript("window.external.CTB_GetTitle()")) << "quotes removed";
    CBookmarkMgr bookmarks(theModuleManager, theInterviewManager);
    ASSERT_NE(0, bookmarks.AddBookmark("Lets start with you", "IV_USInterview_Step1", "", FormRec{}));
    // The pane may be built again meanwhile (the window's layout resizes it
    // once the return is open): ask its page once it is there again.
    std::string title;
    EXPECT_TRUE(BrowserTest::WaitFor([&] {
        title = PaneScript("window.external.CTB_GetTitle()");
        return title == "Lets start with you 2";
    })) << title;

    // The pane stays while the forms view is on screen.
    CTaxBrowser& pane = *Pane()->Browser();
    ASSERT_TRUE(app->Views().OpenForm({"FEDERAL", "USDW2", 0, false}));
    Pump();
    ASSERT_TRUE(app->Views().IsFormsViewActive());
    EXPECT_EQ("", BrowserTest::RunScript(pane, "window.external.CTB_GetTitle()").toString().toStdString());
}

TEST_F(HelpPaneInTheProgram, ThePanesTopicsAssistantOpensTheTopicList)
{
    NewReturn();
    ASSERT_NE(Pane(), nullptr);
    ASSERT_TRUE(WaitForPaneAt("IV_USInterview_Step1"));
    bool opened = false;
    std::string selected;
    {
        TestSupport::DialogScript dialogs;
        dialogs.ExpectType<CTopicListDlg>(platform::IDCANCEL, [&](CTopicListDlg& dialog) {
            opened = true;
            if (QTreeWidgetItem* current = dialog.CurrentTopicItem()) selected = current->text(0).toStdString();
        });
        PaneScript("document.querySelector('a[href=\"tools:Topics Assistant\"]').click(); ''");
        BrowserTest::WaitFor([&] { return opened; }, 10000);
    }
    EXPECT_TRUE(opened);
    EXPECT_EQ("Personal Information", selected) << "the question on screen is marked";
}

TEST_F(HelpPaneInTheProgram, ThePagesOverrideCommandAsksBeforeOverridingACalculatedValue)
{
    NewReturn();
    ASSERT_NE(Interview(), nullptr);
    ASSERT_TRUE(WaitForPage(1));
    IFormManager* forms = theModuleManager.GetFederalModule()->GetFormManager();
    const std::uint16_t formId = forms->GetFormId("USWTPINFO");
    ICalcForm* copy = forms->GetFormCopyAt(formId, 1);
    ASSERT_NE(copy, nullptr);
    ICalcField* field = copy->GetField(forms->GetFieldId(formId, "TaxpayerFName", 0));
    ASSERT_NE(field, nullptr);
    // The page's field stands for a calculated one.
    field->SetFlags(FieldFlag::Calculated, 1);
    const std::string id = "FTXT_FEDERAL_" + std::to_string(formId) + "_" + std::to_string(copy->GetCopyNumber()) + "_" +
                           std::to_string(field->GetFieldId());
    PageScript("document.getElementById('" + id + "').focus();'';");
    ASSERT_TRUE(BrowserTest::WaitFor([&] { return Interview()->PageHost().Browser()->GetPageState().focused.id == id; }));
    for (const auto& [answer, overridden] : {std::pair{platform::IDNO, false}, std::pair{platform::IDYES, true}}) {
        TestSupport::DialogScript dialogs;
        dialogs.ExpectType<CInterviewOverrideDlg>(answer);
        Interview()->SendMessage(platform::ui::WM_COMMAND, ProgramCommand::Override, 0);
        EXPECT_EQ(overridden, field->HasFlag(FieldFlag::Overridden) != 0) << answer;
    }
}

// The return's interface statistics: a counter, -1 when unread.
int Counted(std::size_t counter)
{
    InterfaceStats stats;
    return InterfaceStats::Read(&theDataManager, stats) ? stats.Get(counter) : -1;
}

TEST_F(HelpPaneInTheProgram, APagesLearnMoreLinkOpensItsPopUpBesideTheLink)
{
    NewReturn();
    ASSERT_NE(Interview(), nullptr);
    ASSERT_TRUE(WaitForPage(1));
    const int followed = Counted(InterfaceStats::LearnMoreLinks);
    PageScript("var a = document.createElement('a'); a.id = 'learnWages'; a.href = 'topic:LEARN MORE/Wages';"
               "a.textContent = 'Learn More'; document.body.appendChild(a); a.focus(); a.click(); ''");
    ASSERT_TRUE(BrowserTest::WaitFor([&] {
        const CLearnMoreWnd* popup = ProgramLearnMore::PopupOf(*Interview());
        return popup != nullptr && popup->isVisible();
    }));
    CLearnMoreWnd* popup = ProgramLearnMore::PopupOf(*Interview());
    // The text as one line, whatever its wrapping.
    std::string text = popup->View()->CopyText();
    std::replace_if(text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    // The topic's page of the Learn More book, through the help links' dispatcher.
    EXPECT_NE(std::string::npos, text.find("Wages are in box 1 of")) << text;
    EXPECT_EQ((std::vector<std::string>{"learn more/wages"}), popup->History().Entries());
    QTest::keyClick(popup->View(), Qt::Key_Escape);
    EXPECT_FALSE(popup->isVisible());

    // The next one reuses the view's pop-up.
    PageScript("document.getElementById('learnWages').click(); ''");
    ASSERT_TRUE(BrowserTest::WaitFor([&] { return popup->isVisible(); }));
    EXPECT_EQ(popup, ProgramLearnMore::PopupOf(*Interview()));
    EXPECT_EQ(Counted(InterfaceStats::LearnMoreLinks), followed + 2) << "the return counts each Learn More link";
}

// A glossary link of the page opens the glossary and counts in the return.
TEST_F(HelpPaneInTheProgram, APagesGlossaryLinkCountsInTheReturnsStatistics)
{
    NewReturn();
    ASSERT_NE(Interview(), nullptr);
    ASSERT_TRUE(WaitForPage(1));
    const int followed = Counted(InterfaceStats::GlossaryLinks);
    PageScript("var a = document.createElement('a'); a.id = 'term'; a.href = 'glossary:Dependent';"
               "a.textContent = 'dependent'; document.body.appendChild(a); a.click(); ''");
    EXPECT_TRUE(BrowserTest::WaitFor([&] { return Counted(InterfaceStats::GlossaryLinks) == followed + 1; }))
        << Counted(InterfaceStats::GlossaryLinks);
}

// On the W-2 page the pop-up's text reads the W-2 being entered, not the
// return's first one.
TEST_F(HelpPaneInTheProgram, ALearnMorePopUpReadsTheFormCopyOfThePage)
{
    NewReturn();
    ASSERT_NE(Interview(), nullptr);
    ASSERT_TRUE(WaitForPage(1));
    IFormManager* forms = theModuleManager.GetFederalModule()->GetFormManager();
    const std::uint16_t w2 = forms->GetFormId("USDW2");
    for (int copy = 1; copy <= 2; ++copy) {
        ASSERT_NE(forms->AddFormCopy(w2, CalcModule::AddCopyMode::New, nullptr), nullptr);
        FormLocator(&theModuleManager, "USDW2", static_cast<std::uint16_t>(copy), true)
            .SetText("Wages", 0, copy == 1 ? "1111" : "2222");
    }
    // The W-2 page over the second W-2, as its entry in the W-2 list opens it.
    stQuestion request = MakeQuestionRequest("IV_USInterview", "W2Entry");
    request.m_formRec.moduleIndex = 1;
    request.m_formRec.formId = w2;
    request.m_formRec.copyNumber = forms->GetFormCopyAt(w2, 2)->GetCopyNumber();
    app->Views().NavigateInterview(request, 0);
    ASSERT_TRUE(WaitForPage(2));
    const FormRec entered = Interview()->ViewFormRec();
    ASSERT_EQ(entered.formId, w2);
    ASSERT_EQ(entered.copyNumber, request.m_formRec.copyNumber);

    PageScript("var a = document.createElement('a'); a.id = 'learnW2'; a.href = 'learn more/wages';"
               "a.textContent = 'Learn More'; document.body.appendChild(a); a.focus(); a.click(); ''");
    ASSERT_TRUE(BrowserTest::WaitFor([&] {
        const CLearnMoreWnd* popup = ProgramLearnMore::PopupOf(*Interview());
        return popup != nullptr && popup->isVisible();
    }));
    CLearnMoreWnd* popup = ProgramLearnMore::PopupOf(*Interview());
    const Render::PageFieldRef bound = popup->View()->FieldRef();
    EXPECT_EQ(bound.module, entered.moduleIndex);
    EXPECT_EQ(bound.formId, entered.formId);
    EXPECT_EQ(bound.copy, entered.copyNumber);
    std::string text = popup->View()->CopyText();
    std::replace_if(text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    EXPECT_NE(std::string::npos, text.find("$2,222")) << text;
    EXPECT_EQ(std::string::npos, text.find("$1,111")) << "not the return's first W-2: " << text;
    QTest::keyClick(popup->View(), Qt::Key_Escape);
}

// The web site's pages (service 1) on a fake server.
class HelpPaneAnswerCenter : public HelpPaneInTheProgram {
protected:
    void BeforeStart() override
    {
        server.SetFallback(TestSupport::FakeReply::Text("<html><head><title>Answers</title></head></html>"));
        app->WriteProfileString("SERVICEADDRESS", "1", server.BaseUrl());
    }
    void TearDown() override
    {
        if (CHelpCenterDlg* open = CHelpCenterDlg::Current()) open->OnCloseRequest();
        Pump();
        HelpPaneInTheProgram::TearDown();
    }
    // The query of the n-th request for the redirect page, from the page on.
    std::string RedirectQueryAt(std::size_t n)
    {
        std::vector<std::string> asked;
        // The program's events go on while the engine asks.
        BrowserTest::WaitFor(
            [&] {
                asked.clear();
                for (const TestSupport::ReceivedRequest& request : server.Requests()) {
                    const std::size_t page = request.target.find("faq_redirect.asp?");
                    if (page != std::string::npos) asked.push_back(request.target.substr(page));
                }
                return asked.size() > n;
            },
            20000);
        return asked.size() > n ? asked[n] : "no request";
    }

    TestSupport::FakeServer server;
};

TEST_F(HelpPaneAnswerCenter, FaqLinksAndTheTypedQuestionOpenTheRedirectPageWithTheProgramsFacts)
{
    NewReturn();
    ASSERT_NE(Pane(), nullptr);
    ASSERT_TRUE(WaitForPaneAt("IV_USInterview_Step1"));
    const std::string facts = "&year=2016&product=desktopprep&productType=1040&final=1"
                              "&hidden_cur_script=IV_USInterview_Step1&source=QuorinDesktop";

    PaneScript("document.querySelector('a[href=\"topic:PROGRAM HELP/1201\"]').click(); ''");
    EXPECT_EQ("faq_redirect.asp?id=1201" + facts, RedirectQueryAt(0));
    ASSERT_NE(CHelpCenterDlg::Current(), nullptr);

    // The typed question is the search's query, not a question's id; the
    // open answer center goes there.
    CHelpCenterDlg* center = CHelpCenterDlg::Current();
    PaneScript("document.getElementById('txtSearchInput').value = 'W-2 tips';"
               "document.getElementById('askBtn').click(); ''");
    const std::string search = RedirectQueryAt(1);
    EXPECT_TRUE(search.starts_with("faq_redirect.asp?t=")) << search;
    // The engine writes the escape of an unreserved mark as the mark.
    EXPECT_TRUE(search.ends_with("&searchCopy=W-2%20tips&id=" + facts)) << search;
    EXPECT_EQ(center, CHelpCenterDlg::Current());
}

TEST_F(HelpPaneAnswerCenter, TheTypedQuestionOpensAWideAnswerCenterHeldToTheScreen)
{
    NewReturn();
    ASSERT_NE(Pane(), nullptr);
    ASSERT_TRUE(WaitForPaneAt("IV_USInterview_Step1"));
    PaneScript("document.getElementById('txtSearchInput').value = 'wages';"
               "document.getElementById('askBtn').click(); ''");
    ASSERT_NE("no request", RedirectQueryAt(0));
    ASSERT_NE(CHelpCenterDlg::Current(), nullptr);
    const QRect screen = CHelpCenterDlg::Current()->screen()->availableGeometry();
    EXPECT_EQ(QSize(std::min(CHelpCenterDlg::kSearchWidth, screen.width()),
                    std::min(CHelpCenterDlg::kSearchHeight, screen.height())),
              CHelpCenterDlg::Current()->size());
}

TEST_F(HelpPaneInTheProgram, ThePanesGuidanceLinkOpensTheGuidanceInTheHelpCenter)
{
    NewReturn();
    ASSERT_NE(Pane(), nullptr);
    ASSERT_TRUE(WaitForPaneAt("IV_USInterview_Step1"));
    PaneScript("document.querySelector('a[href=\"topic:GUIDANCE/Default\"]').click(); ''");
    EXPECT_TRUE(BrowserTest::WaitFor([&] {
        return HelpCenter::Dialog() != nullptr && HelpCenter::Dialog()->HelpWindow()->CurrentPage() == "INDEX.HTM";
    }, 10000));
    ASSERT_NE(HelpCenter::Dialog(), nullptr);
    EXPECT_EQ(HelpCenter::Dialog()->HelpWindow()->Book(), "GUIDANCE");
    HelpCenter::Close();
}

TEST_F(HelpPaneInTheProgram, TheAnswerCentersHelpLinksOpenTheHelpCenterAndNeverTheProgramsFiles)
{
    // The answer center on its own page, whose script links reach the program.
    CHelpCenterDlg* center = CHelpCenterDlg::Open(Frame());
    ASSERT_NE(center, nullptr);
    CTaxBrowser& browser = *center->GetBrowser();
    ASSERT_TRUE(BrowserTest::WaitFor([&] { return browser.Title() == "Answer Center"; }));
    BrowserTest::RunScript(browser, "var a = document.createElement('a'); a.id = 'help';"
                                    "a.href = \"javascript:OnHelp('help_topic=Program Help/accuracy.htm')\";"
                                    "document.body.appendChild(a); ''");
    BrowserTest::RunScript(browser, "document.getElementById('help').click(); ''");
    EXPECT_TRUE(BrowserTest::WaitFor([&] {
        return HelpCenter::Dialog() != nullptr && HelpCenter::Dialog()->HelpWindow()->CurrentPage() == "ACCURACY.HTM";
    }, 10000));
    HelpCenter::Close();
    Pump();
    // The web site's page cannot have the program load a file of its own.
    TestSupport::LogCapture log;
    BrowserTest::RunScript(browser, "document.getElementById('help').href ="
                                    " \"javascript:OnHelp('help_topic=file:/etc/passwd')\";"
                                    " document.getElementById('help').click(); ''");
    EXPECT_TRUE(BrowserTest::WaitFor([&] { return log.Contains(2, "refused a remote page's link"); }, 10000))
        << log.Dump();
    EXPECT_FALSE(HelpCenter::IsOpen());
    center->OnCloseRequest();
    Pump();
}

}  // namespace
