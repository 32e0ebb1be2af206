// The summary pages of the noncash-donation worksheets and of the capital
// gains: the interview leaves a copy's own pages for its summary while the
// donation or stock assistant rewrites the copies, and comes back from the
// summary afterwards.
#pragma once

#include <optional>
#include <string>

namespace PageRequests {

struct InterviewPlace {
    std::string script;
    std::string question;
};

// Where the interview goes when it shows a federal form `formName` while
// the script `shownScript` runs; nothing for other forms. Names compare
// without regard to case, the script exactly.
std::optional<InterviewPlace> DonationSummaryPlace(const std::string& formName, const std::string& shownScript);
// Whether the interview stands on one of those summaries (without regard to
// case): it then goes back to where it was.
bool OnDonationSummary(const std::string& script, const std::string& question);

// The same pair for the stock assistant: a capital-gain copy (USDCapGain,
// without regard to case) goes to its script's summary.
std::optional<InterviewPlace> CapitalGainSummaryPlace(const std::string& formName);
bool OnCapitalGainSummary(const std::string& script, const std::string& question);

}  // namespace PageRequests
