#include "reports/core/ReportCells.h"

#include "foundation/strings/HtmlEscape.h"

namespace Reports {

namespace {

// "-1,234.56", or "-1,234" for whole dollars when `dropWholeCents`: the
// dollars' digits grouped by threes, as Misc::FormatCents writes them.
void AppendAmount(std::string& out, std::int64_t cents, bool dropWholeCents)
{
    // Unsigned so that the most negative amount has an absolute value too.
    const bool negative = cents < 0;
    const std::uint64_t magnitude =
        negative ? static_cast<std::uint64_t>(0) - static_cast<std::uint64_t>(cents) : static_cast<std::uint64_t>(cents);
    std::uint64_t dollars = magnitude / 100;
    const auto fraction = static_cast<unsigned>(magnitude % 100);
    // Written from the right into a buffer, then appended once.
    char text[40];
    char* start = text + sizeof text;
    if (!dropWholeCents || fraction != 0) {
        *--start = static_cast<char>('0' + fraction % 10);
        *--start = static_cast<char>('0' + fraction / 10);
        *--start = '.';
    }
    int digits = 0;
    do {
        if (digits > 0 && digits % 3 == 0)
            *--start = ',';
        *--start = static_cast<char>('0' + dollars % 10);
        dollars /= 10;
        ++digits;
    } while (dollars != 0);
    if (negative)
        *--start = '-';
    out.append(start, static_cast<std::size_t>(text + sizeof text - start));
}

}  // namespace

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
