// Where the interview goes around the donation assistant: off the
// noncash-donation worksheet's pages to its summary, and back.
#include <gtest/gtest.h>

#include "app/pagerequests/SummaryPages.h"

namespace {

using PageRequests::DonationSummaryPlace;
using PageRequests::OnDonationSummary;
using PageRequests::CapitalGainSummaryPlace;
using PageRequests::OnCapitalGainSummary;

// Form names match whatever their case, since "usf8283" counts as the worksheet's form, but must
// match whole, since "USW8283" stays. The script is compared exactly: the same form goes to
// "Summary" from "IV_USW8283WKS" and to "8283WksSummary" from "IV_USW8283Wks".
TEST(SummaryPages, TheWorksheetsFormsGoToTheSummaryOfTheScriptShown)
{
    struct Case {
        const char* form;
        const char* script;
        const char* toScript;  // null: the interview stays
        const char* toQuestion;
    };
    const Case cases[] = {
        {"USW8283WKS", "IV_USW8283WKS", "IV_USW8283Wks", "Summary"},
        {"usf8283", "IV_USW8283WKS", "IV_USW8283Wks", "Summary"},
        // The worksheet's script in another spelling is another script.
        {"USW8283Wks", "IV_USW8283Wks", "IV_USReviewCopies", "8283WksSummary"},
        {"USF8283", "IV_USReviewCopies", "IV_USReviewCopies", "8283WksSummary"},
        {"USW8283", "IV_USW8283WKS", nullptr, nullptr},
        {"USSCHA", "IV_USW8283WKS", nullptr, nullptr},
        {"", "", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.form) + " in " + c.script);
        const auto place = DonationSummaryPlace(c.form, c.script);
        // ASSERT ends the whole test here, so a place returned for a row that expects none is
        // never compared with that row's null pointers.
        ASSERT_EQ(place.has_value(), c.toScript != nullptr);
        if (!place) continue;
        EXPECT_EQ(place->script, c.toScript);
        EXPECT_EQ(place->question, c.toQuestion);
    }
}

// Script and question count only as a pair, and here both ignore case, unlike the script given to
// DonationSummaryPlace. Crossing the two valid pairs, as in "IV_USReviewCopies" with "Summary",
// matches nothing.
TEST(SummaryPages, OnlyTheTwoSummariesGoBack)
{
    EXPECT_TRUE(OnDonationSummary("IV_USW8283Wks", "SUMMARY"));
    EXPECT_TRUE(OnDonationSummary("iv_usw8283wks", "summary"));
    EXPECT_TRUE(OnDonationSummary("IV_USReviewCopies", "8283WKSSUMMARY"));
    EXPECT_FALSE(OnDonationSummary("IV_USReviewCopies", "Summary"));
    EXPECT_FALSE(OnDonationSummary("IV_USW8283Wks", "8283WksSummary"));
    EXPECT_FALSE(OnDonationSummary("IV_USW8283Wks", "Q1"));
    EXPECT_FALSE(OnDonationSummary("", ""));
}

// The form alone decides, as no script is passed in. Case is ignored but the whole name must
// match, so "USDCAPGAIN2" stays where it is.
TEST(SummaryPages, OnlyACapitalGainCopyGoesToItsSummary)
{
    struct Case {
        const char* form;
        bool moves;
    };
    const Case cases[] = {
        {"USDCAPGAIN", true}, {"USDCapGain", true}, {"USDCAPGAIN2", false},
        {"USF8949", false},   {"USW8283WKS", false}, {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        const auto place = CapitalGainSummaryPlace(c.form);
        ASSERT_EQ(place.has_value(), c.moves);
        if (!place) continue;
        EXPECT_EQ(place->script, "IV_USDCapGain");
        EXPECT_EQ(place->question, "Summary");
    }
}

// "IV_USReviewCopies" holds a summary of both kinds, so its question has to tell them apart:
// "CapGainSummary" goes back here, while "8283WksSummary" belongs to OnDonationSummary. Each
// question counts only in its own script, which is why "IV_USDCapGain" with "CapGainSummary" is
// refused.
TEST(SummaryPages, TheCapitalGainSummariesGoBackButNotTheDonationOnes)
{
    struct Case {
        const char* script;
        const char* question;
        bool back;
    };
    const Case cases[] = {
        {"IV_USDCapGain", "SUMMARY", true},
        {"iv_usdcapgain", "summary", true},
        {"IV_USREVIEWCOPIES", "capgainsummary", true},
        {"IV_USDCapGain", "Q1A", false},
        {"IV_USDCapGain", "CapGainSummary", false},
        {"IV_USReviewCopies", "Summary", false},
        {"IV_USReviewCopies", "8283WksSummary", false},
        {"IV_USW8283Wks", "SUMMARY", false},
        {"", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.script) + " " + c.question);
        EXPECT_EQ(OnCapitalGainSummary(c.script, c.question), c.back);
    }
}

}  // namespace
