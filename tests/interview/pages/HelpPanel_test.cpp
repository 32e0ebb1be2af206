// The help pane's side panels over the real stand-in 1040: the joined page
// of the first question (golden bytes), the FAQ list with the step's
// default topics, guidance names, the form-instructions kind and the tools
// each return type lists.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "interview/pages/helppane/HelpPanel.h"
#include "interview/pages/helppane/SideNavigation.h"
#include "interview/pages/helppane/ToolsPanel.h"
#include "interview/scripts/Question.h"
#include "modules/host/CTaxModule.h"
#include "modules/product/FAQLinks.h"
#include "modules/product/QuorinProductInfo.h"
#include "tests/interview/pages/PagesFixture.h"

namespace PagesTest {
namespace {

// Joins the test data directory and a file name with one slash, so the QUORIN_PAGES_TEST_DATA
// macro has to be a string without a trailing slash.
std::string GoldenPath(const std::string& name)
{
    return std::string(QUORIN_PAGES_TEST_DATA) + "/" + name;
}

// Compares with the golden file; QUORIN_UPDATE_GOLDEN=1 rewrites it.
void ExpectGolden(const std::string& name, const std::string& text)
{
    // Only the variable's presence counts, so even an empty value rewrites the file. The temporary
    // stream is closed at the end of this statement, so the read below sees the new bytes. Binary
    // mode on both sides keeps the page's \r\n as it is.
    if (std::getenv("QUORIN_UPDATE_GOLDEN") != nullptr) std::ofstream(GoldenPath(name), std::ios::binary) << text;
    std::ifstream in(GoldenPath(name), std::ios::binary);
    std::stringstream golden;
    // A golden file that can't be opened leaves this stream empty, so a missing file fails the
    // comparison for any page that has text.
    golden << in.rdbuf();
    EXPECT_EQ(golden.str(), text);
}

class HelpPanelTest : public PagesFixture {
protected:
    void TearDown() override
    {
        // The FAQ links are static and outlive the fixture. Without this, the defaults loaded by
        // one test would show up in the lists of the next.
        FAQLinks::ClearLinks();
        PagesFixture::TearDown();
    }

    // Hands out the manager's own question, not a copy, so a test can change its fields and the
    // panels built afterwards see the change. Call Show first.
    stQuestion& Current()
    {
        stQuestion* current = manager.GetCurrentQuestion();
        EXPECT_NE(nullptr, current);
        return *current;
    }

