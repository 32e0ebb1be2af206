#include "reports/gains/OwnerRows.h"

#include <strings.h>

#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "reports/core/CopyFields.h"
#include "reports/core/ReportCells.h"

namespace Reports {

std::vector<OwnerRow> CollectOwners(IFormManager& forms, const char* formName, const char* nameField)
{
    std::vector<OwnerRow> rows;
    const std::uint16_t formId = forms.GetFormId(formName);
    const std::int32_t count = formId != 0 ? forms.GetCopyCount(formId) : 0;
    for (std::int32_t position = 1; position <= count; ++position) {
        const CopyFields copy(forms.GetFormCopyAt(formId, position));
        if (copy.Copy() == nullptr)
            continue;
        rows.push_back({copy.Copy(), copy.FormName(), copy.Number(), copy.Text(nameField, 0, 255)});
    }
    ExchangeSort(rows, [](const OwnerRow& a, const OwnerRow& b) { return strcasecmp(a.name.c_str(), b.name.c_str()); });
    return rows;
}

}  // namespace Reports
