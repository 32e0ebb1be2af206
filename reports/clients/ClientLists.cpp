#include "reports/clients/ClientLists.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string_view>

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

std::string_view TrimRight(std::string_view text)
{
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n'))
        text.remove_suffix(1);
    return text;
}

std::string TrimRight(std::string text)
{
    text.erase(TrimRight(std::string_view(text)).size());
    return text;
}

// A client's typed text, escaped once; "&nbsp" when nothing is left.
void TextCell(std::string& out, std::string_view text)
{
    AppendReportText(out, TrimRight(text), kEmptyClientCell);
}

// `name` is the build's scratch text, kept between rows.
void ContactName(std::string& out, const ClientRec& client, std::string& name)
{
    name = client.getFirstName();
    name += ' ';
    if (!client.getMiddleInitial().empty()) {
        name += client.getMiddleInitial();
        name += ' ';
    }
    name += client.getLastName();
    TextCell(out, name);
}

void DateCell(std::string& out, const TaxDate& date)
{
    const int month = date.GetMonth(), day = date.GetDay(), year = date.GetYear();
    if (month == 0 && day == 0 && year == 0) {
        out += kEmptyClientCell;
        return;
    }
    AppendNumber(out, month);
    out += '/';
    AppendNumber(out, day);
    out += '/';
    AppendNumber(out, year);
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

// What a sort key compares of a client, read once. Texts are kept one after
// the other in one string (at, length), so a key costs no allocation.
struct ClientKey {
    std::uint32_t at = 0;     // keys 1, 2, 5
    std::uint32_t length = 0;
    std::int64_t number = 0;  // keys 0, 3, 4, 6, 8, 9
    float change = 0;         // key 7
};

ClientKey KeyOf(const ClientRec& client, int sortKey, std::string_view name, std::string& texts)
{
    ClientKey key;
    const auto text = [&](std::string_view value, bool upper) {
        key.at = static_cast<std::uint32_t>(texts.size());
        key.length = static_cast<std::uint32_t>(value.size());
        for (const char c : value) texts += upper ? AsciiUpperChar(c) : c;
    };
    switch (sortKey) {
    case 0: key.number = client.getInvoiceNumber(); break;
    case 1: text(name, true); break;
    case 2: text(client.getEinSsn(), true); break;
    case 3: key.number = client.getSelfEmployment(); break;
    case 4: key.number = client.getAgi(); break;
    case 5: text(DateKey(client.getDateInvoiceDelivered()), false); break;
    case 6: key.number = NetDue(client); break;
    case 7: key.change = BillingChange(client); break;
    case 8: key.number = client.getCurrentYearGrossBilling(); break;
    case 9: key.number = client.getCurrentYearAmountPaid(); break;
    default: break;
    }
    return key;
}

}  // namespace

