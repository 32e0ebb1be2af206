#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The model behind the three-step choice of one donated good (a category, an
// item, a variant where the item has them) from the valuation tables, with
// the good's low and high value per piece and three quantities: pieces at
// the low value, at the high value, and at a value the user gives. A good of
// the category "Other" is a free description worth only its own value.
namespace Goods {

enum class GoodsLevel { Category = 0, Item = 1, Variant = 2 };
enum class GoodsValueKind { Low = 0, High = 1, Other = 2 };

// The choice as a plain record a caller keeps and hands to a new picker.
struct DonatedGoodsRec {
    static constexpr std::size_t kDescriptionCapacity = 128;  // 127 characters

    std::int32_t categoryIndex = -1;
    std::int32_t itemIndex = -1;
    std::int32_t variantIndex = -1;
    std::uint32_t lowQuantity = 0;
    std::uint32_t highQuantity = 0;
    std::uint32_t otherQuantity = 0;
    std::int64_t otherValue = 0;  // cents
    std::string otherDescription;

    // -1 for a level that is none of the three.
    std::int32_t GetIndex(GoodsLevel level) const;
    void SetIndex(GoodsLevel level, std::int32_t index);
    std::uint32_t GetQuantity(GoodsValueKind kind) const;
    void SetQuantity(GoodsValueKind kind, std::uint32_t quantity);
    // Cut to 127 characters.
    void SetOtherDescription(std::string_view text);
};

class DonatedGoodsPicker : public DonatedGoodsRec {
public:
    // Fills the lists for the record's choice and looks its values up,
    // keeping its quantities and own value.
    explicit DonatedGoodsPicker(const DonatedGoodsRec& record = DonatedGoodsRec());

    void FillList(GoodsLevel level);
    // Null for a level that is none of the three.
    const std::vector<std::string>* GetList(GoodsLevel level) const;
    // The chosen entry's text; the description for the item of "Other";
    // empty when nothing (or an index beyond the list) is chosen.
    std::string GetSelectedText(GoodsLevel level) const;
    bool IsOtherCategory() const;
    bool HasVariants() const;
    // Chooses an entry and carries the choice down: a category refills the
    // items and clears the variant list and lower indexes, an item refills
    // the variants, a variant (-1 for none) looks the values up again and
    // starts the quantities and own value from 0.
    void Select(GoodsLevel level, std::int32_t index);
    void UpdateValues();
    // "$" and "," removed, the rest read as money.
    void SetValueFromText(GoodsValueKind kind, std::string_view text);

    std::int64_t GetUnitValue(GoodsValueKind kind) const;
    // Unit value times quantity, saturating; 0 for a unit value above
    // $999,999,999.
    std::int64_t GetLineTotal(GoodsValueKind kind) const;
    std::int64_t GetTotal() const;
    // The item, with " (variant)" when a variant is chosen.
    std::string GetDisplayName() const;
    // "" for 0, else "$" and the grouped amount: $1,234.56, $-5.00.
    static std::string FormatValueText(std::int64_t cents);

    std::int64_t lowValue = 0;
    std::int64_t highValue = 0;

private:
    std::vector<std::string> categories;
    std::vector<std::string> items;
    std::vector<std::string> variants;
    bool initializing = false;
};

}  // namespace Goods
