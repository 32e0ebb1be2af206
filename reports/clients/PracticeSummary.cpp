/*
 * Builds the practice summary page as one HTML string in two passes. One loop over the sorted
 * clients, kept only where the return type is 1, fills the counters and credit sums; the sections
 * are then written from them through the small row helpers. Rows are left without closing tags, as
 * HTML lets the next TR end the one before it. Each label array runs parallel to its counters, so
 * the two must change together.
 */
#include "reports/clients/ClientLists.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

#include "foundation/strings/HtmlEscape.h"
#include "reports/core/ReportCells.h"

namespace Reports {

namespace {

using Tax::ClientRec;

// The label goes into the page as it stands, so typed text must be escaped by the caller, as the
// preparer names are.
std::string Item(const std::string& label, int count)
{
    return "<TR><TD COLSPAN=3>" + label + "<TD ALIGN=RIGHT>" + std::to_string(count);
}

// Each heading but the first gets an extra TR before its own, an empty row that sets it apart from
// the section above.
std::string Section(const char* heading, bool first = false)
{
    return std::string(first ? "" : "<TR>") + "<TR><TD COLSPAN=4><b><u>" + heading + "</u></b>";
}

// 1 to `size` counts at its place; any other value nowhere.
template <std::size_t N>
void CountIn(std::array<int, N>& counters, std::int32_t value)
{
    // The value is tested while still signed, so zero or a negative never becomes a huge index.
    // With five counters, 5 adds to index 4 while 0 and 6 add nothing, so a section may sum to
    // less than the total.
    if (value >= 1 && value <= static_cast<std::int32_t>(N)) ++counters[static_cast<std::size_t>(value - 1)];
}

// The age bands: under 20, each decade to 79, then 80 and over (an age
// stored negative reads as a large unsigned number).
std::size_t AgeBand(std::uint32_t age)
{
    // These ages must leave first: for age 5, 5 / 10 - 1 would wrap round as unsigned and land in
    // the oldest band.
    if (age < 20) return 0;
    // Age 20 gives 1, 79 gives 6 and 80 gives 7; 104 gives 9, held to 7.
    return std::min<std::uint32_t>(age / 10 - 1, 7);
}

}  // namespace

std::string BuildPracticeSummaryReport(int sortKey, const std::vector<ClientRec>& clients, const PrepNames& prepName)
{
    // The order matters only for the preparers' section.
    const ListedClients counted =
        SortClients(clients, sortKey, [](const ClientRec& client) { return client.getReturnType() == 1; });

    int total = 0, imported = 0, balanceDue = 0, itemized = 0, eic = 0, penalty = 0, gainRates = 0, depreciation = 0;
    std::array<int, 5> statuses{};
    std::array<int, 8> ages{};
    std::array<int, 7> brackets{};
    // Form codes 1 to 4, 9 and 10.
    static constexpr std::array<std::int32_t, 6> kForms = {1, 2, 3, 4, 9, 10};
    std::array<int, 6> forms{};
    std::int64_t eicSum = 0, childSum = 0, additionalChildSum = 0;
    // Preparers 7, 3, 7 end as (7, 2), (3, 1).
    std::vector<std::pair<int, int>> preparers;  // in the order first met
    for (std::size_t row = 0; row < counted.size(); ++row) {
        const ClientRec& client = counted.client(row);
        ++total;
        if (client.getImported()) ++imported;
        // A balance of exactly zero is not counted here, so it falls on the refund side.
        if (client.getBalanceDue() > 0) ++balanceDue;
        const auto known = std::find_if(preparers.begin(), preparers.end(),
                                        [&](const auto& entry) { return entry.first == client.getPreparerID(); });
        if (known != preparers.end())
            ++known->second;
        else
            preparers.emplace_back(client.getPreparerID(), 1);
        CountIn(statuses, client.getFilingStatus());
        ++ages[AgeBand(client.getTaxpayerAge())];
        CountIn(brackets, client.getTaxBracket());
        // The codes have gaps, so the place is looked up: code 9 is found at index 4, the label
        // "Form 1040-NR". An unlisted code is counted under no form.
        for (std::size_t i = 0; i < kForms.size(); ++i)
            if (client.getFilingType() == kForms[i]) ++forms[i];
        if (client.getItemizedDeductions()) ++itemized;
        if (client.getEic() > 0) ++eic;
        if (client.getUnderpaymentPenalty() > 0) ++penalty;
        if (client.getUsedCapitalGainsTaxRates()) ++gainRates;
        if (client.getDepreciation()) ++depreciation;
        eicSum += client.getEic();
        childSum += client.getChildTax();
        additionalChildSum += client.getAdditionalChildTax();
    }

    std::string out = "<CENTER>\r\n<TABLE BORDER=0><TR><TD ALIGN=CENTER><H2>2016 Practice Summary Report</H2></TR><TR><TD>"
                      "\r\n<FONT SIZE=2>\r\n<CENTER><TABLE BORDER=1 WIDTH=400 CELLPADDING=2>\r\n";
    out += Section("Filing Status", true);
    const char* const statusLabels[] = {"Single", "Married Filing Joint", "Married Filing Separate",
                                        "Head of Household", "Qualifying Widow(er)"};
    // The bound is the counters' size, so a label array with fewer entries would be read past its
    // end.
    for (std::size_t i = 0; i < statuses.size(); ++i) out += Item(statusLabels[i], statuses[i]);
    out += Section("Return Type");
    const char* const formLabels[] = {"Form 1040",    "Form 1040A",   "Form 1040EZ",
                                      "Form 1040-SS", "Form 1040-NR", "Form 1040-NREZ"};
    for (std::size_t i = 0; i < forms.size(); ++i) out += Item(formLabels[i], forms[i]);
    out += Section("Refund/Owe");
    // Derived rather than counted: 10 returns with 3 owing leave 7.
    out += Item("Returns with a Refund/Zero Due", total - balanceDue);
    out += Item("Returns with a Balance Due", balanceDue);
    out += Section("Taxpayer Age");
    const char* const ageLabels[] = {"Under 20", "20 to 29", "30 to 39", "40 to 49",
                                     "50 to 59", "60 to 69", "70 to 79", "80 and Over"};
    for (std::size_t i = 0; i < ages.size(); ++i) out += Item(ageLabels[i], ages[i]);
    out += Section("Tax Bracket");
    const char* const bracketLabels[] = {"10.00%", "15.00%", "25.00%", "28.00%", "33.00%", "35.00%", "39.60%"};
    for (std::size_t i = 0; i < brackets.size(); ++i) out += Item(bracketLabels[i], brackets[i]);
    // With a single preparer the one row would only repeat the total.
    if (preparers.size() > 1) {
        out += Section("Returns by Preparer");
        // A name is typed text: escaped once like every client text.
        for (const auto& [id, count] : preparers)
            out += Item(Tax::HtmlEscape(prepName ? prepName(id) : std::string()), count);
    }
    out += Section("Overview of Federal Tax Returns");
    out += Item("Total Number of Returns", total) + "<TR>";
    out += Item("Added/New Clients", total - imported);
    out += Item("Returns Imported from Prior Year", imported) + "<TR>";
    out += Item("Itemized Deductions", itemized);
    out += Item("Earned Income Credit", eic);
    out += Item("Underpayment Penalty", penalty);
    out += Item("Capital Gains Tax Rates", gainRates);
    out += Item("Depreciation", depreciation);
    // The amounts stay 64-bit up to ReportAmount, as a sum over many clients can pass what 32 bits
    // of cents hold, about 21 million dollars.
    const auto amount = [](const char* label, std::int64_t cents) {
        return "<TR><TD COLSPAN=3>" + std::string(label) + "<TD ALIGN=RIGHT>$" + ReportAmount(cents);
    };
    out += amount("Total earned income credit:", eicSum);
    out += amount("Total child tax credit:", childSum);
    out += amount("Total additional child tax credit:", additionalChildSum);
    out += "</TABLE></TR></TABLE>\r\n</FONT>\r\n</CENTER>\r\n</CENTER>\r\n</CENTER>\r\n";
    return out;
}

}  // namespace Reports