ListedClients SortClients(const std::vector<ClientRec>& clients, int sortKey,
                          const std::function<bool(const ClientRec&)>& listed)
{
    ListedClients rows;
    std::vector<ClientKey> keys;
    std::string texts;
    rows.clients.reserve(clients.size());
    keys.reserve(clients.size());
    for (const ClientRec& client : clients) {
        if (!listed(client)) continue;
        const std::size_t at = rows.names.size();
        client.appendClientDisplayName(rows.names, true);
        const std::string_view name = std::string_view(rows.names).substr(at);
        rows.clients.push_back({&client, static_cast<std::uint32_t>(at), static_cast<std::uint32_t>(name.size())});
        keys.push_back(KeyOf(client, sortKey, name, texts));
    }
    const auto text = [&](const ClientKey& key) { return std::string_view(texts).substr(key.at, key.length); };
    const auto less = [&](const ClientKey& a, const ClientKey& b) {
        switch (sortKey) {
        case 1:
        case 2:
        case 5: return text(a) < text(b);
        case 7: return a.change < b.change;
        case 0:
        case 3:
        case 4:
        case 6:
        case 8:
        case 9: return a.number < b.number;
        default: return false;
        }
    };
    // A stable sort by the same order gives the same rows whatever sorts:
    // the places are sorted by their keys, then the rows taken in that order.
    std::vector<std::uint32_t> order(keys.size());
    for (std::uint32_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) { return less(keys[a], keys[b]); });
    std::vector<ListedClients::Listed> sorted;
    sorted.reserve(order.size());
    for (const std::uint32_t at : order) sorted.push_back(rows.clients[at]);
    rows.clients = std::move(sorted);
    return rows;
}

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

    const ListedClients listed =
        SortClients(clients, sortKey, [reportId](const ClientRec& client) { return Listed(reportId, client); });
    // Each row is a hundred bytes or so.
    out.reserve(out.size() + 512 + listed.size() * 160);

    std::int64_t billed = 0, paid = 0, due = 0, prior = 0, current = 0;
    int rows = 0, priorRows = 0;
    std::string scratch;
    const auto text = [&](std::string_view cell) {
        out += "<TD>";
        TextCell(out, cell);
    };
    const auto amount = [&](std::int64_t cents) {
        out += "<TD ALIGN=RIGHT>";
        AppendReportAmount(out, cents);
    };
    const auto cents = [&](std::int64_t value) {
        out += "<TD ALIGN=RIGHT>";
        AppendCents(out, value);
    };
    for (std::size_t i = 0; i < listed.size(); ++i) {
        const ClientRec& client = listed.client(i);
        out += "<TR>";
        text(listed.name(i));
        switch (reportId) {
        case ReportId::ClientAdjustedGrossIncome:
            text(client.getEinSsn());
            amount(client.getAgi());
            break;
        case ReportId::ClientSelfEmployment:
            text(client.getEinSsn());
            amount(client.getSelfEmployment());
            amount(client.getAgi());
            break;
        case ReportId::ClientEstimatedPayments:
            text(client.getEinSsn());
            for (std::int64_t each : {client.getEstimatedTaxApplied(), client.getEstimatedTaxQtr1(),
                                      client.getEstimatedTaxQtr2(), client.getEstimatedTaxQtr3(),
                                      client.getEstimatedTaxQtr4()})
                amount(each);
            break;
        case ReportId::ClientContactList:
            out += "<TD>";
            ContactName(out, client, scratch);
            for (const std::string* each : {&client.getPhone1(), &client.getPhone2(), &client.getFax(), &client.getEmail()})
                text(*each);
            break;
        case ReportId::ClientMailingList:
            out += "<TD>";
            ContactName(out, client, scratch);
            text(client.getAddress1());
            if (!client.getForeignCountry().empty()) {
                std::string place = TrimRight(client.getCity());
                place = TrimRight(place + ", " + client.getForeignProvince());
                place = TrimRight(place + ", " + client.getForeignZip());
                place = TrimRight(place + ", " + client.getForeignCountry());
                text(place);
            } else {
                text(client.getCity());
                text(client.getState());
                text(client.getZip());
            }
            break;
        case ReportId::UnpaidBilling:
        case ReportId::PaidBilling:
        case ReportId::AllBilling:
            out += "<TD ALIGN=RIGHT>";
            AppendNumber(out, client.getInvoiceNumber());
            cents(client.getCurrentYearGrossBilling());
            cents(client.getCurrentYearAmountPaid());
            out += "<TD ALIGN=CENTER>";
            DateCell(out, client.getDateInvoiceDelivered());
            if (reportId != ReportId::PaidBilling) cents(NetDue(client));
            billed += client.getCurrentYearGrossBilling();
            paid += client.getCurrentYearAmountPaid();
            if (reportId != ReportId::PaidBilling) due += NetDue(client);
            break;
        case ReportId::AverageClientFees:
            if (client.getPriorYearGrossBilling() == 0)
                out += "<TD ALIGN=RIGHT>N/A";
            else
                cents(client.getPriorYearGrossBilling());
            cents(client.getCurrentYearGrossBilling());
            out += "<TD ALIGN=RIGHT>";
            out += client.getPriorYearGrossBilling() <= 0 ? std::string("N/A") : Fixed(BillingChange(client), "%");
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
