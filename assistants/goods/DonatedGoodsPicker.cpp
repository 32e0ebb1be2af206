/*
 * Keeps one donated good's choice in step with the valuation tables and works out its worth in
 * cents. The three indexes point into three lists, and each lower list is filled from the text
 * chosen above it, so changes have to run from category to item to variant. Select drives this for
 * a user's choice, while the constructor replays a saved record in the same order. Both end in
 * UpdateValues, which fetches the low and high values that the totals multiply by the quantities.
 */
#include "assistants/goods/DonatedGoodsPicker.h"

#include "assistants/goods/GoodsTables.h"
#include "foundation/misc/AmountMath.h"
#include "foundation/misc/MiscTextMoney.h"
#include "foundation/strings/StrHelpers.h"

namespace Goods {

std::int32_t DonatedGoodsRec::GetIndex(GoodsLevel level) const
{
    switch (level) {
    case GoodsLevel::Category: return categoryIndex;
    case GoodsLevel::Item: return itemIndex;
    case GoodsLevel::Variant: return variantIndex;
    }
    return -1;
}

void DonatedGoodsRec::SetIndex(GoodsLevel level, std::int32_t index)
{
    // Stores the index unchecked; GetSelectedText does the range check when the index is used.
    switch (level) {
    case GoodsLevel::Category: categoryIndex = index; break;
    case GoodsLevel::Item: itemIndex = index; break;
    case GoodsLevel::Variant: variantIndex = index; break;
    }
}

std::uint32_t DonatedGoodsRec::GetQuantity(GoodsValueKind kind) const
{
    switch (kind) {
    case GoodsValueKind::Low: return lowQuantity;
    case GoodsValueKind::High: return highQuantity;
    case GoodsValueKind::Other: return otherQuantity;
    }
    return 0;
}

void DonatedGoodsRec::SetQuantity(GoodsValueKind kind, std::uint32_t quantity)
{
    switch (kind) {
    case GoodsValueKind::Low: lowQuantity = quantity; break;
    case GoodsValueKind::High: highQuantity = quantity; break;
    case GoodsValueKind::Other: otherQuantity = quantity; break;
    }
}

void DonatedGoodsRec::SetOtherDescription(std::string_view text)
{
    // Without a NUL, find returns npos and the limit of 127 wins; substr then stops at the end of
    // a shorter text. A text of 200 characters keeps its first 127.
    otherDescription = std::string(text.substr(0, std::min(text.find('\0'), kDescriptionCapacity - 1)));
}

DonatedGoodsPicker::DonatedGoodsPicker(const DonatedGoodsRec& record) : DonatedGoodsRec(record)
{
    // The field is public, so a record can arrive with a longer text; the setter cuts it to the
    // limit.
    SetOtherDescription(std::string(otherDescription));
    // Keeps UpdateValues from zeroing the quantities and own value that came with the record.
    initializing = true;
    // The order matters: each list is looked up by the text selected in the one before, which is
    // empty until that list is filled.
    FillList(GoodsLevel::Category);
    FillList(GoodsLevel::Item);
    FillList(GoodsLevel::Variant);
    UpdateValues();
    initializing = false;
}

void DonatedGoodsPicker::FillList(GoodsLevel level)
{
    switch (level) {
    case GoodsLevel::Category:
        categories.clear();
        GetGoodsCategories(categories);
        break;
    case GoodsLevel::Item:
        items.clear();
        // "Other" has no items in the lists, since its description takes the item's place, so the
        // list stays empty.
        if (categoryIndex != -1 && !IsOtherCategory())
            GetGoodsItems(GetSelectedText(GoodsLevel::Category), items);
        break;
    case GoodsLevel::Variant:
        variants.clear();
        if (itemIndex != -1 && !IsOtherCategory())
            GetGoodsVariants(GetSelectedText(GoodsLevel::Category), GetSelectedText(GoodsLevel::Item), variants);
        break;
    }
}

const std::vector<std::string>* DonatedGoodsPicker::GetList(GoodsLevel level) const
{
    switch (level) {
    case GoodsLevel::Category: return &categories;
    case GoodsLevel::Item: return &items;
    case GoodsLevel::Variant: return &variants;
    }
    return nullptr;
}

std::string DonatedGoodsPicker::GetSelectedText(GoodsLevel level) const
{
    // Asking for the category here doesn't loop, because IsOtherCategory calls back with the
    // Category level, which skips this test.
    if (level == GoodsLevel::Item && IsOtherCategory())
        return otherDescription;
    const std::int32_t index = GetIndex(level);
    const std::vector<std::string>* list = GetList(level);
    if (index < 0 || list == nullptr || static_cast<std::size_t>(index) >= list->size())
        return {};
    return (*list)[static_cast<std::size_t>(index)];
}

bool DonatedGoodsPicker::IsOtherCategory() const
{
    return StrEqualNoCase(GetSelectedText(GoodsLevel::Category), "Other");
}

bool DonatedGoodsPicker::HasVariants() const
{
    // Judges by the variant list as last filled, so it is right for the current item only after
    // FillList(Variant) has run.
    return !IsOtherCategory() && !variants.empty();
}

void DonatedGoodsPicker::Select(GoodsLevel level, std::int32_t index)
{
    // Has to come before the refill, which reads the new index.
    SetIndex(level, index);
    switch (level) {
    case GoodsLevel::Category:
        FillList(GoodsLevel::Item);
        variants.clear();
        itemIndex = -1;
        variantIndex = -1;
        break;
    // Category and item steps leave the values and quantities of the former choice in place. An
    // item without variants therefore still needs Select(Variant, -1) to get its own values.
    case GoodsLevel::Item:
        FillList(GoodsLevel::Variant);
        variantIndex = -1;
        break;
    case GoodsLevel::Variant:
        UpdateValues();
        break;
    }
}

void DonatedGoodsPicker::UpdateValues()
{
    const std::string category = GetSelectedText(GoodsLevel::Category);
    const std::string item = GetSelectedText(GoodsLevel::Item);
    const std::string variant = GetSelectedText(GoodsLevel::Variant);
    std::string low;
    std::string high;
    // Looks up only a complete choice: where the item has variants, one must be chosen, and where
    // it has none, the key's variant is empty.
    if (!IsOtherCategory() && !category.empty() && !item.empty() && (!HasVariants() || !variant.empty()))
        GetGoodsValueRange(category, item, HasVariants() ? variant : std::string(), low, high);
    SetValueFromText(GoodsValueKind::Low, low);
    SetValueFromText(GoodsValueKind::High, high);
    // Outside the constructor a lookup means another good, so old quantities must not be
    // multiplied by the new values. A direct call resets them too.
    if (!initializing) {
        otherValue = 0;
        lowQuantity = highQuantity = otherQuantity = 0;
    }
}

void DonatedGoodsPicker::SetValueFromText(GoodsValueKind kind, std::string_view text)
{
    // "$1,234.56" becomes "1234.56" and is kept as 123456 cents, so text made by FormatValueText
    // can be read back.
    std::string digits;
    for (const char c : text)
        if (c != '$' && c != ',')
            digits += c;
    const std::int64_t cents = ParseMoneyToCents(digits.c_str());
    switch (kind) {
    case GoodsValueKind::Low: lowValue = cents; break;
    case GoodsValueKind::High: highValue = cents; break;
    case GoodsValueKind::Other: otherValue = cents; break;
    }
}

std::int64_t DonatedGoodsPicker::GetUnitValue(GoodsValueKind kind) const
{
    switch (kind) {
    case GoodsValueKind::Low: return lowValue;
    case GoodsValueKind::High: return highValue;
    case GoodsValueKind::Other: return otherValue;
    }
    return 0;
}

std::int64_t DonatedGoodsPicker::GetLineTotal(GoodsValueKind kind) const
{
    const std::int64_t unit = GetUnitValue(kind);
    // The limit itself still counts: 99,999,999,900 cents is multiplied, one cent more gives 0.
    // Otherwise 495 cents times 3 pieces gives 1485.
    if (static_cast<double>(unit) / 100.0 > 999999999.0)
        return 0;
    return Tax::AmountMath::Mul(unit, static_cast<std::int64_t>(GetQuantity(kind)));
}

std::int64_t DonatedGoodsPicker::GetTotal() const
{
    // Two pieces at a low value of $4.00 and one at a high value of $9.50 give 800 + 950 = 1750
    // cents. A line that GetLineTotal sets to 0 leaves the other two in the sum.
    return Tax::AmountMath::Sum({GetLineTotal(GoodsValueKind::Low), GetLineTotal(GoodsValueKind::High),
                                 GetLineTotal(GoodsValueKind::Other)});
}

std::string DonatedGoodsPicker::GetDisplayName() const
{
    const std::string item = GetSelectedText(GoodsLevel::Item);
    // For the category "Other" the item text is the description, so that is the name shown while
    // no variant is set.
    if (variantIndex == -1)
        return item;
    return item + " (" + GetSelectedText(GoodsLevel::Variant) + ")";
}

std::string DonatedGoodsPicker::FormatValueText(std::int64_t cents)
{
    return cents == 0 ? std::string() : "$" + Misc::FormatCents(cents);
}

}  // namespace Goods
