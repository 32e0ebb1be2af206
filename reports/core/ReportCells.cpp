#include "reports/core/ReportCells.h"

#include "foundation/strings/HtmlEscape.h"

namespace Reports {

namespace {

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
    // The length first, then the text written from its right end.
    std::size_t digits = 1;
    for (std::uint64_t rest = dollars / 10; rest != 0; rest /= 10)
        ++digits;
    const bool withCents = !dropWholeCents || fraction != 0;
    const std::size_t length = (negative ? 1 : 0) + digits + (digits - 1) / 3 + (withCents ? 3 : 0);
    char* at = out + length;
    if (withCents) {
        *--at = static_cast<char>('0' + fraction % 10);
        *--at = static_cast<char>('0' + fraction / 10);
        *--at = '.';
    }
    for (std::size_t written = 0; written < digits; ++written) {
        if (written > 0 && written % 3 == 0)
            *--at = ',';
        *--at = static_cast<char>('0' + dollars % 10);
        dollars /= 10;
    }
    if (negative)
        *--at = '-';
    return length;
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
