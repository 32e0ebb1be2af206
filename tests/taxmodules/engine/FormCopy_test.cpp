#include "taxmodules/engine/FormCopy.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "modules/interface/ICalcField.h"
#include "modules/interface/ModuleConstants.h"
#include "taxmodules/engine/SavedLayout.h"
#include "tests/support/LogCapture.h"
#include "tests/taxmodules/engine/EngineFixture.h"

namespace {

using namespace CalcModule;
using EngineTest::ManagerPtr;

std::vector<unsigned char> Save(ICalcForm* copy)
{
    std::vector<unsigned char> bytes(copy->GetDataSize());
    EXPECT_EQ(1, copy->SaveData(bytes));
    return bytes;
}

std::string TextOf(IFormManager* manager, ICalcForm* copy, const char* field, std::uint16_t row = 0)
{
    ICalcField* f = copy->GetField(manager->GetFieldId(copy->GetFormId(), field, row));
    if (f == nullptr)
        return "<none>";
    char buffer[256];
    f->GetText(buffer, sizeof buffer);
    return buffer;
}

ICalcField* FieldOf(IFormManager* manager, ICalcForm* copy, const char* field, std::uint16_t row = 0)
{
    return copy->GetField(manager->GetFieldId(copy->GetFormId(), field, row));
}

class FormCopyTest : public testing::Test {
protected:
    void SetUp() override
    {
        manager = EngineTest::MakeFederal();
        ASSERT_EQ(1, manager->Activate());
        mainId = manager->GetFormId("USMain");
        w2Id = manager->GetFormId("W2");
        main = manager->GetFormCopy(mainId, 1);
        ASSERT_NE(nullptr, main);
    }
    void Fill()
    {
        FieldOf(manager.get(), main, "Name")->SetText("Doe");
        FieldOf(manager.get(), main, "Dependent", 2)->SetText("Ann");
        FieldOf(manager.get(), main, "Status")->SetListIndex(1);
        FieldOf(manager.get(), main, "Born")->SetText("02/29/1980");
        FieldOf(manager.get(), main, "Born")->SetFlags(FieldFlag::Estimate, 1);
        FieldOf(manager.get(), main, "Rate")->SetDouble(0.125);
        FieldOf(manager.get(), main, "Gift")->SetAmount(-4999);
        main->SelectInGroup(manager->GetFieldId(mainId, "No", 0), 1);
        main->SetFlags(CopyFlag::Changed, 1);
    }

