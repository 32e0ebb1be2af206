#include "reports/assets/AssetRows.h"

#include <strings.h>

#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "reports/core/CopyFields.h"
#include "reports/core/ReportCells.h"

namespace Reports {

std::vector<AssetRow> CollectAssets(IFormManager& forms, const std::vector<const char*>& formNames)
{
    std::vector<AssetRow> rows;
    for (const char* formName : formNames) {
        const std::uint16_t formId = forms.GetFormId(formName);
        if (formId == 0)
            continue;
        const std::int32_t count = forms.GetCopyCount(formId);
        for (std::int32_t position = 1; position <= count; ++position) {
            ICalcForm* copy = forms.GetFormCopyAt(formId, position);
            if (copy == nullptr)
                continue;
            const CopyFields fields(copy);
            AssetRow row;
            row.copy = copy;
            row.formId = formId;
            row.number = copy->GetCopyNumber();
            row.formName = fields.FormName();
            row.parent = copy->GetParentForm();
            row.grandparent = row.parent != nullptr ? row.parent->GetParentForm() : nullptr;
            row.name = fields.Text("ASSETNAME");
            row.date = fields.Date("DPIS");
            rows.push_back(std::move(row));
        }
    }
    return rows;
}

int CompareAssetByName(const AssetRow& a, const AssetRow& b)
{
    if (const int group = CompareGroupCopies(a.grandparent, b.grandparent); group != 0)
        return group;
    const int order = strcasecmp(a.name.c_str(), b.name.c_str());
    return order > 0 ? 1 : order < 0 ? -1 : 0;
}

int CompareAssetByDate(const AssetRow& a, const AssetRow& b)
{
    if (const int group = CompareGroupCopies(a.grandparent, b.grandparent); group != 0)
        return group;
    return a.date > b.date ? 1 : -1;
}

int CompareAssetByEntry(const AssetRow& a, const AssetRow& b)
{
    if (const int group = CompareGroupCopies(a.grandparent, b.grandparent); group != 0)
        return group;
    return a.formId > b.formId || (a.formId == b.formId && a.number > b.number) ? 1 : -1;
}

void SortAssets(std::vector<AssetRow>& rows, int sortKey)
{
    if (sortKey == 1)
        ExchangeSort(rows, CompareAssetByName);
    else if (sortKey == 2)
        ExchangeSort(rows, CompareAssetByDate);
    else if (sortKey == 3)
        ExchangeSort(rows, CompareAssetByEntry);
}

}  // namespace Reports