    // Builds the whole side page from the current question: help content first, then the tools,
    // then the form-instructions item. All panels share the fixture's host, and both HelpPanels
    // share its manager.
    std::string SidePage()
    {
        const HelpPanel help(&real.host, &manager);
        return SideNavigation(&real.host).BuildHtml(help.BuildHelpContent(true), ToolsPanel(&real.host).BuildHtml(),
                                                    HelpPanel(&real.host, &manager).BuildFormInstructionsItem());
    }
};

TEST_F(HelpPanelTest, TheFirstQuestionsPanelsAreLaidDownByteForByte)
{
    Show("Step1");
    const std::string html = SidePage();
    // A golden rewrite accepts whatever the panels produce. The two searches below still hold
    // then, because their expected text is written here.
    ExpectGolden("side-navigation.golden", html);
    // The script's apostrophe is escaped, the question's links come first.
    EXPECT_NE(std::string::npos, html.find(">DO I NEED MY SPOUSE&#39;S SOCIAL SECURITY NUMBER?</a>"));
    EXPECT_NE(std::string::npos, html.find("href=\"topic:PROGRAM HELP/1201\""));
}

TEST_F(HelpPanelTest, WithoutAQuestionThePanelsKeepTheirFixedItems)
{
    // Show is not called here, so the manager has no current question and only the items that
    // don't depend on one may appear.
    const HelpPanel help(&real.host, &manager);
    EXPECT_EQ("", help.BuildAnswerSearch());
    EXPECT_EQ("<input type=\"hidden\" id=\"hidden_location\" value=\"2\" />\n"
              "<li><a href=\"topic:Program Help/\">Answer Center</a></li>\n"
              "<li><a href=\"glossary:Program Help/\">Tax Glossary</a></li>\n",
              help.BuildFaqLinks());
    EXPECT_EQ("", help.BuildGuidanceLinks(true));
    EXPECT_EQ("", help.BuildFormInstructionsItem());
    const std::string html = SideNavigation(&real.host).BuildHtml(help.BuildHelpContent(true), "", "");
    // Position 0 means the wrapper opens the page, with nothing written ahead of it.
    EXPECT_EQ(0u, html.find("<div id=\"side_navigation-wrapper\">\r\n"));
    EXPECT_NE(std::string::npos, html.find("</li></li></ul>\r\n</div>\r\n"));
}

TEST_F(HelpPanelTest, DefaultTopicsFillTheFaqListUpToThreeWithoutRepeats)
{
    // Three defaults for step 1, the step of the FilingStatus question. The first shares id 123
    // with a link used below, so the test can tell a repeat by id from a repeat by label.
    FAQLinks::loadFAQDefaultLinksText(R"({"faqlinks":[{"version":1,"links":[
        {"description":"Same id","faqid":"123","prepfinal":["HELP1040_STEP1_TOPIC1"]},
        {"description":"Seven","faqid":"7","prepfinal":["HELP1040_STEP1_TOPIC2"]},
        {"description":"Nine","faqid":"9","prepfinal":["HELP1040_STEP1_TOPIC3"]}
    ]}]})");
    Show("FilingStatus");
    struct Case {
        const char* name;
        std::vector<std::string> links;
        std::vector<std::string> shown;
    };
    // Defaults only fill the list up to three. Link 123 drops "Same id" and takes Seven and Nine;
    // four own links are all kept and take no default; "Plain|" has id 0, which matches no
    // default, so "Same id" and Seven fill it and Nine is left out.
    const Case cases[] = {
        {"one link, its id repeated by a default", {"Filing status|123"}, {"Filing status", "Seven", "Nine"}},
        {"four links, no default", {"A|1", "B|2", "C|3", "D|4"}, {"A", "B", "C", "D"}},
        {"no number counts as id 0", {"Plain|"}, {"Plain", "Same id", "Seven"}},
    };
    for (const Case& c : cases) {
        Current().m_faqLinks = std::make_unique<QuestionList>(c.links);
        const std::string html = HelpPanel(&real.host, &manager).BuildFaqLinks();
        std::vector<std::string> shown;
        // Only the question and default links carry this marker. The fixed Answer Center and
        // glossary items lack it and so stay out of the collected labels.
        for (std::size_t at = html.find("data-type=\"nav\">"); at != std::string::npos;
             at = html.find("data-type=\"nav\">", at + 1)) {
            // 16 is the length of the marker data-type="nav">, so the label starts right after it
            // and runs to the closing tag.
            const std::size_t begin = at + 16;
            shown.push_back(html.substr(begin, html.find("</a>", begin) - begin));
        }
        EXPECT_EQ(c.shown, shown) << c.name;
    }
    // Blanks and tabs around the label are trimmed both in the link text and in data-nav-content,
    // while the id after the bar still forms the address.
    Current().m_faqLinks = std::make_unique<QuestionList>(QuestionList{" Filing status \t|123"});
    EXPECT_NE(std::string::npos,
              HelpPanel(&real.host, &manager)
                  .BuildFaqLinks()
                  .find("<li><a href=\"topic:PROGRAM HELP/123\" data-nav-content=\"Help > Filing status\" "
                        "data-nav-type=\"menu item\" data-type=\"nav\">Filing status</a></li>\n"));
}

TEST_F(HelpPanelTest, GuidanceNamesDropTheirFirstSegmentAndAllGoToTheDefaultTopic)
{
    Show("FilingStatus");
    // Either slash ends the first segment, and only that one is dropped: "Guidance/Filing/Status"
    // keeps "Filing/Status". A name without a slash stays whole, and & and quotes are escaped.
    Current().m_guidanceTopics =
        std::make_unique<QuestionList>(QuestionList{"Guidance/Filing/Status", "Help\\Spouse", "Whole", "Topics/Q&A \"quoted\""});
    EXPECT_EQ("<li><a href=\"topic:GUIDANCE/Default\">Filing/Status</a></li>\n"
              "<li><a href=\"topic:GUIDANCE/Default\">Spouse</a></li>\n"
              "<li><a href=\"topic:GUIDANCE/Default\">Whole</a></li>\n"
              "<li><a href=\"topic:GUIDANCE/Default\">Q&amp;A &quot;quoted&quot;</a></li>\n",
              HelpPanel(&real.host, &manager).BuildGuidanceLinks(true));
    // With false the topics are still set, yet nothing is listed.
    EXPECT_EQ("", HelpPanel(&real.host, &manager).BuildGuidanceLinks(false));
    // An empty topic list on a question is not the same as having no question: it gives a general
    // guidance link instead of an empty string.
    Current().m_guidanceTopics = std::make_unique<QuestionList>();
    EXPECT_NE(std::string::npos,
              HelpPanel(&real.host, &manager).BuildGuidanceLinks(true).find(">Brightpath Guidance</a></li>\n"));
}

