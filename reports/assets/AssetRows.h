// The assets a depreciation report lists, read once from their copies, and
// their order. Copies are grouped by the copy two levels above them (the
// return form or schedule above Form 4562), then ordered by the sort key.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "reports/core/CopyFields.h"

class ICalcForm;
class IFormManager;

namespace Reports {

struct AssetRow {
    ICalcForm* copy = nullptr;
    std::uint16_t formId = 0;
    std::uint16_t number = 0;
    std::string formName;
    ICalcForm* parent = nullptr;
    ICalcForm* grandparent = nullptr;
    GroupCopy group;  // the grandparent's, read once for the order
    std::string name;   // ASSETNAME
    std::int32_t date = 0;  // DPIS
};

// The copies of the named forms of the module, form after form, each in copy
// order; the look-ups go through the build's ids when given.
std::vector<AssetRow> CollectAssets(IFormManager& forms, const std::vector<const char*>& formNames,
                                    FieldIds* ids = nullptr);

// Positive when `a` belongs after `b`: an asset without a group copy after
// everything, groups by form id then copy number, then within a group by
// name (1, without regard to case), date placed in service (2) or entry (3).
int CompareAssetByName(const AssetRow& a, const AssetRow& b);
int CompareAssetByDate(const AssetRow& a, const AssetRow& b);
int CompareAssetByEntry(const AssetRow& a, const AssetRow& b);

// The exchange sort of the reports by key 1, 2 or 3 (over the rows' keys,
// ExchangeSortBy); any other key keeps the collected order.
void SortAssets(std::vector<AssetRow>& rows, int sortKey);

}  // namespace Reports
