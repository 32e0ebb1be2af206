/*
 * Gives the summary page that belongs to a form name and, the other way round, tells whether a
 * script and question are such a page.
 */
#include "app/pagerequests/SummaryPages.h"

#include "foundation/strings/StrHelpers.h"

namespace PageRequests {

std::optional<InterviewPlace> DonationSummaryPlace(const std::string& formName, const std::string& shownScript)
{
    if (!StrEqualNoCase(formName, "USF8283") && !StrEqualNoCase(formName, "USW8283WKS")) return std::nullopt;
    // An exact match on purpose: the same name in another case leads to the review copies'
    // summary.
    if (shownScript == "IV_USW8283WKS") return InterviewPlace{"IV_USW8283Wks", "Summary"};
    return InterviewPlace{"IV_USReviewCopies", "8283WksSummary"};
}

bool OnDonationSummary(const std::string& script, const std::string& question)
{
    // Covers both places DonationSummaryPlace can return.
    return (StrEqualNoCase(script, "IV_USW8283Wks") && StrEqualNoCase(question, "SUMMARY")) ||
           (StrEqualNoCase(script, "IV_USREVIEWCOPIES") && StrEqualNoCase(question, "8283WksSummary"));
}

std::optional<InterviewPlace> CapitalGainSummaryPlace(const std::string& formName)
{
    if (!StrEqualNoCase(formName, "USDCAPGAIN")) return std::nullopt;
    return InterviewPlace{"IV_USDCapGain", "Summary"};
}

bool OnCapitalGainSummary(const std::string& script, const std::string& question)
{
    // Also accepts the review copies' summary, a place CapitalGainSummaryPlace does not itself
    // return.
    return (StrEqualNoCase(script, "IV_USDCapGain") && StrEqualNoCase(question, "SUMMARY")) ||
           (StrEqualNoCase(script, "IV_USReviewCopies") && StrEqualNoCase(question, "CapGainSummary"));
}

}  // namespace PageRequests
