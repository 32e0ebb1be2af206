// Which tip comes next, the tip a page name holds and where a tip's link
// leads.

#include "help/tips/TipOfTheDay.h"

#include <gtest/gtest.h>

namespace {

// The first tip ever is 61. From there the number goes up to 67, then starts again at 1.
TEST(TipOfTheDay, NextTip)
{
    struct Case {
        int lastShown;
        bool keystone;
        int next;
    };
    const Case cases[] = {
        {Tips::kNoTipShown, false, 61},
        {61, false, 62},
        {66, false, 67},
        {67, false, 1},
        {4, false, 5},
        {22, false, 23},
        // The keystone edition has no tips 5 and 23.
        {4, true, 6},
        {22, true, 24},
        {5, true, 6},
        {67, true, 1},
        // A counter from elsewhere starts over.
        {500, false, 1},
        {-7, false, 1},
    };
    // A skipped tip is passed over in one step: with the keystone edition 4 leads to 6, not to 5.
    for (const Case& c : cases) EXPECT_EQ(Tips::NextTip(c.lastShown, c.keystone), c.next) << c.lastShown;
}

TEST(TipOfTheDay, PageNamesAndTheirNumbers)
{
    EXPECT_EQ(Tips::TipPageName(7), "Program Help/PrepTip7.htm");
    struct Case {
        const char* page;
        int tip;
    };
    // Neither case nor a missing folder matters. A name that holds no tip gives 0, which is no
    // tip's number.
    const Case cases[] = {
        {"Program Help/PrepTip61.htm", 61},
        {"PROGRAM HELP/PREPTIP7.HTM", 7},
        {"prepTip12.htm", 12},
        {"Program Help/index.htm", 0},
        {"x", 0},
        {"", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(Tips::TipNumberOfPage(c.page), c.tip) << c.page;
}

TEST(TipOfTheDay, StyleGoesInFrontOfThePage)
{
    const std::string page = Tips::StyledTipPage("<div id=\"prepTip\">x</div>");
    // The style ends right before the page's own first tag, and the page itself is unchanged.
    EXPECT_TRUE(page.starts_with("<style type=\"text/css\"> #prepTip {width:470px;}\r\n"));
    EXPECT_TRUE(page.ends_with("</style><div id=\"prepTip\">x</div>"));
}

TEST(TipOfTheDay, Links)
{
    struct Case {
        const char* url;
        bool external;
        const char* target;
    };
    // Web and mail addresses open outside the program and are written in small letters throughout.
    // From others only the part after the last "/" or "\" is kept, in its own spelling, and put
    // under "Program Help/".
    const Case cases[] = {
        {"HTTP://www.Example.test/Page", true, "http://www.example.test/page"},
        {"https://example.test/a", true, "https://example.test/a"},
        {"MailTo:Help@Example.test", true, "mailto:help@example.test"},
        {"PrepTip10.htm", false, "Program Help/PrepTip10.htm"},
        {"quorin://app/PrepTip11.htm", false, "Program Help/PrepTip11.htm"},
        {"C:\\help\\PrepTip12.htm", false, "Program Help/PrepTip12.htm"},
        // Not a web address: stays inside the book.
        {"httpx://example.test/PrepTip3.htm", false, "Program Help/PrepTip3.htm"},
    };
    for (const Case& c : cases) {
        const Tips::TipLink link = Tips::DecideTipLink(c.url);
        EXPECT_EQ(link.external, c.external) << c.url;
        EXPECT_EQ(link.target, c.target) << c.url;
    }
}

}  // namespace
