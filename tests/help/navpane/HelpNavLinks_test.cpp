// Where each kind of link of the help pane leads.
#include <gtest/gtest.h>

#include "help/navpane/HelpNavLinks.h"

namespace {

using HelpNav::LinkAction;

TEST(HelpNavLinks, EachLinkLeadsWhereItsSchemeAndTextSay)
{
    struct Case {
        const char* url;
        LinkAction action;
        const char* argument;
        int command;
    };
    const Case cases[] = {
        {"", LinkAction::None, "", 0},
        {"topic:PROGRAM HELP/1201", LinkAction::AnswerCenter, "1201", 0},
        {"topic:PROGRAM%20HELP/77", LinkAction::AnswerCenter, "77", 0},
        {"topic:Program Help/", LinkAction::AnswerCenter, "", 0},
        {"topic:Program Help", LinkAction::AnswerCenter, "", 0},
        {"topic:Popular Help Topics/x", LinkAction::AnswerCenter, "", 0},
        {"glossary:Program Help/", LinkAction::AnswerCenter, "", 0},
        {"topic:Tax Tip: Program Help/5", LinkAction::AnswerCenter, "5", 0},
        {"topic:GUIDANCE/Default", LinkAction::Guidance, "TOPIC:GUIDANCE/DEFAULT", 0},
        {"topic:GUIDANCE/Brightpath Guidance", LinkAction::Guidance, "TOPIC:GUIDANCE/DEFAULT", 0},
        {"topic:IRS/State", LinkAction::Instructions, "", 0},
        {"topic:IRS/City", LinkAction::Instructions, "", 0},
        {"topic:Something else", LinkAction::None, "", 0},
        // The first text found anywhere decides: "IRS" inside a word or a
        // web address, "PROGRAM HELP" before "GUIDANCE", the longer tool
        // names before "CALCULATOR".
        {"topic:THIRST/x", LinkAction::Instructions, "", 0},
        {"https://www.irs.gov/forms", LinkAction::Instructions, "", 0},
        {"topic:Program Help/Guidance", LinkAction::AnswerCenter, "GUIDANCE", 0},
        {"http://example.org/guidance", LinkAction::Guidance, "HTTP://EXAMPLE.ORG/GUIDANCE", 0},
        {"topic:Tax Calculator", LinkAction::ToolCommand, "Tax Calculator", 32980},
        {"topic:Loan Calculator", LinkAction::ToolCommand, "Loan Calculator", 33027},
        // Web pages, secure or not, go out as received.
        {"HTTP://Example.org/Program-Help", LinkAction::WebPage, "HTTP://Example.org/Program-Help", 0},
        {"https://Example.org/Answers", LinkAction::WebPage, "https://Example.org/Answers", 0},
        // Only a link that is itself a web address goes to the browser.
        {"javascript:location='http://example.org'", LinkAction::None, "", 0},
        {"file:///etc/passwd", LinkAction::None, "", 0},
        {"javascript:alert(1)", LinkAction::None, "", 0},
        {"ftp://example.org/", LinkAction::None, "", 0},
        {"tools:Topics Assistant", LinkAction::TopicList, "", 0},
        {"tools:Forms Assistant", LinkAction::ToolCommand, "Forms Assistant", 103},
        {"tools:Dudivozi Rodizozid", LinkAction::ToolCommand, "Dudivozi Rodizozid", 1051},
        {"tools:Stock%20Assistant", LinkAction::ToolCommand, "Stock Assistant", 3547},
        {"tools:Tax Calculator", LinkAction::ToolCommand, "Tax Calculator", 32980},
        {"tools:Calculator", LinkAction::ToolCommand, "Calculator", 3385},
        {"tools:Loan Calculator", LinkAction::ToolCommand, "Loan Calculator", 33027},
        {"tools:Savings Calculator", LinkAction::ToolCommand, "Savings Calculator", 33026},
        {"tools:K-1 Export", LinkAction::ToolCommand, "K-1 Export", 3753},
        {"tools:Unknown Tool", LinkAction::None, "", 0},
        {"question:IV_USInterview_FilingStatus", LinkAction::Question, "IV_USInterview_FilingStatus", 0},
        {"Question:IV_IRS_Step", LinkAction::Question, "IV_IRS_Step", 0},
        {"question:?t=1&searchCopy=w2", LinkAction::AnswerSearch, "question:?t=1&searchCopy=w2", 0},
        {"no scheme", LinkAction::None, "", 0},
    };
    for (const Case& c : cases) {
        const HelpNav::Link link = HelpNav::RouteLink(c.url);
        EXPECT_EQ(c.action, link.action) << c.url;
        EXPECT_EQ(c.argument, link.argument) << c.url;
        EXPECT_EQ(c.command, link.command) << c.url;
    }
}

TEST(HelpNavLinks, TheCapturedSearchIsEncodedAfterItsMarkAndReadBack)
{
    EXPECT_EQ("question:?t=5&searchCopy=a%20b%26c", HelpNav::EncodeSearchCopy("question:?t=5&searchCopy=a b&c"));
    EXPECT_EQ("question:?t=5&searchCopy=%c3%a9", HelpNav::EncodeSearchCopy("question:?t=5&searchCopy=\xc3\xa9"));
    EXPECT_EQ("question:?t=5", HelpNav::EncodeSearchCopy("question:?t=5"));
    EXPECT_EQ("a b&c", HelpNav::SearchTextOf("question:?t=5&searchCopy=a%20b%26c"));
    EXPECT_EQ("W-2", HelpNav::SearchTextOf("question:?t=5&searchCopy=W%2d2&x=1"));
    EXPECT_EQ("100%", HelpNav::SearchTextOf("question:?t=1&searchCopy=100%"));
    EXPECT_EQ("", HelpNav::SearchTextOf("question:?t=5"));
}

}  // namespace