    ManagerPtr manager;
    std::uint16_t mainId = 0;
    std::uint16_t w2Id = 0;
    ICalcForm* main = nullptr;
};

TEST_F(FormCopyTest, SaveAndLoadKeepValuesAndFlags)
{
    Fill();
    const std::vector<unsigned char> blob = Save(main);

    ManagerPtr other = EngineTest::MakeFederal();
    ICalcForm* copy = other->AddFormCopy(mainId, AddCopyMode::ForData, nullptr);
    ASSERT_NE(nullptr, copy);
    ASSERT_EQ(1, copy->LoadData(blob));
    for (const char* field : {"Name", "Status", "Born", "Rate", "Gift", "Yes", "No"})
        EXPECT_EQ(TextOf(manager.get(), main, field), TextOf(other.get(), copy, field)) << field;
    EXPECT_EQ("Ann", TextOf(other.get(), copy, "Dependent", 2));
    EXPECT_EQ("X", TextOf(other.get(), copy, "No"));
    EXPECT_EQ(1, FieldOf(other.get(), copy, "Born")->HasFlag(FieldFlag::Estimate));
    EXPECT_EQ(1, copy->HasFlag(CopyFlag::UserModified));
    EXPECT_EQ(0, copy->HasFlag(CopyFlag::Imported));
    EXPECT_EQ(1, FieldOf(other.get(), copy, "Wages")->HasFlag(FieldFlag::Calculated));
}

TEST_F(FormCopyTest, SaveRefusesASmallBuffer)
{
    Fill();
    std::vector<unsigned char> bytes(main->GetDataSize() - 1);
    EXPECT_EQ(0, main->SaveData(bytes));
}

TEST_F(FormCopyTest, DamagedBlobsFailAndLeaveTheCopyEmpty)
{
    Fill();
    const std::vector<unsigned char> blob = Save(main);
    ManagerPtr other = EngineTest::MakeFederal();
    ICalcForm* copy = other->AddFormCopy(mainId, AddCopyMode::ForData, nullptr);
    ASSERT_NE(nullptr, copy);

    for (std::size_t length = 0; length < blob.size(); ++length) {
        FieldOf(other.get(), copy, "Name")->SetText("Left");
        EXPECT_EQ(0, copy->LoadData(std::span(blob.data(), length))) << "cut at " << length;
        EXPECT_EQ("", TextOf(other.get(), copy, "Name")) << "cut at " << length;
    }
    for (std::size_t at = 0; at < blob.size(); ++at) {
        std::vector<unsigned char> flipped = blob;
        flipped[at] ^= 0x10;
        EXPECT_EQ(0, copy->LoadData(flipped)) << "byte " << at;
    }
    std::vector<unsigned char> longer = blob;
    longer.push_back(0);
    EXPECT_EQ(0, copy->LoadData(longer));
    EXPECT_EQ(1, copy->LoadData(blob));
}

// The saved copy with one number field holding the given raw number, as a
// damaged or hostile file could hold it.
std::vector<unsigned char> WithSavedNumber(const std::vector<unsigned char>& blob, std::uint16_t fieldId,
                                           std::int64_t number)
{
    Engine::SavedCopy saved;
    EXPECT_TRUE(Engine::SavedLayout::ReadCopy(blob, saved));
    Engine::SavedField field;
    field.id = fieldId;
    field.tag = 1;
    field.number = number;
    saved.fields.push_back(field);
    return Engine::SavedLayout::WriteCopy(saved);
}

TEST_F(FormCopyTest, SavedNumbersBeyondWhatTheFieldHoldsRefuseTheCopy)
{
    struct Case {
        const char* name;
        const char* field;
        std::int64_t number;
        bool loads;
    };
    // The engine's amount limit is 99,999,999,999.99 dollars either way; other
    // number fields hold 32 bits.
    const Case cases[] = {
        {"amount at the limit", "Wages", 9999999999999, true},
        {"amount at the negative limit", "Wages", -9999999999999, true},
        {"amount a cent over the limit", "Wages", 10000000000000, false},
        {"amount a cent under the negative limit", "Wages", -10000000000000, false},
        {"highest amount", "Wages", std::numeric_limits<std::int64_t>::max(), false},
        {"lowest amount", "Wages", std::numeric_limits<std::int64_t>::min(), false},
        {"integer of 32 bits", "Count", 2147483647, true},
        {"integer beyond 32 bits", "Count", 2147483648, false},
        {"lowest integer", "Count", std::numeric_limits<std::int64_t>::min(), false},
        {"date beyond 32 bits", "Born", 4611686018427387904, false},
    };
    Fill();
    const std::vector<unsigned char> blob = Save(main);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ManagerPtr other = EngineTest::MakeFederal();
        ICalcForm* copy = other->AddFormCopy(mainId, AddCopyMode::ForData, nullptr);
        ASSERT_NE(nullptr, copy);
        const std::uint16_t fieldId = other->GetFieldId(mainId, c.field, 0);
        ASSERT_NE(0, fieldId);
        TestSupport::LogCapture log;
        EXPECT_EQ(c.loads ? 1 : 0, copy->LoadData(WithSavedNumber(blob, fieldId, c.number)));
        if (c.loads) {
            EXPECT_EQ("Doe", TextOf(other.get(), copy, "Name"));
            ICalcField* field = copy->GetField(fieldId);
            EXPECT_EQ(c.number, std::string(c.field) == "Count" ? field->GetInt() : field->GetAmount());
        } else {
            // Refused whole: nothing of the copy is kept, not even the name.
            EXPECT_EQ("", TextOf(other.get(), copy, "Name"));
            EXPECT_EQ(0, copy->GetField(fieldId)->GetAmount());
            EXPECT_TRUE(log.Contains("Engine::FormCopy::LoadData refused a copy of form USMain")) << log.Dump();
        }
    }
}

TEST_F(FormCopyTest, BlobOfAnotherFormIsRefused)
{
    ICalcForm* w2 = manager->AddFormCopy(w2Id, AddCopyMode::New, nullptr);
    ASSERT_NE(nullptr, w2);
    EXPECT_EQ(0, main->LoadData(Save(w2)));
}

TEST_F(FormCopyTest, LoadedCopiesKeepTheirNumbers)
{
    for (int i = 0; i < 3; ++i)
        manager->AddFormCopy(w2Id, AddCopyMode::New, nullptr);
    ASSERT_EQ(1, manager->DeleteFormCopy(manager->GetFormCopy(w2Id, 2), 0));
    ICalcForm* third = manager->GetFormCopy(w2Id, 3);
    ASSERT_NE(nullptr, third);
    FieldOf(manager.get(), third, "Employer")->SetText("Acme");
    const auto first = Save(manager->GetFormCopy(w2Id, 1));
    const auto last = Save(third);

    // The host adds copies in key order and lets the module number them.
    ManagerPtr other = EngineTest::MakeFederal();
    ICalcForm* a = other->AddFormCopy(w2Id, AddCopyMode::ForData, nullptr);
    ASSERT_EQ(1, a->LoadData(first));
    ICalcForm* b = other->AddFormCopy(w2Id, AddCopyMode::ForData, nullptr);
    ASSERT_EQ(1, b->LoadData(last));
    EXPECT_EQ(1, a->GetCopyNumber());
    EXPECT_EQ(3, b->GetCopyNumber());
    EXPECT_EQ(2, b->GetCopyIndex());
    EXPECT_EQ(b, other->GetFormCopy(w2Id, 3));
    char description[64];
    b->GetCopyDescription(description, sizeof description);
    EXPECT_STREQ("Acme", description);
}

