/*
 * Reads the copies of one form into owner rows sorted by name, and writes such a name as HTML for
 * a page. CollectOwners asks the form manager for each copy by position, and AppendOwnerName works
 * on any name without needing a row.
 */
#include "reports/gains/OwnerRows.h"

#include <strings.h>

#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "reports/core/CopyFields.h"
#include "foundation/strings/HtmlEscape.h"
#include "reports/core/ReportCells.h"

namespace Reports {

std::vector<OwnerRow> CollectOwners(IFormManager& forms, const char* formName, const char* nameField, FieldIds& ids)
{
    std::vector<OwnerRow> rows;
    const std::uint16_t formId = forms.GetFormId(formName);
    // An unknown form has id 0 and counts as having no copies, so the result is an empty vector.
    const std::int32_t count = formId != 0 ? forms.GetCopyCount(formId) : 0;
    rows.reserve(static_cast<std::size_t>(count));
    // Positions run from 1 to count inclusive; a position without a copy is skipped, so there can
    // be fewer rows than count.
    for (std::int32_t position = 1; position <= count; ++position) {
        const CopyFields copy(forms.GetFormCopyAt(formId, position), &ids);
        if (copy.Copy() == nullptr)
            continue;
        rows.push_back({copy.Copy(), copy.FormName(), copy.Number(), copy.Text(nameField, 0, 255)});
    }
    ExchangeSortBy(
        rows, [](const OwnerRow& row) { return row.name.c_str(); },
        [](const char* a, const char* b) { return strcasecmp(a, b); });
    return rows;
}

void AppendOwnerName(std::string& out, const std::string& name)
{
    // Escaping writes no blank, so the blanks of the name are the page's.
    std::string_view rest = name;
    // Each blank becomes its own entity, so two in a row give two: "Ann  Lee" turns into
    // "Ann&nbsp;&nbsp;Lee". The entity is appended outside the escaping call, which would
    // otherwise turn its ampersand into text.
    for (std::size_t blank = rest.find(' '); blank != std::string_view::npos; blank = rest.find(' ')) {
        Tax::AppendHtmlEscaped(out, rest.substr(0, blank));
        out += "&nbsp;";
        rest.remove_prefix(blank + 1);
    }
    Tax::AppendHtmlEscaped(out, rest);
}

}  // namespace Reports
