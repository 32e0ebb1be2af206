#include "reports/clients/ClientLists.h"

#include <algorithm>
#include <cstdio>

#include "foundation/constants/ReportIds.h"
#include "foundation/misc/MiscTextMoney.h"
#include "foundation/strings/StrHelpers.h"
#include "reports/core/ReportCells.h"

namespace Reports {

namespace {

using Tax::ClientRec;

struct Heading {
    const char* caption;
    int sortKey;  // -1: not sortable
};

struct Layout {
    int reportId;
    const char* title;
    int cols;
    std::vector<Heading> headings;
};

const std::vector<Heading> kBillingHeadings = {{"Client", 1},      {"Invoice Number", 0}, {"Amount Due", 8},
                                               {"Amount Paid", 9}, {"Date Delivered", 5}, {"Net Amount Due", 6}};

const Layout* LayoutOf(int reportId)
{
    static const std::vector<Layout> layouts = {
        {ReportId::ClientAdjustedGrossIncome, "2016 Adjusted Gross Income<br>Client Summary Report", 3,
         {{"Client", 1}, {"SSN", 2}, {"Adjusted Gross Income", 4}}},
        {ReportId::ClientSelfEmployment, "2016 Self-Employment<br>Client Summary Report", 4,
         {{"Client", 1}, {"SSN", 2}, {"Self-Employment", 3}, {"Federal AGI", -1}}},
        {ReportId::ClientEstimatedPayments, "2017 Federal Estimated Tax Payments<br>Client Summary Report", 7,
         {{"Client", 1}, {"SSN", 2}, {"Applied", -1}, {"Qtr 1", -1}, {"Qtr 2", -1}, {"Qtr 3", -1}, {"Qtr 4", -1}}},
        {ReportId::ClientContactList, "2016 Client Contact List", 4,
         {{"Client", -1}, {"Contact Name", -1}, {"Contact Phone #1", -1}, {"Contact Phone #2", -1},
          {"Contact Fax", -1}, {"Contact Email", -1}}},
        {ReportId::ClientMailingList, "2016 Client Mailing List", 5,
         {{"Client", -1}, {"Contact Name", -1}, {"Address", -1}, {"City", -1}, {"State", -1}, {"Zip", -1}}},
        {ReportId::UnpaidBilling, "2016 Unpaid Billing Report", 5, kBillingHeadings},
        {ReportId::AverageClientFees, "2016 Average Client Fees Report", 4,
         {{"Client", 1}, {"Prior Year<br>Gross Billings", -1}, {"Current Year<br>Gross Billings", 8},
          {"Pct. Change<br>from<br>Prior Year", 7}}},
        {ReportId::PaidBilling, "2016 Paid Billing Report", 5,
         {kBillingHeadings.begin(), kBillingHeadings.end() - 1}},
        {ReportId::AllBilling, "2016 Billing Report", 5, kBillingHeadings},
    };
    for (const Layout& layout : layouts)
        if (layout.reportId == reportId) return &layout;
    return nullptr;
}

std::string TrimRight(std::string text)
{
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n'))
        text.pop_back();
    return text;
}

// A client's typed text, escaped once; "&nbsp" when nothing is left.
std::string TextCell(const std::string& text)
{
    return ReportText(TrimRight(text), kEmptyClientCell);
}

std::string ContactName(const ClientRec& client)
{
    std::string name = client.getFirstName() + " ";
    if (!client.getMiddleInitial().empty()) name += client.getMiddleInitial() + " ";
    return TextCell(name + client.getLastName());
}

std::string DateCell(const TaxDate& date)
{
    const std::string text =
        std::to_string(date.GetMonth()) + "/" + std::to_string(date.GetDay()) + "/" + std::to_string(date.GetYear());
    return text == "0/0/0" ? std::string(kEmptyClientCell) : text;
}

std::int64_t NetDue(const ClientRec& client)
{
    return client.getCurrentYearGrossBilling() - client.getCurrentYearAmountPaid();
}

float BillingChange(const ClientRec& client)
{
    const auto prior = static_cast<float>(client.getPriorYearGrossBilling());
    if (prior <= 0) return 0;
    return (static_cast<float>(client.getCurrentYearGrossBilling()) - prior) / prior * 100.0f;
}

std::string DateKey(const TaxDate& date)
{
    char text[32];
    std::snprintf(text, sizeof text, "%4d%2d%2d", date.GetYear(), date.GetMonth(), date.GetDay());
    return text;
}

std::string Fixed(double value, const char* suffix = "")
{
    char text[64];
    std::snprintf(text, sizeof text, "%.2f%s", value, suffix);
    return text;
}

bool Listed(int reportId, const ClientRec& client)
{
    const bool individual = client.getReturnType() == 1;
    switch (reportId) {
    case ReportId::ClientAdjustedGrossIncome: return individual;
    case ReportId::ClientSelfEmployment: return individual && client.getSelfEmploymentClient();
    case ReportId::ClientEstimatedPayments:
        return individual && (client.getEstimatedTaxApplied() > 0 || client.getEstimatedTaxQtr1() > 0 ||
                              client.getEstimatedTaxQtr2() > 0 || client.getEstimatedTaxQtr3() > 0 ||
                              client.getEstimatedTaxQtr4() > 0);
    case ReportId::UnpaidBilling: return client.getCurrentYearGrossBilling() != 0 && NetDue(client) > 0;
    case ReportId::PaidBilling: return client.getCurrentYearGrossBilling() != 0 && NetDue(client) <= 0;
    default: return true;
    }
}

}  // namespace

bool ClientSortLess(const ClientRec& first, const ClientRec& second, int sortKey)
{
    switch (sortKey) {
    case 0: return first.getInvoiceNumber() < second.getInvoiceNumber();
    case 1: return AsciiUpper(first.getClientDisplayName(true)) < AsciiUpper(second.getClientDisplayName(true));
    case 2: return AsciiUpper(first.getEinSsn()) < AsciiUpper(second.getEinSsn());
    case 3: return first.getSelfEmployment() < second.getSelfEmployment();
    case 4: return first.getAgi() < second.getAgi();
    case 5: return DateKey(first.getDateInvoiceDelivered()) < DateKey(second.getDateInvoiceDelivered());
    case 6: return NetDue(first) < NetDue(second);
    case 7: return BillingChange(first) < BillingChange(second);
    case 8: return first.getCurrentYearGrossBilling() < second.getCurrentYearGrossBilling();
    case 9: return first.getCurrentYearAmountPaid() < second.getCurrentYearAmountPaid();
    default: return false;
    }
}

std::string BuildClientListReport(int reportId, int sortKey, const std::vector<ClientRec>& clients)
{
    const Layout* layout = LayoutOf(reportId);
    if (layout == nullptr) return {};
    std::string out = "<CENTER>\r\n<TABLE BORDER=0><TR><TD ALIGN=CENTER><H2>";
    out += layout->title;
    out += "</H2></TR><TR><TD>\r\n<FONT SIZE=2>\r\n<TABLE BORDER=1 CELLPADDING=2 COLS=" + std::to_string(layout->cols) +
           ">\r\n<TR>";
    for (const Heading& heading : layout->headings)
        out += "<TH>" + (heading.sortKey >= 0 ? SortLink(heading.sortKey, heading.caption) : std::string(heading.caption));
    out += "</TR>\r\n";

    std::vector<ClientRec> listed;
    for (const ClientRec& client : clients)
        if (Listed(reportId, client)) listed.push_back(client);
    std::stable_sort(listed.begin(), listed.end(),
                     [sortKey](const ClientRec& a, const ClientRec& b) { return ClientSortLess(a, b, sortKey); });

    std::int64_t billed = 0, paid = 0, due = 0, prior = 0, current = 0;
    int rows = 0, priorRows = 0;
    const auto right = [](const std::string& cell) { return "<TD ALIGN=RIGHT>" + cell; };
    for (const ClientRec& client : listed) {
        out += "<TR><TD>" + TextCell(client.getClientDisplayName(true));
        switch (reportId) {
        case ReportId::ClientAdjustedGrossIncome:
            out += "<TD>" + TextCell(client.getEinSsn()) + right(ReportAmount(client.getAgi()));
            break;
        case ReportId::ClientSelfEmployment:
            out += "<TD>" + TextCell(client.getEinSsn()) + right(ReportAmount(client.getSelfEmployment())) +
                   right(ReportAmount(client.getAgi()));
            break;
        case ReportId::ClientEstimatedPayments:
            out += "<TD>" + TextCell(client.getEinSsn());
            for (std::int64_t amount : {client.getEstimatedTaxApplied(), client.getEstimatedTaxQtr1(),
                                        client.getEstimatedTaxQtr2(), client.getEstimatedTaxQtr3(),
                                        client.getEstimatedTaxQtr4()})
                out += right(ReportAmount(amount));
            break;
        case ReportId::ClientContactList:
            out += "<TD>" + ContactName(client);
            for (const std::string* text : {&client.getPhone1(), &client.getPhone2(), &client.getFax(), &client.getEmail()})
                out += "<TD>" + TextCell(*text);
            break;
        case ReportId::ClientMailingList:
            out += "<TD>" + ContactName(client) + "<TD>" + TextCell(client.getAddress1());
            if (!client.getForeignCountry().empty()) {
                std::string place = TrimRight(client.getCity());
                place = TrimRight(place + ", " + client.getForeignProvince());
                place = TrimRight(place + ", " + client.getForeignZip());
                place = TrimRight(place + ", " + client.getForeignCountry());
                out += "<TD>" + TextCell(place);
            } else {
                out += "<TD>" + TextCell(client.getCity()) + "<TD>" + TextCell(client.getState()) + "<TD>" +
                       TextCell(client.getZip());
            }
            break;
        case ReportId::UnpaidBilling:
        case ReportId::PaidBilling:
        case ReportId::AllBilling:
            out += right(std::to_string(client.getInvoiceNumber())) + right(Misc::FormatCents(client.getCurrentYearGrossBilling())) +
                   right(Misc::FormatCents(client.getCurrentYearAmountPaid())) + "<TD ALIGN=CENTER>" +
                   DateCell(client.getDateInvoiceDelivered());
            if (reportId != ReportId::PaidBilling) out += right(Misc::FormatCents(NetDue(client)));
            billed += client.getCurrentYearGrossBilling();
            paid += client.getCurrentYearAmountPaid();
            if (reportId != ReportId::PaidBilling) due += NetDue(client);
            break;
        case ReportId::AverageClientFees:
            out += right(client.getPriorYearGrossBilling() == 0 ? std::string("N/A")
                                                                : Misc::FormatCents(client.getPriorYearGrossBilling())) +
                   right(Misc::FormatCents(client.getCurrentYearGrossBilling())) +
                   right(client.getPriorYearGrossBilling() <= 0 ? std::string("N/A") : Fixed(BillingChange(client), "%"));
            prior += client.getPriorYearGrossBilling();
            current += client.getCurrentYearGrossBilling();
            ++rows;
            if (client.getPriorYearGrossBilling() != 0) ++priorRows;
            break;
        default: break;
        }
    }

    const auto bold = [](const std::string& cell) { return "<TD ALIGN=RIGHT><b>" + cell + "</b>"; };
    if (reportId == ReportId::UnpaidBilling || reportId == ReportId::PaidBilling ||
        reportId == ReportId::AllBilling) {
        out += "<TR><TD><b>TOTALS</b><TD><b></b>" + bold(Misc::FormatCents(billed)) + bold(Misc::FormatCents(paid)) + "<TD ALIGN=CENTER><b> </b>";
        if (reportId != ReportId::PaidBilling) out += bold(Misc::FormatCents(due));
    } else if (reportId == ReportId::AverageClientFees) {
        const auto average = [](std::int64_t sum, int count) {
            return count == 0 ? std::string("0.00")
                              : Fixed(static_cast<float>(sum) / static_cast<float>(count) / 100.0f);
        };
        out += "<TR><TD><b>TOTAL BILLINGS</b>" + bold(Misc::FormatCents(prior)) + bold(Misc::FormatCents(current));
        out += "<TR><TD><b>AVERAGE BILLING</b>" + bold(average(prior, priorRows)) + bold(average(current, rows));
    }
    out += "</TABLE></TR></TABLE>\r\n</FONT>\r\n</CENTER>\r\n</CENTER>\r\n</CENTER>\r\n";
    return out;
}

}  // namespace Reports