TEST_F(HelpPanelTest, TheFormInstructionsNameTheModuleOfTheQuestionsForm)
{
    real.host.FindModule("CA")->SetActive(1);
    Show("FilingStatus");
    struct Case {
        int module;
        const char* controls;
        const char* kind;
    };
    const int california = real.host.GetModuleIndex("CA");
    // The city control matters only together with a state's module: California with ID_CITYTAX
    // gives City, but module 1 with it stays IRS. Index 99 falls back to IRS as well.
    const Case cases[] = {{1, "+ID_CONTINUE", "IRS"},
                          {california, "+ID_CONTINUE", "State"},
                          {california, "+ID_CONTINUE ID_CITYTAX", "City"},
                          {1, "ID_CITYTAX", "IRS"},
                          {99, "", "IRS"}};
    for (const Case& c : cases) {
        Current().m_formRec.moduleIndex = static_cast<std::uint16_t>(c.module);
        Current().m_strControls = c.controls;
        EXPECT_EQ(std::string("<li id=\"irs_form_instructions\">\n<a id=\"form_instructions\" href=\"topic:IRS/") +
                      c.kind + "\" >" + c.kind + " Form Instructions</a>\n",
                  HelpPanel(&real.host, &manager).BuildFormInstructionsItem())
            << c.module << " " << c.controls;
    }
}

TEST_F(HelpPanelTest, EachReturnTypeListsItsTools)
{
    // A reference to the host's own product info, so each setReturnType below is seen by the next
    // ToolsPanel built on that host.
    Tax::QuorinProductInfo& product = *real.host.GetProductInfo();
    const bool taxCalc = real.host.GetDisabledFeatures()->isFeatureEnabled("TAXCALC");
    struct Case {
        int type;
        bool online;
        std::vector<int> ids;
    };
    // Tool 4 depends on the TAXCALC feature, so the expected list follows the same switch. It has
    // to go in before 7 and 8, since the vectors are compared in order.
    std::vector<int> individual = {1};
    if (taxCalc) individual.push_back(4);
    individual.insert(individual.end(), {7, 8});
    // Being online adds tool 6 at the end for types 2 and 4 but not for 3, and type 6 has no tool
    // 1.
    const Case cases[] = {
        {1, false, individual},         {2, true, {1, 7, 8, 6}},  {2, false, {1, 7, 8}},
        {4, true, {1, 7, 8, 6}},        {3, true, {1, 7, 8}},     {6, true, {7, 8}},
    };
    for (const Case& c : cases) {
        product.setReturnType(c.type);
        EXPECT_EQ(c.ids, ToolsPanel(&real.host, c.online).GetToolIds()) << c.type << " " << c.online;
    }
    // Type 2 online lists tool 6 last, so the page has to end with the K-1 item.
    product.setReturnType(2);
    const std::string html = ToolsPanel(&real.host, true).BuildHtml();
    product.setReturnType(1);
    const std::string k1 = "<li>\n<a href=\"tools:K-1 Export\">K-1 Export</a><p>Export your K-1 information.</p>\n</li>\n";
    // Stops the test if the page is shorter than the item; the unsigned subtraction below would
    // otherwise wrap and substr would throw.
    ASSERT_GE(html.size(), k1.size());
    EXPECT_EQ(k1, html.substr(html.size() - k1.size()));
    // An id without a tool yields one with an empty name.
    EXPECT_EQ("", ToolsPanel::GetTool(9).name);
}

}  // namespace
}  // namespace PagesTest