TEST_F(FormCopyTest, ParentLinkIsRestoredAfterLoad)
{
    const std::uint16_t stmtId = manager->GetFormId("USStmt");
    manager->AddFormCopy(w2Id, AddCopyMode::New, nullptr);
    ICalcForm* w2 = manager->AddFormCopy(w2Id, AddCopyMode::New, nullptr);
    ICalcForm* stmt = manager->AddFormCopy(stmtId, AddCopyMode::New, w2);
    ASSERT_NE(nullptr, stmt);
    const auto stmtBlob = Save(stmt);
    const auto w2First = Save(manager->GetFormCopy(w2Id, 1));
    const auto w2Second = Save(w2);

    // Statements come before W-2s in key order, so the parent is loaded later.
    ManagerPtr other = EngineTest::MakeFederal();
    ICalcForm* loadedStmt = other->AddFormCopy(stmtId, AddCopyMode::ForData, nullptr);
    ASSERT_EQ(1, loadedStmt->LoadData(stmtBlob));
    other->AddFormCopy(w2Id, AddCopyMode::ForData, nullptr)->LoadData(w2First);
    ICalcForm* loadedW2 = other->AddFormCopy(w2Id, AddCopyMode::ForData, nullptr);
    loadedW2->LoadData(w2Second);
    EXPECT_EQ(loadedW2, loadedStmt->GetParentForm());
    EXPECT_EQ(1, other->GetChildCopiesOf(loadedW2, stmtId));
}

TEST_F(FormCopyTest, CheckGroups)
{
    const std::uint16_t yes = manager->GetFieldId(mainId, "Yes", 0);
    const std::uint16_t no = manager->GetFieldId(mainId, "No", 0);
    const std::uint16_t name = manager->GetFieldId(mainId, "Name", 0);
    EXPECT_EQ(1, main->GetCheckGroup(yes));
    EXPECT_EQ(0, main->GetCheckGroup(name));
    EXPECT_EQ(1, main->SelectInGroup(yes, 1));
    EXPECT_EQ(1, main->GetField(yes)->GetInt());
    EXPECT_EQ(1, main->SelectInGroup(no, 1));
    EXPECT_EQ(0, main->GetField(yes)->GetInt());
    EXPECT_EQ(1, main->GetField(no)->GetInt());
    EXPECT_EQ(1, main->SelectInGroup(no, 0));
    EXPECT_EQ(0, main->GetField(no)->HasValue());
    EXPECT_EQ(0, main->SelectInGroup(name, 1));
    EXPECT_EQ(0, main->SelectInGroup(999, 1));

    main->SetGroupOverride(yes);
    EXPECT_EQ(1, main->GetField(no)->HasFlag(FieldFlag::Overridden));
    main->ClearGroupOverride(no);
    EXPECT_EQ(0, main->GetField(yes)->HasFlag(FieldFlag::Overridden));
    EXPECT_EQ(1, main->HandlesGroupOverride(yes));
    EXPECT_EQ(0, main->HandlesGroupOverride(name));
}

TEST_F(FormCopyTest, IdentityAndParents)
{
    char name[64];
    EXPECT_EQ(6, main->GetFormName(name, sizeof name));
    EXPECT_STREQ("USMain", name);
    EXPECT_EQ(manager.get(), main->GetFormManager());
    EXPECT_EQ(14, main->GetFieldCount());
    EXPECT_EQ(nullptr, main->GetField(0));
    EXPECT_EQ(nullptr, main->GetField(15));
    EXPECT_EQ(0, main->SetParentForm(main, 1));

    ICalcForm* w2 = manager->AddFormCopy(w2Id, AddCopyMode::New, nullptr);
    ICalcForm* stmt = manager->AddFormCopy(manager->GetFormId("USStmt"), AddCopyMode::New, w2);
    // No cycles: the W-2 may not go under its own statement.
    EXPECT_EQ(0, w2->SetParentForm(stmt, 1));
    EXPECT_EQ(0, stmt->SetParentForm(nullptr, 0));
    EXPECT_EQ(w2, stmt->GetParentForm());
    EXPECT_EQ(1, stmt->SetParentForm(nullptr, 1));
    EXPECT_EQ(nullptr, stmt->GetParentForm());
}

}  // namespace
