// The imported W-2 form: its answers as a member of the imported-form
// family, its properties by field id and index, and its 30 places.

#include "modules/w2/CW2Form.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using ImportModel::FieldId::FirstW2Box;

TEST(CW2Form, ANewFormIsAnEmptySinglePageW2)
{
    CW2FormMaker maker;
    const std::unique_ptr<ImportModel::IForm> form = maker.MakeW2Form(3);
    ASSERT_NE(nullptr, form);
    EXPECT_EQ("W2", form->GetName());
    EXPECT_EQ(500, form->GetFormType());
    EXPECT_EQ(-1, form->GetSourceId());
    EXPECT_EQ(nullptr, form->FindProperty(FirstW2Box, 0));
    EXPECT_EQ("", form->GetPropertyText(FirstW2Box, 0));
    EXPECT_TRUE(form->IsValid());
    EXPECT_FALSE(form->HasEmptyRow());
    EXPECT_EQ(0, form->GetRowCount(ImportModel::RowKind::Dependent));
    EXPECT_EQ(nullptr, form->GetRow(ImportModel::RowKind::Dependent, 0));
    EXPECT_FALSE(form->PlaceRow(ImportModel::RowKind::Dependent, 0, nullptr));
}

TEST(CW2Form, PropertiesAreSetFoundAndRemovedByFieldAndIndex)
{
    CW2Form form;
    form.SetPropertyText(FirstW2Box + 14, "52000.00", 0);
    form.SetPropertyText(FirstW2Box + 14, "53000.00", 0);
    EXPECT_EQ(1u, form.UsedPlaces()) << "the same box twice is one property";
    EXPECT_EQ("53000.00", form.GetPropertyText(FirstW2Box + 14, 0));
    const ImportModel::IFormProperty* wages = form.FindProperty(FirstW2Box + 14, 0);
    ASSERT_NE(nullptr, wages);
    EXPECT_EQ(ImportModel::DataType::Amount, wages->GetDataType());

    // A made property reports index 0, so another index makes another one.
    form.SetPropertyText(FirstW2Box + 14, "1.00", 2);
    EXPECT_EQ(2u, form.UsedPlaces());
    EXPECT_EQ("", form.GetPropertyText(FirstW2Box + 14, 2));
    EXPECT_EQ("53000.00", form.GetPropertyText(FirstW2Box + 14, 0)) << "the first match is the first place";

    // Removing empties the place; setting again takes a new one.
    form.RemoveProperty(FirstW2Box + 14, 0);
    EXPECT_EQ("1.00", form.GetPropertyText(FirstW2Box + 14, 0));
    form.RemoveProperty(FirstW2Box + 14, 0);
    EXPECT_EQ(nullptr, form.FindProperty(FirstW2Box + 14, 0));
    form.SetPropertyText(FirstW2Box + 14, "2.00", 0);
    EXPECT_EQ(3u, form.UsedPlaces());
    EXPECT_EQ("2.00", form.GetPropertyText(FirstW2Box + 14, 0));
}

// Thirty places over the form's life, emptied ones included: the 31st
// property is refused and freed, the 30 held stay.
TEST(CW2Form, ThirtyPlacesAreAllItEverHas)
{
    CW2Form form;
    for (int i = 0; i < 29; ++i)
        form.SetPropertyText(FirstW2Box + i, std::to_string(i), 0);
    form.RemoveProperty(FirstW2Box, 0);
    EXPECT_TRUE(form.AddProperty(ImportModel::CreateFormProperty(ImportModel::kTextPropertyKind, FirstW2Box + 40, 0)));
    EXPECT_EQ(30u, form.UsedPlaces());
    EXPECT_FALSE(form.AddProperty(ImportModel::CreateFormProperty(ImportModel::kTextPropertyKind, FirstW2Box + 41, 0)));
    form.SetPropertyText(FirstW2Box, "again", 0);
    EXPECT_EQ(nullptr, form.FindProperty(FirstW2Box, 0)) << "no place is left for it";
    EXPECT_EQ("28", form.GetPropertyText(FirstW2Box + 28, 0));
    EXPECT_FALSE(form.AddProperty(nullptr));
}

}  // namespace
