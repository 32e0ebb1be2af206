// Where the interview goes around the donation assistant: off the
// noncash-donation worksheet's pages to its summary, and back.
#include <gtest/gtest.h>

#include "app/pagerequests/SummaryPages.h"

namespace {

using PageRequests::DonationSummaryPlace;
using PageRequests::OnDonationSummary;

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
        ASSERT_EQ(place.has_value(), c.toScript != nullptr);
        if (!place) continue;
        EXPECT_EQ(place->script, c.toScript);
        EXPECT_EQ(place->question, c.toQuestion);
    }
}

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

}  // namespace
