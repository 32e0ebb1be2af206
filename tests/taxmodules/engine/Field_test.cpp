#include "taxmodules/engine/Field.h"

#include <gtest/gtest.h>

#include <string>

#include "modules/interface/ICalcForm.h"
#include "modules/interface/ModuleConstants.h"
#include "tests/taxmodules/engine/EngineFixture.h"

namespace {

using namespace CalcModule;
using EngineTest::ManagerPtr;

std::string TextOf(ICalcField* field)
{
    char buffer[256];
    field->GetText(buffer, sizeof buffer);
    return buffer;
}

class FieldTest : public testing::Test {
protected:
    void SetUp() override
    {
        manager = EngineTest::MakeFederal("federal_v1.json", &runs);
        ASSERT_EQ(1, manager->Activate());
        mainId = manager->GetFormId("USMain");
        main = manager->GetFormCopy(mainId, 1);
        ASSERT_NE(nullptr, main);
    }
    ICalcField* Field(const char* name, std::uint16_t row = 0)
    {
        ICalcField* field = main->GetField(manager->GetFieldId(mainId, name, row));
        EXPECT_NE(nullptr, field) << name;
        return field;
    }

    int runs = 0;
    ManagerPtr manager;
    std::uint16_t mainId = 0;
    ICalcForm* main = nullptr;
};

struct TextCase {
    const char* field;
    const char* input;
    int taken;
    const char* text;
};

TEST_F(FieldTest, SetTextByKind)
{
    const TextCase cases[] = {
        {"Name", "Johnson-Smithers", 1, "Johnson-Sm"},  // cut at the length of 10
        {"Gift", "$1,234.56", 1, "1234.56"},
        {"Gift", "6000", 0, "1234.56"},  // above the maximum: refused, value kept
        {"Gift", "12 dollars", 0, "1234.56"},
        {"Gift", "", 1, ""},
        {"Tax", "123.45", 1, "123"},  // whole dollars
        {"Status", "Married filing jointly", 1, "2"},
        {"Status", "1", 1, "1"},
        {"Status", "Head of household", 0, "1"},
        {"Born", "3/15/1980", 1, "03/15/1980"},
        {"Born", "01/01/1800", 0, "03/15/1980"},  // before the earliest date
        {"Rate", "0.0766", 1, "0.077"},
        {"Count", "21", 0, ""},
        {"Count", "5", 1, "5"},
        {"Yes", "x", 1, "X"},
        {"Yes", "", 1, ""},
    };
    for (const TextCase& c : cases) {
        ICalcField* field = Field(c.field);
        ASSERT_NE(nullptr, field);
        EXPECT_EQ(c.taken, field->SetText(c.input)) << c.field << " <- " << c.input;
        EXPECT_EQ(c.text, TextOf(field)) << c.field << " <- " << c.input;
        EXPECT_EQ(static_cast<std::int32_t>(std::string(c.text).size()), field->GetTextLength()) << c.field;
    }
}

TEST_F(FieldTest, TypedValues)
{
    ICalcField* gift = Field("Gift");
    EXPECT_EQ(1, gift->SetAmount(-2550));
    EXPECT_EQ(-2550, gift->GetAmount());
    EXPECT_EQ(-26, gift->GetInt());
    EXPECT_DOUBLE_EQ(-25.5, gift->GetFloat());
    EXPECT_EQ(0, gift->SetDate(736000));

    ICalcField* count = Field("Count");
    EXPECT_EQ(1, count->SetInt(7));
    EXPECT_EQ(7, count->GetInt());
    EXPECT_EQ(700, count->GetAmount());
    EXPECT_EQ(0, count->GetMinInt());
    EXPECT_EQ(20, count->GetMaxInt());

    ICalcField* born = Field("Born");
    EXPECT_EQ(1, born->SetDate(736000));
    EXPECT_EQ(736000, born->GetDate());
    EXPECT_LT(0, born->GetMinDate());
    EXPECT_EQ(0, born->GetMaxDate());

    ICalcField* rate = Field("Rate");
    EXPECT_EQ(1, rate->SetDouble(0.25));
    EXPECT_DOUBLE_EQ(0.25, rate->GetFloat());
    EXPECT_EQ(3, rate->GetLength());
    EXPECT_EQ(FieldKind::Decimal, rate->GetKind());

    EXPECT_EQ(500000, gift->GetMaxAmount());
    EXPECT_EQ(10, Field("Name")->GetLength());
    EXPECT_EQ(TextFormat::String, Field("Name")->GetFormat());
}

TEST_F(FieldTest, ValueAndEntry)
{
    ICalcField* gift = Field("Gift");
    EXPECT_EQ(0, gift->HasValue());
    EXPECT_EQ(0, gift->HasEntry());
    gift->SetFlags(FieldFlag::UserEntry, 1);
    EXPECT_EQ(0, gift->HasValue());
    EXPECT_EQ(1, gift->HasEntry());
    EXPECT_EQ(1, gift->HasFlag(FieldFlag::Entered));
    gift->SetFlags(FieldFlag::UserEntry, 0);
    EXPECT_EQ(0, gift->HasFlag(FieldFlag::UserEntry));
    gift->SetAmount(1);
    EXPECT_EQ(1, gift->HasValue());
    EXPECT_EQ(1, Field("Wages")->HasFlag(FieldFlag::Calculated));
    EXPECT_EQ(0, Field("Gift")->HasFlag(FieldFlag::Calculated));
}

TEST_F(FieldTest, ListItems)
{
    ICalcField* status = Field("Status");
    EXPECT_EQ(2, status->GetListCount());
    EXPECT_EQ(-1, status->GetListIndex());
    char buffer[64];
    status->GetListText(1, buffer, sizeof buffer);
    EXPECT_STREQ("Married filing jointly", buffer);
    status->GetListValue(1, buffer, sizeof buffer);
    EXPECT_STREQ("2", buffer);
    EXPECT_EQ(0, status->GetListText(2, buffer, sizeof buffer));
    EXPECT_STREQ("", buffer);
    EXPECT_EQ(1, status->SetListIndex(1));
    EXPECT_EQ(1, status->GetListIndex());
    EXPECT_EQ("2", TextOf(status));
    EXPECT_EQ(0, status->SetListIndex(2));
    EXPECT_EQ(1, status->GetListIndex());
    EXPECT_EQ(1, status->SetListIndex(-1));
    EXPECT_EQ(0, status->HasValue());
    EXPECT_EQ(0, Field("Name")->GetListCount());
}

TEST_F(FieldTest, RowsHaveConsecutiveIds)
{
    const std::uint16_t first = manager->GetFieldId(mainId, "Dependent", 0);
    EXPECT_EQ(first + 2, manager->GetFieldId(mainId, "dependent", 2));
    EXPECT_EQ(0, manager->GetFieldId(mainId, "Dependent", 3));
    EXPECT_EQ(0, manager->GetFieldId(mainId, "Name", 1));
    EXPECT_EQ(2, Field("Dependent", 2)->GetRow());
    EXPECT_EQ(0, Field("Name")->GetRow());
    char buffer[64];
    manager->GetFieldName(buffer, sizeof buffer, mainId, static_cast<std::uint16_t>(first + 1));
    EXPECT_STREQ("Dependent", buffer);
}

TEST_F(FieldTest, CommitRecalculatesAndOverrideSurvives)
{
    const std::uint16_t w2Id = manager->GetFormId("W2");
    ICalcForm* w2 = manager->AddFormCopy(w2Id, AddCopyMode::New, nullptr);
    ASSERT_NE(nullptr, w2);
    ICalcField* box1 = w2->GetField(manager->GetFieldId(w2Id, "Box1", 0));
    ICalcField* wages = Field("Wages");

    const int before = runs;
    ASSERT_EQ(1, box1->SetAmount(5000000));
    EXPECT_EQ(0, wages->GetAmount());  // nothing is calculated before the commit
    box1->SetFlags(FieldFlag::UserEntry, 1);
    EXPECT_EQ(1, box1->Commit());
    EXPECT_EQ(before + 1, runs);
    EXPECT_EQ(5000000, wages->GetAmount());
    EXPECT_EQ(500000, Field("Tax")->GetAmount());

    // A value typed over the calculation stays while overridden.
    wages->SetAmount(100);
    wages->SetFlags(FieldFlag::Overridden | FieldFlag::UserEntry, 1);
    wages->Commit();
    EXPECT_EQ(100, wages->GetAmount());
    EXPECT_EQ(0, Field("Tax")->GetAmount());  // 10 % of $1.00, whole dollars

    // Without the override mark the calculation takes the field back.
    wages->SetFlags(FieldFlag::Overridden, 0);
    manager->RecalculateAll();
    EXPECT_EQ(5000000, wages->GetAmount());

    // A typed value without the mark is replaced at the next commit.
    wages->SetAmount(7);
    wages->Commit();
    EXPECT_EQ(5000000, wages->GetAmount());
}

}  // namespace
