#include "reports/core/ReportCells.h"

#include "foundation/misc/MiscTextMoney.h"
#include "foundation/strings/HtmlEscape.h"
#include "foundation/strings/StrHelpers.h"

namespace Reports {

std::string ReportAmount(std::int64_t cents)
{
    std::string text = Misc::FormatCents(cents);
    StrReplaceAll(text, ".00", "");
    return text;
}

std::string ReportText(std::string_view text, const char* empty)
{
    if (text.empty())
        return empty;
    return Tax::HtmlEscape(text);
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
    const char* opening = spelling == LinkSpelling::Upper   ? "<A HREF=\""
                          : spelling == LinkSpelling::Mixed ? "<a HREF=\""
                                                            : "<a href=\"";
    return opening + TaxFormAddress(form, copy) + "\">";
}

std::string SortLink(int key, std::string_view caption)
{
    std::string link = "<a href=\"sort:" + std::to_string(key) + "\">";
    link.append(caption);
    link += "</a>";
    return link;
}

}  // namespace Reports
