// The correction center's pages: their order, moving among them, the hidden
// state the page script reads, and the Welcome list of escaped links.
#include <gtest/gtest.h>

#include <string>

#include "efile/correction/CorrectionPages.h"

namespace {

// The first rejection carries markup and an ampersand so that the escaping can be checked. Script
// and question are passed already split, next to the joined element they come from.
Efile::CorrectionPages TwoRejections()
{
    Efile::CorrectionPages pages;
    pages.AddError({"R0000-504", "1", "Wages <b>differ</b>", "Box 1 & box 3 <differ>", "IV_USEF_W2Wages"}, "IV_USEF",
                   "W2Wages");
    pages.AddError({"IND-031", "2", "Name", "SSN", "IV_USEF_TPInfo"}, "IV_USEF", "TPInfo");
    return pages;
}

// Builds the exact text expected from PageState, with its order of inputs and its line ends, so a
// change in either fails the tests. The page number counts from 1, while page indexes count from
// 0.
std::string State(const char* number, const char* count, const char* script, const char* question,
                  const char* backOff)
{
    return std::string("<input type=\"hidden\" id=\"hidpagenum\" name=\"hidpagenum\" value=\"") + number +
           "\" />\r\n<input type=\"hidden\" id=\"hidnumpages\" name=\"hidnumpages\" value=\"" + count +
           "\" />\r\n<input type=\"hidden\" id=\"hidccscript\" name=\"hidccscript\" value=\"" + script +
           "\" />\r\n<input type=\"hidden\" id=\"hidccquestion\" name=\"hidccquestion\" value=\"" + question +
           "\" />\r\n<input type=\"hidden\" id=\"hiddisablebackbtn\" name=\"hiddisablebackbtn\" value=\"" +
           backOff + "\" />\r\n";
}

TEST(CorrectionPages, RejectionsStandBetweenWelcomeAndComplete)
{
    const Efile::CorrectionPages pages = TwoRejections();
    // Two rejections plus Welcome and Complete make four pages, so a rejection's page index is its
    // place in the list counted from 1.
    ASSERT_EQ(pages.Count(), 4u);
    EXPECT_EQ(pages.Page(0).question, "firstQuestion");
    EXPECT_EQ(pages.Page(0).title, "Welcome");
    EXPECT_EQ(pages.Page(1).question, "W2Wages");
    // The copy arrives as the text "1" and is held as a number.
    EXPECT_EQ(pages.Page(1).copyNumber, 1);
    EXPECT_EQ(pages.Page(2).script, "IV_USEF");
    EXPECT_EQ(pages.Page(2).code, "IND-031");
    EXPECT_EQ(pages.Page(2).copyNumber, 2);
    EXPECT_EQ(pages.Page(3).question, "lastQuestion");
    EXPECT_EQ(pages.Page(3).title, "Complete");
}

TEST(CorrectionPages, TheHiddenStateOfTheFirstAMiddleAndTheLastPage)
{
    Efile::CorrectionPages pages = TwoRejections();
    // Index 0 is shown as page 1, and the back button is off here alone. The state says
    // "FirstQuestion" where the page's own question is "firstQuestion"; both spellings are
    // compared exactly.
    EXPECT_EQ(pages.PageState(), State("1", "4", "CorrectionCenter", "FirstQuestion", "true"));
    pages.Next();
    EXPECT_EQ(pages.PageState(), State("2", "4", "IV_USEF", "W2Wages", "false"));
    pages.Next();
    pages.Next();
    EXPECT_TRUE(pages.OnComplete());
    EXPECT_EQ(pages.PageState(), State("4", "4", "CorrectionCenter", "LastQuestion", "false"));
}

TEST(CorrectionPages, NextWrapsToWelcomeAndBackStopsThere)
{
    Efile::CorrectionPages pages = TwoRejections();
    // Back on Welcome does nothing; it does not wrap round to Complete as Next wraps to Welcome.
    pages.Back();
    EXPECT_EQ(pages.Current(), 0u);
    // From index 0 through four pages: 1, 2, 3 and then 0 again.
    for (std::size_t expected : {1u, 2u, 3u, 0u}) {
        pages.Next();
        EXPECT_EQ(pages.Current(), expected);
    }
    pages.Next();
    pages.Back();
    EXPECT_EQ(pages.Current(), 0u);

    // With no rejections Next goes straight from Welcome to Complete and then back.
    Efile::CorrectionPages none;
    EXPECT_EQ(none.Count(), 2u) << "no rejection: Welcome and Complete";
    none.Next();
    EXPECT_TRUE(none.OnComplete());
    none.Next();
    EXPECT_TRUE(none.OnWelcome());
}

TEST(CorrectionPages, TheServiceTextsAreEscapedInTheLinksAndThePopUp)
{
    const Efile::CorrectionPages pages = TwoRejections();
    // The title is stored as a finished link, already escaped, so escaping it again would show the
    // marks as text. The number after the bar is the page's index, the same one DescriptionHtml
    // takes.
    EXPECT_EQ(pages.Page(1).title,
              "<a href=\"topic:description|1\" > Wages &lt;b&gt;differ&lt;/b&gt; </a>");
    EXPECT_EQ(pages.DescriptionHtml(1), "Box 1 &amp; box 3 &lt;differ&gt;");
    EXPECT_EQ(pages.DescriptionHtml(2), "SSN");
    // Welcome has no description, and an index past the last page gives an empty text as well.
    EXPECT_EQ(pages.DescriptionHtml(0), "");
    EXPECT_EQ(pages.DescriptionHtml(7), "") << "a link past the pages shows nothing";

    const std::string welcome = pages.WelcomeMarkup();
    // A reverse search limited to position 0 can match just at the start, so this checks what the
    // markup begins with.
    EXPECT_EQ(welcome.rfind("<p><b>Welcome</b></p>\r\n", 0), 0u) << welcome;
    EXPECT_NE(welcome.find("<ul>\r\n<li><a href=\"topic:description|1\" > Wages &lt;b&gt;differ&lt;/b&gt; </a></li>\r\n"
                           "<li><a href=\"topic:description|2\" > Name </a></li>\r\n</ul>\r\n"),
              std::string::npos)
        << "each rejection once, in order, its title escaped: " << welcome;
}

TEST(CorrectionPages, CompleteOffersResubmittingFirst)
{
    const std::string complete = Efile::CorrectionPages::CompleteMarkup();
    const auto button = [&](const char* name) { return complete.find(std::string("name=\"") + name + "\""); };
    const std::size_t submit = button(Efile::CorrectionPages::kResubmitButton);
    const std::size_t later = button(Efile::CorrectionPages::kResubmitLaterButton);
    // Both must be found before their positions are compared: npos is the largest size, so a
    // missing second button would otherwise pass as standing after the first.
    ASSERT_NE(submit, std::string::npos) << complete;
    ASSERT_NE(later, std::string::npos) << complete;
    EXPECT_LT(submit, later);
    EXPECT_NE(complete.find("I want to close Fix My Return and resubmit this return to the IRS later."),
              std::string::npos);
}

// A rejection with a correction assistant has a Fix link by its page's
// index in its Welcome row and on its own page; one without has none, and
// neither do Welcome, Complete or an index past the pages.
TEST(CorrectionPages, ARejectionWithAnAssistantHasAFixLink)
{
    Efile::CorrectionPages pages;
    // The last argument gives this rejection an assistant; the second one leaves it out and gets
    // none.
    pages.AddError({"R0000-504", "1", "Wages", "Box 1", "IV_USEF_W2Wages"}, "IV_USEF", "W2Wages", true);
    pages.AddError({"X-1", "1", "Other", "None", "IV_USEF_TPInfo"}, "IV_USEF", "TPInfo");
    const std::string fix = "<a class=\"cc-fix\" href=\"assistant:fix|1\">Fix</a>";
    // The leading blank sets the link apart from the title it follows.
    EXPECT_EQ(pages.AssistantLinkMarkup(1), " " + fix);
    // In turn: Welcome, the rejection without an assistant, Complete, and an index past the pages.
    for (std::size_t index : {0u, 2u, 3u, 9u})
        EXPECT_EQ(pages.AssistantLinkMarkup(index), "") << index;
    const std::string list = pages.ErrorListMarkup();
    EXPECT_NE(list.find(" Wages </a> " + fix + "</li>"), std::string::npos) << list;
    EXPECT_EQ(list.find("assistant:fix|2"), std::string::npos) << list;
}

TEST(CorrectionPages, TheCorrectionModeFlag)
{
    // The flag is reached through free functions and shared by all tests in the process, so this
    // one expects it clear at the start and clears it again at the end.
    EXPECT_FALSE(Efile::InCorrection());
    Efile::SetInCorrection(true);
    EXPECT_TRUE(Efile::InCorrection());
    Efile::SetInCorrection(false);
    EXPECT_FALSE(Efile::InCorrection());
}

}  // namespace
