#include "reports/core/ReportCells.h"

#include <cstring>

#include "foundation/strings/HtmlEscape.h"

namespace Reports {

namespace {

// ",000" to ",999", and a last row so that a group read from its second
// byte on stays in the table.
struct GroupTexts {
    char text[1001][4];
};
constexpr GroupTexts kGroupTexts = [] {
    GroupTexts groups{};
    for (int i = 0; i < 1000; ++i) {
        groups.text[i][0] = ',';
        groups.text[i][1] = static_cast<char>('0' + i / 100);
        groups.text[i][2] = static_cast<char>('0' + i / 10 % 10);
        groups.text[i][3] = static_cast<char>('0' + i % 10);
    }
    return groups;
}();

// ".00" to ".99", each with a fourth byte so that it is copied as four.
struct CentsTexts {
    char text[100][4];
};
constexpr CentsTexts kCentsTexts = [] {
    CentsTexts cents{};
    for (int i = 0; i < 100; ++i) {
        cents.text[i][0] = '.';
        cents.text[i][1] = static_cast<char>('0' + i / 10);
        cents.text[i][2] = static_cast<char>('0' + i % 10);
    }
    return cents;
}();

// "-1,234.56", or "-1,234" for whole dollars when `dropWholeCents`: the
// dollars' digits grouped by threes, as Misc::FormatCents writes them.
void AppendAmount(std::string& out, std::int64_t cents, bool dropWholeCents)
{
    char text[kAmountRoom];
    out.append(text, WriteAmount(text, cents, dropWholeCents));
}

}  // namespace

std::size_t WriteAmount(char* out, std::int64_t cents, bool dropWholeCents)
{
    // Unsigned so that the most negative amount has an absolute value too.
    const bool negative = cents < 0;
    const std::uint64_t magnitude =
        negative ? static_cast<std::uint64_t>(0) - static_cast<std::uint64_t>(cents) : static_cast<std::uint64_t>(cents);
    std::uint64_t dollars = magnitude / 100;
    const auto fraction = static_cast<unsigned>(magnitude % 100);
    // The dollars by threes, the lowest first; each written as four bytes
    // of a table (the room allows a byte past the text's end).
    unsigned groups[8];
    int count = 0;
    do {
        groups[count++] = static_cast<unsigned>(dollars % 1000);
        dollars /= 1000;
    } while (dollars != 0);
    char* at = out;
    *at = '-';
    at += negative ? 1 : 0;
    // The highest group without its ',' and leading zeros.
    const unsigned top = groups[--count];
    const std::size_t skip = top >= 100 ? 1 : top >= 10 ? 2 : 3;
    std::memcpy(at, kGroupTexts.text[top] + skip, 4);
    at += 4 - skip;
    while (count > 0) {
        std::memcpy(at, kGroupTexts.text[groups[--count]], 4);
        at += 4;
    }
    if (!dropWholeCents || fraction != 0) {
        std::memcpy(at, kCentsTexts.text[fraction], 4);
        at += 3;
    }
    return static_cast<std::size_t>(at - out);
}

void AppendNumber(std::string& out, std::int64_t number)
{
    const bool negative = number < 0;
    std::uint64_t magnitude =
        negative ? static_cast<std::uint64_t>(0) - static_cast<std::uint64_t>(number) : static_cast<std::uint64_t>(number);
    char text[24];
    char* start = text + sizeof text;
    do {
        *--start = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (negative)
        *--start = '-';
    out.append(start, static_cast<std::size_t>(text + sizeof text - start));
}

std::string ReportAmount(std::int64_t cents)
{
    std::string text;
    AppendReportAmount(text, cents);
    return text;
}

void AppendReportAmount(std::string& out, std::int64_t cents)
{
    AppendAmount(out, cents, true);
}

void AppendCents(std::string& out, std::int64_t cents)
{
    AppendAmount(out, cents, false);
}

std::string ReportText(std::string_view text, const char* empty)
{
    std::string out;
    AppendReportText(out, text, empty);
    return out;
}

void AppendReportText(std::string& out, std::string_view text, const char* empty)
{
    if (text.empty())
        out += empty;
    else
        Tax::AppendHtmlEscaped(out, text);
}

void RowWriter::AddText(std::string_view text, std::string_view empty)
{
    if (text.empty()) {
        Add(empty);
        return;
    }
    const std::size_t room = text.size() * Tax::kHtmlEscapedGrowth;
    if (room > sizeof bytes - used) {
        Flush();
        if (room > sizeof bytes) {
            Tax::AppendHtmlEscaped(page, text);
            return;
        }
    }
    used = static_cast<std::size_t>(Tax::WriteHtmlEscaped(bytes + used, text) - bytes);
}

std::string TaxFormAddress(std::string_view form, int copy)
{
    std::string address = "taxform:";
    address.append(form);
    address += ',';
    address += std::to_string(copy);
    return address;
}

std::string TaxFormLink(std::string_view form, int copy, LinkSpelling spelling)
{
    std::string link;
    AppendTaxFormLink(link, form, copy, spelling);
    return link;
}

void AppendTaxFormLink(std::string& out, std::string_view form, int copy, LinkSpelling spelling)
{
    out += spelling == LinkSpelling::Upper ? "<A HREF=\"taxform:"
           : spelling == LinkSpelling::Mixed ? "<a HREF=\"taxform:"
                                             : "<a href=\"taxform:";
    out.append(form);
    out += ',';
    AppendNumber(out, copy);
    out += "\">";
}

std::string SortLink(int key, std::string_view caption)
{
    std::string link = "<a href=\"sort:" + std::to_string(key) + "\">";
    link.append(caption);
    link += "</a>";
    return link;
}

}  // namespace Reports
