/*
 * Checks how dialogs treat the address of a clicked link, using strings alone and no browser. The
 * decision functions turn an address into an action, a cancel value and sometimes an argument; a
 * table runs them through one parameterized test. The other tests cover the parsers that pull
 * sample pages, topics, help links and interview steps out of script addresses. The last one
 * covers which targets may be handed to the desktop.
 */
#include "html/browser/DialogLinks.h"

#include <gtest/gtest.h>

namespace {

using namespace Html::DialogLinks;

// One row of the table. The function pointer lets rows for different dialogs share a single test
// body, so the same address can be listed under several dialogs with different outcomes.
struct DecisionCase {
    const char* name;
    Decision (*decide)(std::string_view);
    const char* address;
    Action action;
    int cancel;
};

// Action and cancel are independent: ending the dialog goes with cancel 0 for onClose and 1 for
// closeWindow, and a sample is cancelled in the tax dialog but proceeds in the basic one. Matching
// is literal in places: onClose without its semicolon is no close. For the interview,
// tax_redirect.asp counts when it stands further in, not at position 0.
const DecisionCase kDecisions[] = {
    {"CloseEndsAndProceeds", ForTaxBrowserDlg, "javascript:onClose();", Action::EndDialog, 0},
    {"WindowCloseEndsAndProceeds", ForTaxBrowserDlg, "javascript:window.close()", Action::EndDialog, 0},
    {"CloseNeedsExactText", ForTaxBrowserDlg, "javascript:onClose()", Action::None, 0},
    {"ReturnFalseCancels", ForTaxBrowserDlg, "javascript:return%20false;", Action::None, 1},
    {"SampleCancels", ForTaxBrowserDlg, "javascript:onShowSample('a/b.htm');", Action::ShowSample, 1},
    {"LaunchPageCancels", ForTaxBrowserDlg, "https://x.example/cc_launch.asp", Action::None, 1},
    {"ProgramPostStaysOnThePage", ForTaxBrowserDlg, "quorin://pages/formvale.dll/PrepOfflineLogin", Action::None, 1},
    {"CloseWindowEndsAndCancels", ForTaxBrowserDlg, "javascript:closeWindow(1)", Action::EndDialog, 1},
    {"LearnMore", ForTaxBrowserDlg, "javascript:OnLearnMore_FromGuide(x=1)", Action::LearnMore, 1},
    {"LaunchBrowserAnyCase", ForTaxBrowserDlg, "LaunchBrowser:https://x.example/", Action::LaunchBrowser, 1},
    {"OtherProceeds", ForTaxBrowserDlg, "quorin://pages/next.htm", Action::None, 0},
    {"InterviewPlainLinkCancelled", ForIVBrowserDlg, "quorin://pages/other.htm", Action::None, 1},
    {"InterviewRedirectFurtherInProceeds", ForIVBrowserDlg, "https://x.example/tax_redirect.asp?link=1", Action::None, 0},
    {"InterviewRedirectAtStartCancelled", ForIVBrowserDlg, "tax_redirect.asp?link=1", Action::None, 1},
    {"InterviewSample", ForIVBrowserDlg, "javascript:onShowSample('a/b.htm');", Action::ShowSample, 1},
    {"BasicPlainLinkGoesOut", ForBasicBrowserDlg, "https://x.example/page.htm", Action::OpenExternal, 1},
    {"BasicRedirectProceeds", ForBasicBrowserDlg, "https://x.example/tax_redirect.asp", Action::None, 0},
    {"BasicSampleProceedsToo", ForBasicBrowserDlg, "javascript:onShowSample('a/b.htm');", Action::ShowSample, 0},
    {"HelpQuestion", ForHelpCenterDlg, "question:who-can-i-claim", Action::FaqQuestion, 1},
    {"HelpTopic", ForHelpCenterDlg, "javascript:OnHelp('help_topic=A/b.htm')", Action::HelpTopic, 1},
    {"HelpShowTopicLeftToPage", ForHelpCenterDlg, "javascript:OnShowTopic(3)", Action::None, 0},
    {"HelpNavigation", ForHelpCenterDlg, "javascript:OnNavClick('nav_script=IV_A_B&x')", Action::NavClick, 1},
    {"HelpGuide", ForHelpCenterDlg, "javascript:showGuide('education')", Action::ShowGuide, 1},
    {"HelpOtherProceeds", ForHelpCenterDlg, "quorin://pages/x.htm", Action::None, 0},
};

class DialogLinkDecisionTest : public testing::TestWithParam<DecisionCase> {};

TEST_P(DialogLinkDecisionTest, Decides)
{
    const Decision decision = GetParam().decide(GetParam().address);
    EXPECT_EQ(decision.action, GetParam().action);
    EXPECT_EQ(decision.cancel, GetParam().cancel);
}

// The row's name becomes part of the test's name, so names must be unique and made of letters,
// digits and underscores, or GoogleTest rejects them.
INSTANTIATE_TEST_SUITE_P(Addresses, DialogLinkDecisionTest, testing::ValuesIn(kDecisions),
                         [](const testing::TestParamInfo<DecisionCase>& param) { return std::string(param.param.name); });

TEST(DialogLinks, ArgumentsTakenFromTheAddress)
{
    // The prefix is matched in any case, as the mixed-case row in the table also shows, and the
    // argument is what follows it.
    EXPECT_EQ(ForTaxBrowserDlg("launchbrowser:https://x.example/a").argument, "https://x.example/a");
    // The argument keeps its percent encoding; decoding is left to whoever uses it.
    EXPECT_EQ(ForHelpCenterDlg("question:who%20pays").argument, "who%20pays");
    EXPECT_EQ(ForHelpCenterDlg("javascript:showGuide('retirement')").argument,
              "tax_redirect.asp?link=2016_RetirementGuide");
    // Without a quoted guide name there is no page, and the result is empty.
    EXPECT_EQ(GuidePage("javascript:showGuide()"), "");
}

TEST(DialogLinks, SamplePage)
{
    // The folder before tax_redirect.asp is dropped. The product is joined with & here because the
    // address already has a query; the next case has none and gets a question mark.
    EXPECT_EQ(SamplePage("javascript:onShowSample('samples/tax_redirect.asp?link=x');", false),
              "tax_redirect.asp?link=x&product=standard");
    EXPECT_EQ(SamplePage("javascript:onShowSample('samples/tax_redirect.asp');", true),
              "tax_redirect.asp?product=vantage");
    // A page that is not a redirect passes unchanged, with no product added.
    EXPECT_EQ(SamplePage("javascript:onShowSample('w2.htm');", false), "w2.htm");
}

TEST(DialogLinks, LearnMoreTopicWithoutItsEncodedQuotes)
{
    EXPECT_EQ(LearnMoreTopic("javascript:OnLearnMore_FromGuide(topic=%22Head%20of%20household%22)"), "Head of household%");
    EXPECT_EQ(LearnMoreTopic("javascript:OnLearnMore_FromGuide(topic=%27Dependents%27=x"), "Dependents");
    EXPECT_EQ(LearnMoreTopic("javascript:OnLearnMore_FromGuide()"), "");
}

TEST(DialogLinks, HelpLinks)
{
    // The text before the slash picks the kind, and a guidance link keeps its "topic:" prefix.
    const HelpLink guidance = ParseHelpLink("javascript:OnHelp(\"help_topic=topic:Guidance/Dependents\")");
    EXPECT_EQ(guidance.kind, HelpLink::Kind::Guidance);
    EXPECT_EQ(guidance.link, "topic:Guidance/Dependents");

    const HelpLink instructions =
        ParseHelpLink("javascript:OnHelp('help_topic=topic:FEDERAL%20INSTRUCTIONS/Line 7, wages')");
    EXPECT_EQ(instructions.kind, HelpLink::Kind::Instructions);
    EXPECT_EQ(instructions.book, "FEDERAL INSTRUCTIONS");
    EXPECT_EQ(instructions.topic, "Line 7 wages");

    const HelpLink topic = ParseHelpLink("javascript:OnHelp(\"help_topic=Program Help/accuracy.htm\")");
    EXPECT_EQ(topic.kind, HelpLink::Kind::TopicLink);
    EXPECT_EQ(topic.link, "Program Help/accuracy.htm");

    // An OnHelp call without help_topic yields no link kind.
    EXPECT_EQ(ParseHelpLink("javascript:OnHelp('x')").kind, HelpLink::Kind::None);
}

TEST(DialogLinks, NavigationTarget)
{
    // The value ends at the &, and its underscore-separated parts are divided: IV_USInterview is
    // the script and Step1 the question.
    const NavTarget step = ParseNavClick("javascript:OnNavClick('nav_script=IV_USInterview_Step1&from=help')", "");
    ASSERT_TRUE(step.found);
    EXPECT_EQ(step.script, "IV_USInterview");
    EXPECT_EQ(step.question, "Step1");

    // The olstate step, matched here in lower case, takes its target from the second argument
    // instead: IV_CAInterview_Start_1 gives script IV_CAInterview and question Start, without the
    // trailing 1.
    const NavTarget state = ParseNavClick("javascript:OnNavClick('nav_script=iv_usinterview_olstate&x')",
                                          "IV_CAInterview_Start_1");
    EXPECT_EQ(state.script, "IV_CAInterview");
    EXPECT_EQ(state.question, "Start");
    EXPECT_FALSE(ParseNavClick("javascript:OnNavClick()", "").found);
}

TEST(DialogLinks, OnlyWebAddressesAndOwnDocumentsGoToTheDesktop)
{
    // The extensions differ in case from the targets below (.Q16 against .q16, .pdf against .PDF),
    // so the comparison must ignore case.
    const std::vector<std::string> own = {".Q16", ".pdf"};
    struct Case {
        const char* target;
        bool allowed;
    };
    // An own extension is not enough: the path must be absolute or a file address, which rules out
    // relative.q16 and the smb share. The extension must also end the path, so a folder named
    // dir.q16 does not let its contents through. A web address with a space is refused.
    const Case cases[] = {
        {"https://www.quorin.example/help", true},
        {"HTTP://x.example/a", true},
        {"http://x.example/a b", false},
        {"/home/user/Returns/Smith.q16", true},
        {"file:///home/user/Returns/print.PDF", true},
        {"/usr/bin/xterm", false},
        {"/home/user/run.sh", false},
        {"file:///home/user/a.desktop", false},
        {"/home/user/dir.q16/evil", false},
        {"javascript:alert(1)", false},
        {"relative.q16", false},
        {"smb://server/share/a.q16", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MayOpenOnDesktop(c.target, own), c.allowed) << c.target;
}

}  // namespace
