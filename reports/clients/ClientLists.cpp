#include "reports/clients/ClientLists.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "foundation/constants/ReportIds.h"
#include "foundation/misc/MiscTextMoney.h"
#include "foundation/strings/StrHelpers.h"
#include "reports/core/ReportCells.h"

namespace Reports {

using namespace std::string_view_literals;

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
    std::string header = {};  // the page's opening and the headings row, the same in every order
};

std::string HeaderOf(const Layout& layout)
{
    std::string out = "<CENTER>\r\n<TABLE BORDER=0><TR><TD ALIGN=CENTER><H2>";
    out += layout.title;
    out += "</H2></TR><TR><TD>\r\n<FONT SIZE=2>\r\n<TABLE BORDER=1 CELLPADDING=2 COLS=" + std::to_string(layout.cols) +
           ">\r\n<TR>";
    for (const Heading& heading : layout.headings)
        out += "<TH>" + (heading.sortKey >= 0 ? SortLink(heading.sortKey, heading.caption) : std::string(heading.caption));
    out += "</TR>\r\n";
    return out;
}

const std::vector<Heading> kBillingHeadings = {{"Client", 1},      {"Invoice Number", 0}, {"Amount Due", 8},
                                               {"Amount Paid", 9}, {"Date Delivered", 5}, {"Net Amount Due", 6}};

