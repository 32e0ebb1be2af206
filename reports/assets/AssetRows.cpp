/*
 * Reads the asset copies of the named forms into rows and puts the rows in report order. Whatever
 * the order needs is read from the copies once, while collecting, so sorting touches only the
 * rows. There are two ways to sort: by comparing small keys, or, for date and entry order when
 * every row has a group copy, by one 64-bit number a row. Both must give the same order, so a
 * change to a comparison has to be made in the number as well.
 */
#include "reports/assets/AssetRows.h"

#include <strings.h>

#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "reports/core/CopyFields.h"
#include "reports/core/ReportCells.h"

namespace Reports {

std::vector<AssetRow> CollectAssets(IFormManager& forms, const std::vector<const char*>& formNames, FieldIds* ids)
{
    std::vector<AssetRow> rows;
    for (const char* formName : formNames) {
        const std::uint16_t formId = forms.GetFormId(formName);
        // An id of 0 means the module has no such form; the other names are still collected.
        if (formId == 0)
            continue;
        const std::int32_t count = forms.GetCopyCount(formId);
        rows.reserve(rows.size() + static_cast<std::size_t>(count));
        // The form's name and fields, from its first copy: the same for all.
        bool known = false;
        std::string form;
        std::uint16_t name = 0, date = 0;
        // Copy positions count from 1. A position without a copy is passed over, so there may be
        // fewer rows than the count.
        for (std::int32_t position = 1; position <= count; ++position) {
            ICalcForm* copy = forms.GetFormCopyAt(formId, position);
            if (copy == nullptr)
                continue;
            const CopyFields fields(copy, ids);
            if (!known) {
                known = true;
                form = fields.FormName();
                name = fields.Id("ASSETNAME");
                date = fields.Id("DPIS");
            }
            AssetRow& row = rows.emplace_back();
            row.copy = copy;
            row.formId = formId;
            row.number = copy->GetCopyNumber();
            row.formName = form;
            row.parent = copy->GetParentForm();
            row.grandparent = row.parent != nullptr ? row.parent->GetParentForm() : nullptr;
            row.group = GroupCopy::Of(row.grandparent);
            row.name = fields.TextById(name);
            row.date = fields.DateById(date);
        }
    }
    return rows;
}

namespace {

// What each order compares of a row, for the keyed walk.
struct NameKey {
    GroupCopy group;
    // Borrowed from the row's string: the key is good only as long as that row's name is neither
    // changed nor moved.
    const char* name;
};
struct DateKey {
    GroupCopy group;
    std::int32_t date;
};
struct EntryKey {
    GroupCopy group;
    std::uint16_t formId;
    std::uint16_t number;
};

int ByName(const NameKey& a, const NameKey& b)
{
    if (const int group = CompareGroupCopies(a.group, b.group); group != 0)
        return group;
    const int order = strcasecmp(a.name, b.name);
    return order > 0 ? 1 : order < 0 ? -1 : 0;
}

int ByDate(const DateKey& a, const DateKey& b)
{
    if (const int group = CompareGroupCopies(a.group, b.group); group != 0)
        return group;
    // Never 0: equal dates give -1 whichever comes first. Only a positive result carries meaning,
    // namely that a belongs after b, so this does not suit a sort that needs a strict three-way
    // answer.
    return a.date > b.date ? 1 : -1;
}

int ByEntry(const EntryKey& a, const EntryKey& b)
{
    if (const int group = CompareGroupCopies(a.group, b.group); group != 0)
        return group;
    // Form id decides first, copy number next: form 5 copy 3 goes after form 5 copy 2, but before
    // form 6 copy 1.
    return a.formId > b.formId || (a.formId == b.formId && a.number > b.number) ? 1 : -1;
}

NameKey NameOf(const AssetRow& row)
{
    return {row.group, row.name.c_str()};
}
DateKey DateOf(const AssetRow& row)
{
    return {row.group, row.date};
}
EntryKey EntryOf(const AssetRow& row)
{
    return {row.group, row.formId, row.number};
}

// The group copy's form id and number above `low`, for the walk over whole
// numbers; only where every row has its group copy (a row without one goes
// after every other, itself included, which no number does).
std::uint64_t GroupedKey(const GroupCopy& group, std::uint32_t low)
{
    // Form id in bits 48 to 63, copy number in bits 32 to 47, low below them: form 2, copy 3 and
    // low 5 give 0x0002000300000005. Comparing two such numbers thus compares group first and low
    // last.
    return std::uint64_t{group.formId} << 48 | std::uint64_t{group.number} << 32 | low;
}

bool EveryRowGrouped(const std::vector<AssetRow>& rows)
{
    for (const AssetRow& row : rows)
        if (!row.group.present)
            return false;
    return true;
}

}  // namespace

int CompareAssetByName(const AssetRow& a, const AssetRow& b)
{
    return ByName(NameOf(a), NameOf(b));
}

int CompareAssetByDate(const AssetRow& a, const AssetRow& b)
{
    return ByDate(DateOf(a), DateOf(b));
}

int CompareAssetByEntry(const AssetRow& a, const AssetRow& b)
{
    return ByEntry(EntryOf(a), EntryOf(b));
}

void SortAssets(std::vector<AssetRow>& rows, int sortKey)
{
    if ((sortKey == 2 || sortKey == 3) && EveryRowGrouped(rows)) {
        if (sortKey == 2)
            // The date's sign bit turned over, so that the numbers keep its order.
            ExchangeSortByNumber(rows, [](const AssetRow& row) {
                // As unsigned numbers negative dates would come last. With the bit turned, -1
                // becomes 0x7FFFFFFF, 0 becomes 0x80000000 and 1 becomes 0x80000001.
                return GroupedKey(row.group, static_cast<std::uint32_t>(row.date) ^ 0x80000000u);
            });
        else
            ExchangeSortByNumber(rows, [](const AssetRow& row) {
                // Form 5 copy 2 gives 0x00050002, the order ByEntry has.
                return GroupedKey(row.group, std::uint32_t{row.formId} << 16 | row.number);
            });
        return;
    }
    // Lambdas rather than the functions themselves, so the walk inlines them.
    if (sortKey == 1)
        ExchangeSortBy(rows, NameOf, [](const NameKey& a, const NameKey& b) { return ByName(a, b); });
    else if (sortKey == 2)
        ExchangeSortBy(rows, DateOf, [](const DateKey& a, const DateKey& b) { return ByDate(a, b); });
    else if (sortKey == 3)
        ExchangeSortBy(rows, EntryOf, [](const EntryKey& a, const EntryKey& b) { return ByEntry(a, b); });
}

}  // namespace Reports
