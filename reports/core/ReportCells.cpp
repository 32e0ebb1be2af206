/*
 * Puts together the texts of report cells: amounts, whole numbers, escaped text and links. The
 * Append routines write at the end of the caller's string, and ReportAmount, ReportText and
 * TaxFormLink run them on a new one. The AddText methods escape straight into a row's buffer
 * instead.
 */
#include "reports/core/ReportCells.h"

#include <cstring>

#include "foundation/strings/HtmlEscape.h"

namespace Reports {

namespace {

// "-1,234.56", or "-1,234" for whole dollars when `dropWholeCents`: the
// dollars' digits grouped by threes, as Misc::FormatCents writes them.
void AppendAmount(std::string& out, std::int64_t cents, bool dropWholeCents)
{
    char text[kAmountRoom];
    // The longest amount, -92,233,720,368,547,758.08, takes 26 characters, so it fits the 32 with
    // the spare byte WriteAmount may copy.
    out.append(text, WriteAmount(text, cents, dropWholeCents));
}

}  // namespace

void AppendNumber(std::string& out, std::int64_t number)
{
    char text[kNumberRoom];
    out += NumberText(text, number);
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

// RowRoom counts kRowTextGrowth bytes for each byte of text; if escaping could write more, a row
// could outgrow the room counted for it.
static_assert(kRowTextGrowth >= Tax::kHtmlEscapedGrowth);

void RowCursor::AddText(std::string_view text, std::string_view empty)
{
    if (text.empty())
        Add(empty);
    else
        at = Tax::WriteHtmlEscaped(at, text);
}

void RowWriter::AddText(std::string_view text, std::string_view empty)
{
    if (text.empty()) {
        Add(empty);
        return;
    }
    // The worst case, as the escaped length isn't known yet: at a growth of 6, 682 bytes need 4092
    // and fit an empty buffer, while 683 need 4098 and go straight to the page.
    const std::size_t room = text.size() * Tax::kHtmlEscapedGrowth;
    if (room > sizeof bytes - used) {
        // The cells already held must reach the page before a text appended there directly, or
        // their order would change.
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
    out += TaxFormLinkOpening(spelling);
    out.append(form);
    out += ',';
    AppendNumber(out, copy);
    out += "\">";
}

// The caption goes in as given, markup included.
std::string SortLink(int key, std::string_view caption)
{
    std::string link = "<a href=\"sort:" + std::to_string(key) + "\">";
    link.append(caption);
    link += "</a>";
    return link;
}

}  // namespace Reports