const Layout* LayoutOf(int reportId)
{
    static const std::vector<Layout> layouts = [] {
        std::vector<Layout> all = {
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
        for (Layout& layout : all)
            layout.header = HeaderOf(layout);
        return all;
    }();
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

// The contact's name in `name` (the build's scratch text, kept between
// rows), for one cell.
std::string_view ContactName(const ClientRec& client, std::string& name)
{
    name = client.getFirstName();
    name += ' ';
    if (!client.getMiddleInitial().empty()) {
        name += client.getMiddleInitial();
        name += ' ';
    }
    name += client.getLastName();
    return name;
}

// A client abroad: city, province, postal code and country, each part with
// its ", " and the whole trimmed after each, in `place` (scratch).
std::string_view ForeignPlace(const ClientRec& client, std::string& place)
{
    place.assign(TrimRight(std::string_view(client.getCity())));
    for (const std::string* part : {&client.getForeignProvince(), &client.getForeignZip(), &client.getForeignCountry()}) {
        place += ", ";
        place += *part;
        place.erase(TrimRight(std::string_view(place)).size());
    }
    return place;
}

// A whole number as std::to_string writes it.
template <class Row>
void AddNumber(Row& row, std::int64_t number)
{
    char text[kNumberRoom];
    row.Add(NumberText(text, number));
}

template <class Row>
void DateCell(Row& row, const TaxDate& date)
{
    const auto [day, month, year] = date.GetParts();
    if (month == 0 && day == 0 && year == 0) {
        row.Add(std::string_view(kEmptyClientCell));
        return;
    }
    AddNumber(row, month);
    row.Add('/');
    AddNumber(row, day);
    row.Add('/');
    AddNumber(row, year);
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

// "%.2f" of the value, as printf writes it (std::to_chars promises the
// same text), without the locale's and the format's work; written into
// `text` (kFixedRoom bytes).
constexpr std::size_t kFixedRoom = 400;  // room for the largest double in full
std::string_view WriteFixed(char* text, double value)
{
    const std::to_chars_result written = std::to_chars(text, text + kFixedRoom, value, std::chars_format::fixed, 2);
    return {text, static_cast<std::size_t>(written.ptr - text)};
}

std::string Fixed(double value)
{
    char text[kFixedRoom];
    return std::string(WriteFixed(text, value));
}

// The clients of `clients` that `keep` keeps, in their order.
template <class Keep>
void PickInto(std::vector<const ClientRec*>& picked, const std::vector<ClientRec>& clients, Keep keep)
{
    for (const ClientRec& client : clients)
        if (keep(client)) picked.push_back(&client);
}

// The clients a report lists: one pass, the report's rule chosen once.
std::vector<const ClientRec*> PickListed(int reportId, const std::vector<ClientRec>& clients)
{
    std::vector<const ClientRec*> picked;
    picked.reserve(clients.size());
    const auto individual = [](const ClientRec& client) { return client.getReturnType() == 1; };
    switch (reportId) {
    case ReportId::ClientAdjustedGrossIncome: PickInto(picked, clients, individual); break;
    case ReportId::ClientSelfEmployment:
        PickInto(picked, clients,
                 [&](const ClientRec& client) { return individual(client) && client.getSelfEmploymentClient(); });
        break;
    case ReportId::ClientEstimatedPayments:
        PickInto(picked, clients, [&](const ClientRec& client) {
            return individual(client) && (client.getEstimatedTaxApplied() > 0 || client.getEstimatedTaxQtr1() > 0 ||
                                          client.getEstimatedTaxQtr2() > 0 || client.getEstimatedTaxQtr3() > 0 ||
                                          client.getEstimatedTaxQtr4() > 0);
        });
        break;
    case ReportId::UnpaidBilling:
        PickInto(picked, clients, [](const ClientRec& client) {
            return client.getCurrentYearGrossBilling() != 0 && NetDue(client) > 0;
        });
        break;
    case ReportId::PaidBilling:
        PickInto(picked, clients, [](const ClientRec& client) {
            return client.getCurrentYearGrossBilling() != 0 && NetDue(client) <= 0;
        });
        break;
    default: PickInto(picked, clients, [](const ClientRec&) { return true; }); break;
    }
    return picked;
}

// The text a sort key compares, upper-cased where the order ignores case;
// nothing for a key that compares numbers.
void AppendKeyText(std::string& texts, const ClientRec& client, int sortKey)
{
    const auto upper = [&](std::string_view value) {
        const std::size_t at = texts.size();
        texts.append(value);
        for (std::size_t i = at; i < texts.size(); ++i)
            texts[i] = AsciiUpperChar(texts[i]);
    };
    if (sortKey == 2)
        upper(client.getEinSsn());
    else if (sortKey == 5)
        texts += DateKey(client.getDateInvoiceDelivered());
}

std::int64_t NumberKey(const ClientRec& client, int sortKey)
{
    switch (sortKey) {
    case 0: return client.getInvoiceNumber();
    case 3: return client.getSelfEmployment();
    case 4: return client.getAgi();
    case 6: return NetDue(client);
    case 8: return client.getCurrentYearGrossBilling();
    case 9: return client.getCurrentYearAmountPaid();
    default: return 0;
    }
}

// A text key's first twelve bytes, upper-cased, as two numbers (zeros past
// its end, the first byte the highest), and the place of its row: two keys
// whose numbers differ are in the order of the numbers. Sixteen bytes, so
// that the sort moves each in one step.
struct TextHead {
    std::uint64_t high;
    std::uint32_t next;
    std::uint32_t at;
};
constexpr std::size_t kHeadBytes = 12;

// AsciiUpperChar on each of the word's bytes.
std::uint64_t UpperBytes(std::uint64_t word)
{
    constexpr std::uint64_t kOnes = 0x0101010101010101u;
    const std::uint64_t low7 = word & (0x7F * kOnes);
    // The top bit of a byte set where its low seven bits are 'a' or above,
    // and where they are above 'z'; bytes of 0x80 and up are no letters.
    const std::uint64_t fromA = low7 + (0x80 - 'a') * kOnes;
    const std::uint64_t pastZ = low7 + (0x80 - 'z' - 1) * kOnes;
    const std::uint64_t letters = fromA & ~pastZ & ~word & (0x80 * kOnes);
    return word ^ (letters >> 2);
}

// Up to eight bytes from `text` on as one number, the first byte the
// highest and zeros after them; read into a register (bytes stored one by
// one and read back as a word would wait on the stores).
std::uint64_t FirstByteHighest(const char* text, std::size_t count)
{
    if (count >= 8) {
        std::uint64_t word;
        std::memcpy(&word, text, 8);
        if constexpr (std::endian::native == std::endian::little)
            word = __builtin_bswap64(word);
        return word;
    }
    std::uint64_t word = 0;
    for (std::size_t i = 0; i < count; ++i)
        word |= static_cast<std::uint64_t>(static_cast<unsigned char>(text[i])) << (56 - 8 * i);
    return word;
}

TextHead HeadOf(std::string_view key, std::uint32_t at)
{
    const std::uint64_t high = FirstByteHighest(key.data(), key.size());
    const std::uint64_t low = key.size() > 8 ? FirstByteHighest(key.data() + 8, std::min<std::size_t>(key.size() - 8, 4)) : 0;
    return {UpperBytes(high), static_cast<std::uint32_t>(UpperBytes(low) >> 32), at};
}

// The keys' order, upper-cased, byte by byte as unsigned values, from
// `from` on (the bytes before it equal): below, equal or above zero.
int UpperCompare(std::string_view a, std::string_view b, std::size_t from)
{
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = from; i < common; ++i) {
        const auto x = static_cast<unsigned char>(AsciiUpperChar(a[i]));
        const auto y = static_cast<unsigned char>(AsciiUpperChar(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

// The places 0..count-1 in the stable order of `less` over them.
template <class Less>
std::vector<std::uint32_t> StableOrder(std::size_t count, Less less)
{
    std::vector<std::uint32_t> order(count);
    for (std::uint32_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), less);
    return order;
}

}  // namespace

ListedClients SortClients(const std::vector<ClientRec>& clients, int sortKey,
                          const std::function<bool(const ClientRec&)>& listed)
{
    std::vector<const ClientRec*> picked;
    picked.reserve(clients.size());
    for (const ClientRec& client : clients)
        if (listed(client)) picked.push_back(&client);
    return SortClients(picked, sortKey);
}

ListedClients SortClients(const std::vector<const ClientRec*>& clients, int sortKey)
{
    ListedClients rows;
    rows.clients.reserve(clients.size());
    // About 20 bytes a name.
    rows.names.reserve(clients.size() * 24);
    // The texts the key compares, one after the other (for the name, the
    // names themselves).
    const bool textKey = sortKey == 1 || sortKey == 2 || sortKey == 5;
    std::string texts;
    std::vector<std::uint32_t> textEnds;
    std::vector<std::int64_t> numbers;
    std::vector<float> changes;
    for (const ClientRec* listed : clients) {
        const ClientRec& client = *listed;
        const std::size_t at = rows.names.size();
        client.appendClientDisplayName(rows.names, true);
        rows.clients.push_back({&client, static_cast<std::uint32_t>(at), static_cast<std::uint32_t>(rows.names.size() - at)});
        if (sortKey == 2 || sortKey == 5) {
            AppendKeyText(texts, client, sortKey);
            textEnds.push_back(static_cast<std::uint32_t>(texts.size()));
        } else if (sortKey == 7) {
            changes.push_back(BillingChange(client));
        } else if (!textKey) {
            numbers.push_back(NumberKey(client, sortKey));
        }
    }
    // A stable sort by the same order gives the same rows whatever sorts:
    // the places are sorted by their keys, then the rows taken in that order.
    // A key outside 0 to 9 keeps the order the clients came in.
    const std::size_t count = rows.clients.size();
    std::vector<std::uint32_t> order;
    if (textKey) {
        // The names themselves for the name, compared upper-cased (the other
        // keys' texts are so already); only keys that share their first
        // twelve bytes are compared whole.
        const auto keyOf = [&](std::uint32_t at) {
            if (sortKey == 1)
                return std::string_view(rows.names.data() + rows.clients[at].nameAt, rows.clients[at].nameLength);
            const std::uint32_t begin = at == 0 ? 0 : textEnds[at - 1];
            return std::string_view(texts.data() + begin, textEnds[at] - begin);
        };
        std::vector<TextHead> heads;
        heads.reserve(count);
        for (std::uint32_t i = 0; i < count; ++i)
            heads.push_back(HeadOf(keyOf(i), i));
        // Equal keys in the order of their places: the stable order, found
        // without a stable sort's buffer and moves.
        std::sort(heads.begin(), heads.end(), [&](const TextHead& a, const TextHead& b) {
            if (a.high != b.high) return a.high < b.high;
            if (a.next != b.next) return a.next < b.next;
            if (a.at == b.at) return false;
            // Equal heads: the first twelve bytes are equal, or the shorter
            // key ends there.
            const std::string_view x = keyOf(a.at), y = keyOf(b.at);
            const int compared = UpperCompare(x, y, std::min({x.size(), y.size(), kHeadBytes}));
            return compared != 0 ? compared < 0 : a.at < b.at;
        });
        std::vector<ListedClients::Listed> sorted;
        sorted.reserve(count);
        for (const TextHead& head : heads)
            sorted.push_back(rows.clients[head.at]);
        rows.clients = std::move(sorted);
        return rows;
    }
    else if (sortKey == 7)
        order = StableOrder(count, [&](std::uint32_t a, std::uint32_t b) { return changes[a] < changes[b]; });
    else if (sortKey >= 0 && sortKey <= 9)
        order = StableOrder(count, [&](std::uint32_t a, std::uint32_t b) { return numbers[a] < numbers[b]; });
    else
        return rows;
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

namespace {

// The billing and fee reports' sums over their rows.
struct Sums {
    std::int64_t billed = 0, paid = 0, due = 0, prior = 0, current = 0;
    int rows = 0, priorRows = 0;
};

// The billing reports' totals row, the fee report's totals and averages.
void AppendTotals(std::string& out, int reportId, const Sums& sums)
{
    const auto bold = [](const std::string& cell) { return "<TD ALIGN=RIGHT><b>" + cell + "</b>"; };
    if (reportId == ReportId::UnpaidBilling || reportId == ReportId::PaidBilling ||
        reportId == ReportId::AllBilling) {
        out += "<TR><TD><b>TOTALS</b><TD><b></b>" + bold(Misc::FormatCents(sums.billed)) + bold(Misc::FormatCents(sums.paid)) + "<TD ALIGN=CENTER><b> </b>";
        if (reportId != ReportId::PaidBilling) out += bold(Misc::FormatCents(sums.due));
    } else if (reportId == ReportId::AverageClientFees) {
        const auto average = [](std::int64_t sum, int count) {
            return count == 0 ? std::string("0.00")
                              : Fixed(static_cast<float>(sum) / static_cast<float>(count) / 100.0f);
        };
        out += "<TR><TD><b>TOTAL BILLINGS</b>" + bold(Misc::FormatCents(sums.prior)) + bold(Misc::FormatCents(sums.current));
        out += "<TR><TD><b>AVERAGE BILLING</b>" + bold(average(sums.prior, sums.priorRows)) + bold(average(sums.current, sums.rows));
    }
}

}  // namespace

std::string BuildClientListReport(int reportId, int sortKey, const std::vector<ClientRec>& clients)
{
    const Layout* layout = LayoutOf(reportId);
    if (layout == nullptr) return {};
    const ListedClients listed = SortClients(PickListed(reportId, clients), sortKey);
    std::string out;
    // Each row is a hundred bytes or so.
    out.reserve(layout->header.size() + 512 + listed.size() * 160);
    out += layout->header;

    Sums sums;
    {
        // The rows go to the page through one buffer, a row's cells being
        // many and short; a row's room is found from its texts first.
        RowWriter writer(out);
        std::string scratch, place;
        const auto text = [](auto& row, std::string_view cell) {
            row.Add("<TD>"sv);
            row.AddText(TrimRight(cell), kEmptyClientCell);
        };
        const auto amount = [](auto& row, std::int64_t cents) {
            row.Add("<TD ALIGN=RIGHT>"sv);
            row.AddAmount(cents);
        };
        const auto cents = [](auto& row, std::int64_t value) {
            row.Add("<TD ALIGN=RIGHT>"sv);
            row.AddAmount(value, false);
        };
        for (std::size_t i = 0; i < listed.size(); ++i) {
            const ClientRec& client = listed.client(i);
            const std::string_view name = listed.name(i);
            const auto start = [&](auto& row) {
                row.Add("<TR>"sv);
                text(row, name);
            };
            switch (reportId) {
            case ReportId::ClientAdjustedGrossIncome:
                writer.Write(RowRoom(4, {name, client.getEinSsn()}), [&](auto& row) {
                    start(row);
                    text(row, client.getEinSsn());
                    amount(row, client.getAgi());
                });
                break;
            case ReportId::ClientSelfEmployment:
                writer.Write(RowRoom(5, {name, client.getEinSsn()}), [&](auto& row) {
                    start(row);
                    text(row, client.getEinSsn());
                    amount(row, client.getSelfEmployment());
                    amount(row, client.getAgi());
                });
                break;
            case ReportId::ClientEstimatedPayments:
                writer.Write(RowRoom(8, {name, client.getEinSsn()}), [&](auto& row) {
                    start(row);
                    text(row, client.getEinSsn());
                    for (std::int64_t each : {client.getEstimatedTaxApplied(), client.getEstimatedTaxQtr1(),
                                              client.getEstimatedTaxQtr2(), client.getEstimatedTaxQtr3(),
                                              client.getEstimatedTaxQtr4()})
                        amount(row, each);
                });
                break;
            case ReportId::ClientContactList: {
                const std::string_view contact = ContactName(client, scratch);
                writer.Write(RowRoom(7, {name, contact, client.getPhone1(), client.getPhone2(), client.getFax(),
                                         client.getEmail()}),
                             [&](auto& row) {
                                 start(row);
                                 text(row, contact);
                                 for (const std::string* each :
                                      {&client.getPhone1(), &client.getPhone2(), &client.getFax(), &client.getEmail()})
                                     text(row, *each);
                             });
                break;
            }
            case ReportId::ClientMailingList: {
                const std::string_view contact = ContactName(client, scratch);
                if (!client.getForeignCountry().empty()) {
                    ForeignPlace(client, place);
                    writer.Write(RowRoom(5, {name, contact, client.getAddress1(), place}), [&](auto& row) {
                        start(row);
                        text(row, contact);
                        text(row, client.getAddress1());
                        text(row, place);
                    });
                } else {
                    writer.Write(RowRoom(7, {name, contact, client.getAddress1(), client.getCity(), client.getState(),
                                             client.getZip()}),
                                 [&](auto& row) {
                                     start(row);
                                     text(row, contact);
                                     text(row, client.getAddress1());
                                     text(row, client.getCity());
                                     text(row, client.getState());
                                     text(row, client.getZip());
                                 });
                }
                break;
            }
            case ReportId::UnpaidBilling:
            case ReportId::PaidBilling:
            case ReportId::AllBilling:
                writer.Write(RowRoom(8, {name}), [&](auto& row) {
                    start(row);
                    row.Add("<TD ALIGN=RIGHT>"sv);
                    AddNumber(row, client.getInvoiceNumber());
                    cents(row, client.getCurrentYearGrossBilling());
                    cents(row, client.getCurrentYearAmountPaid());
                    row.Add("<TD ALIGN=CENTER>"sv);
                    DateCell(row, client.getDateInvoiceDelivered());
                    if (reportId != ReportId::PaidBilling) cents(row, NetDue(client));
                });
                sums.billed += client.getCurrentYearGrossBilling();
                sums.paid += client.getCurrentYearAmountPaid();
                if (reportId != ReportId::PaidBilling) sums.due += NetDue(client);
                break;
            case ReportId::AverageClientFees:
                writer.Write(RowRoom(6, {name}), [&](auto& row) {
                    start(row);
                    if (client.getPriorYearGrossBilling() == 0)
                        row.Add("<TD ALIGN=RIGHT>N/A"sv);
                    else
                        cents(row, client.getPriorYearGrossBilling());
                    cents(row, client.getCurrentYearGrossBilling());
                    row.Add("<TD ALIGN=RIGHT>"sv);
                    if (client.getPriorYearGrossBilling() <= 0) {
                        row.Add("N/A"sv);
                    } else {
                        char fixed[kFixedRoom];
                        row.Add(WriteFixed(fixed, BillingChange(client)));
                        row.Add('%');
                    }
                });
                sums.prior += client.getPriorYearGrossBilling();
                sums.current += client.getCurrentYearGrossBilling();
                ++sums.rows;
                if (client.getPriorYearGrossBilling() != 0) ++sums.priorRows;
                break;
            default: break;
            }
        }
    }

    AppendTotals(out, reportId, sums);
    out += "</TABLE></TR></TABLE>\r\n</FONT>\r\n</CENTER>\r\n</CENTER>\r\n</CENTER>\r\n";
    return out;
}

}  // namespace Reports
