// The donated item picker over the built-in valuation tables.

#include "assistants/goods/DonatedGoodsPicker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Goods::DonatedGoodsPicker;
using Goods::DonatedGoodsRec;
using Goods::GoodsLevel;
using Goods::GoodsValueKind;

// Only the low quantity is filled in, so in a picker built from this record the low line total and
// the overall total must agree.
DonatedGoodsRec TwoCanes()
{
    DonatedGoodsRec record;
    record.categoryIndex = 19;  // Medical Supplies
    record.itemIndex = 0;       // Cane
    record.lowQuantity = 2;
    return record;
}

TEST(DonatedGoodsPicker, ANewPickerOffersTheCategoriesOnly)
{
    const DonatedGoodsPicker picker;
    EXPECT_EQ(-1, picker.categoryIndex);
    EXPECT_EQ(-1, picker.itemIndex);
    EXPECT_EQ(-1, picker.variantIndex);
    EXPECT_EQ(23u, picker.GetList(GoodsLevel::Category)->size());
    EXPECT_TRUE(picker.GetList(GoodsLevel::Item)->empty());
    EXPECT_TRUE(picker.GetList(GoodsLevel::Variant)->empty());
    EXPECT_EQ(0, picker.lowValue);
    EXPECT_EQ(0, picker.highValue);
    EXPECT_EQ("", picker.GetDisplayName());
    // The cast makes a level beyond the three named ones. It answers a null list and index -1, so
    // a caller with a computed level must check the pointer before reading the list.
    EXPECT_EQ(nullptr, picker.GetList(static_cast<GoodsLevel>(3)));
    EXPECT_EQ(-1, picker.GetIndex(static_cast<GoodsLevel>(3)));
}

TEST(DonatedGoodsPicker, AStoredChoiceKeepsItsQuantitiesUntilAVariantIsChosen)
{
    DonatedGoodsPicker picker(TwoCanes());
    EXPECT_EQ((std::vector<std::string>{"Cane", "Crutches", "Walker", "Wheel Chair"}),
              *picker.GetList(GoodsLevel::Item));
    EXPECT_TRUE(picker.GetList(GoodsLevel::Variant)->empty());
    EXPECT_FALSE(picker.HasVariants());
    // Values are held in cents: the table's $4.95 and $11.95 for a cane become 495 and 1195.
    EXPECT_EQ(495, picker.lowValue);
    EXPECT_EQ(1195, picker.highValue);
    EXPECT_EQ(2u, picker.lowQuantity);
    // Two canes at 495 cents make 990. The total is the same because the other two kinds add
    // nothing.
    EXPECT_EQ(990, picker.GetLineTotal(GoodsValueKind::Low));
    EXPECT_EQ(990, picker.GetTotal());
    EXPECT_EQ("Cane", picker.GetDisplayName());

    // Choosing a variant clears the quantities and the other value even when the choice is -1. The
    // cane's unit values stay, since it has no variants to wait for, yet the total drops from 990
    // to 0.
    picker.Select(GoodsLevel::Variant, -1);
    EXPECT_EQ(495, picker.lowValue);
    EXPECT_EQ(0u, picker.lowQuantity);
    EXPECT_EQ(0, picker.otherValue);
    EXPECT_EQ(0, picker.GetTotal());
}

TEST(DonatedGoodsPicker, TheOtherCategoryIsItsDescriptionWithoutValues)
{
    DonatedGoodsRec record = TwoCanes();
    record.otherDescription = "Hand-carved chess set";
    DonatedGoodsPicker picker(record);
    // Index 22 is the last of the 23 categories. The description set on the record must survive
    // this change of category, because it stands in for the item name below.
    picker.Select(GoodsLevel::Category, 22);
    EXPECT_TRUE(picker.IsOtherCategory());
    EXPECT_TRUE(picker.GetList(GoodsLevel::Item)->empty());
    EXPECT_TRUE(picker.GetList(GoodsLevel::Variant)->empty());
    EXPECT_EQ("Hand-carved chess set", picker.GetSelectedText(GoodsLevel::Item));
    EXPECT_EQ("Hand-carved chess set", picker.GetDisplayName());
    picker.Select(GoodsLevel::Variant, -1);
    EXPECT_EQ(0, picker.lowValue);
    EXPECT_EQ(0, picker.highValue);
    picker.SetQuantity(GoodsValueKind::Other, 3);
    picker.SetValueFromText(GoodsValueKind::Other, "$1,234.56");
    // The dollar sign and grouping comma are accepted on input, giving 123456 cents; three of them
    // make 370368.
    EXPECT_EQ(123456, picker.otherValue);
    EXPECT_EQ(370368, picker.GetTotal());
}

TEST(DonatedGoodsPicker, VariantsFollowTheItemAndNameTheGood)
{
    DonatedGoodsPicker picker;
    picker.Select(GoodsLevel::Category, 21);  // Sports Equipment
    const std::vector<std::string>& items = *picker.GetList(GoodsLevel::Item);
    const auto surfing = std::find(items.begin(), items.end(), "Surfing");
    // Stops here if the name is missing, since the end iterator would otherwise turn into an index
    // one past the list.
    ASSERT_NE(items.end(), surfing);
    picker.Select(GoodsLevel::Item, static_cast<std::int32_t>(surfing - items.begin()));
    EXPECT_TRUE(picker.HasVariants());
    // An item with variants has no value until one is chosen.
    picker.UpdateValues();
    EXPECT_EQ(0, picker.lowValue);
    const std::vector<std::string>& variants = *picker.GetList(GoodsLevel::Variant);
    const auto wave = std::find(variants.begin(), variants.end(), "Wave Board");
    ASSERT_NE(variants.end(), wave);
    picker.Select(GoodsLevel::Variant, static_cast<std::int32_t>(wave - variants.begin()));
    EXPECT_EQ(8750, picker.lowValue);
    EXPECT_EQ(25000, picker.highValue);
    EXPECT_EQ("Surfing (Wave Board)", picker.GetDisplayName());

    // The order matters: each index is a position in the list that the choice before it filled.
    picker.Select(GoodsLevel::Category, 2);
    picker.Select(GoodsLevel::Item, 7);
    picker.Select(GoodsLevel::Variant, 2);
    EXPECT_EQ("Girl's Dresses (Summer)", picker.GetDisplayName());

    // Another category leaves no variants until an item is chosen.
    picker.Select(GoodsLevel::Category, 19);
    EXPECT_TRUE(picker.GetList(GoodsLevel::Variant)->empty());
    EXPECT_FALSE(picker.HasVariants());
    // The old item 7 and variant 2 would point into the wrong lists, so both go back to -1.
    EXPECT_EQ(-1, picker.itemIndex);
    EXPECT_EQ(-1, picker.variantIndex);
    // An index beyond the list reads as nothing.
    picker.Select(GoodsLevel::Item, 4);
    // Medical Supplies has four items, 0 to 3, so 4 is the first index past the end.
    EXPECT_EQ("", picker.GetSelectedText(GoodsLevel::Item));
}

TEST(DonatedGoodsPicker, AmountsAreWrittenGroupedAndHugeUnitValuesCountNothing)
{
    // Zero is written as empty text, not as $0.00.
    EXPECT_EQ("", DonatedGoodsPicker::FormatValueText(0));
    EXPECT_EQ("$1,234.56", DonatedGoodsPicker::FormatValueText(123456));
    EXPECT_EQ("$-5.00", DonatedGoodsPicker::FormatValueText(-500));

    DonatedGoodsPicker picker;
    picker.otherValue = 100000000000;  // one billion dollars
    picker.SetQuantity(GoodsValueKind::Other, 1);
    // A unit value that reaches the limit counts as nothing, even at a quantity of one.
    EXPECT_EQ(0, picker.GetLineTotal(GoodsValueKind::Other));
    picker.otherValue = 99999999900;  // just under
    picker.SetQuantity(GoodsValueKind::Other, 4000000000u);
    // 99,999,999,900 times 4,000,000,000 is about 4.0e20, beyond the 9.2e18 an int64 holds, so the
    // line stops at the maximum, and the total must not wrap either.
    EXPECT_EQ(INT64_MAX, picker.GetLineTotal(GoodsValueKind::Other));
    EXPECT_EQ(INT64_MAX, picker.GetTotal());

    Goods::DonatedGoodsRec record;
    record.SetOtherDescription(std::string(200, 'x'));
    // Longer descriptions are cut to 127 characters.
    EXPECT_EQ(127u, record.otherDescription.size());
}

}  // namespace
