#include "taxmodules/engine/Module.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/ModuleConstants.h"
#include "store/keyedfile/DynamicDataMap.h"
#include "taxmodules/engine/CatalogJson.h"
#include "taxmodules/engine/Rules.h"
#include "taxmodules/engine/SavedLayout.h"
#include "taxmodules/gen/DatWriter.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestEnvironment.h"
#include "tests/taxmodules/engine/EngineFixture.h"
#include "tests/taxmodules/engine/FederalTestRules.h"

namespace {

using namespace CalcModule;
using EngineTest::ManagerPtr;

std::string TextOf(ICalcField* field)
{
    if (field == nullptr)
        return "<none>";
    char buffer[256];
    field->GetText(buffer, sizeof buffer);
    return buffer;
}

ICalcField* FieldOf(IFormManager* manager, ICalcForm* copy, const char* field, std::uint16_t row = 0)
{
    return copy != nullptr ? copy->GetField(manager->GetFieldId(copy->GetFormId(), field, row)) : nullptr;
}

void Enter(IFormManager* manager, ICalcForm* copy, const char* field, const char* text)
{
    ICalcField* f = FieldOf(manager, copy, field);
    ASSERT_NE(nullptr, f) << field;
    ASSERT_EQ(1, f->SetText(text)) << field;
    f->SetFlags(FieldFlag::UserEntry, 1);
    f->Commit();
}

std::vector<unsigned char> Blob(ICalcForm* copy)
{
    std::vector<unsigned char> bytes(copy->GetDataSize());
    copy->SaveData(bytes);
    return bytes;
}

std::vector<unsigned char> FormMap(IFormManager* manager, std::uint16_t formId)
{
    std::vector<unsigned char> bytes(manager->GetFormMapSize(formId));
    EXPECT_EQ(1, manager->GetFormMap(formId, bytes));
    return bytes;
}

std::vector<unsigned char> ModuleMap(IFormManager* manager)
{
    std::vector<unsigned char> bytes(manager->GetModuleMapSize());
    EXPECT_EQ(1, manager->GetModuleMap(bytes));
    return bytes;
}

TEST(Module, Identity)
{
    ManagerPtr federal = EngineTest::MakeFederal();
    char buffer[64];
    EXPECT_EQ(7, federal->GetModuleName(buffer, sizeof buffer));
    EXPECT_STREQ("FEDERAL", buffer);
    federal->GetModuleId(buffer, sizeof buffer);
    EXPECT_STREQ("12/01/2016 1.0", buffer);
    federal->GetModuleTitle(buffer, sizeof buffer);
    EXPECT_STREQ("Federal", buffer);
    EXPECT_EQ(3, federal->GetModuleName(buffer, 4));
    EXPECT_STREQ("FED", buffer);
    EXPECT_EQ(1, federal->IsFederal());
    EXPECT_EQ(0, federal->IsStateModule());

    ManagerPtr state = EngineTest::MakeState();
    EXPECT_EQ(0, state->IsFederal());
    EXPECT_EQ(1, state->IsStateModule());
}

TEST(Module, InitializeFailsWithoutAUsableDataFile)
{
    TestSupport::LogCapture log;
    const auto folder = TestSupport::MakeTempDir("engine");

    ManagerPtr missing(Engine::MakeModule((folder / "none.DAT").string(), nullptr));
    EXPECT_EQ(0, missing->Initialize());
    EXPECT_EQ(0, missing->Activate());
    EXPECT_EQ(nullptr, missing->AddFormCopy(1, AddCopyMode::New, nullptr));

    // A keyed file without the catalogue, and one whose catalogue is damaged.
    Tax::DynamicDataMap map;
    map.SetData("OTHER", "x", 1);
    std::vector<unsigned char> layout(map.GetBufferSize());
    ASSERT_EQ(1, map.WriteMap(layout.data()));
    const auto v10 = TaxModulesGen::DatWriter::ToModuleLayout(layout);
    {
        std::FILE* file = std::fopen((folder / "empty.DAT").c_str(), "wb");
        std::fwrite(v10.data(), 1, v10.size(), file);
        std::fclose(file);
    }
    ManagerPtr empty(Engine::MakeModule((folder / "empty.DAT").string(), nullptr));
    EXPECT_EQ(0, empty->Initialize());

    Tax::DynamicDataMap bad;
    bad.SetData("CATALOG", "{\"module\":\"FEDERAL\"}", 20);
    layout.assign(bad.GetBufferSize(), 0);
    ASSERT_EQ(1, bad.WriteMap(layout.data()));
    const auto badV10 = TaxModulesGen::DatWriter::ToModuleLayout(layout);
    {
        std::FILE* file = std::fopen((folder / "bad.DAT").c_str(), "wb");
        std::fwrite(badV10.data(), 1, badV10.size(), file);
        std::fclose(file);
    }
    ManagerPtr damaged(Engine::MakeModule((folder / "bad.DAT").string(), nullptr));
    EXPECT_EQ(0, damaged->Initialize());
    EXPECT_TRUE(log.Contains("Engine::Module::Initialize bad catalogue")) << log.Dump();
}

TEST(Module, FormsAndProperties)
{
    ManagerPtr federal = EngineTest::MakeFederal();
    EXPECT_EQ(4, federal->GetFormCount());
    const std::uint16_t main = federal->GetFormId("usmain");
    const std::uint16_t w2 = federal->GetFormId("W2");
    EXPECT_EQ(1, main);
    EXPECT_EQ(0, federal->GetFormId("USNothing"));
    EXPECT_EQ(0, federal->GetFormId(nullptr));
    char buffer[256];
    federal->GetFormTitle(buffer, sizeof buffer, w2);
    EXPECT_STREQ("Form W-2", buffer);
    federal->GetFormSubtitle(buffer, sizeof buffer, main);
    EXPECT_STREQ("Test return", buffer);
    federal->GetFormAttribute(buffer, sizeof buffer, main);
    EXPECT_STREQ("A1|A2", buffer);
    EXPECT_EQ(0, federal->GetFormName(buffer, sizeof buffer, 99));
    EXPECT_STREQ("", buffer);
    EXPECT_EQ(1, federal->HasFormProperty(main, FormProperty::Required));
    EXPECT_EQ(0, federal->HasFormProperty(w2, FormProperty::Required));
    EXPECT_EQ(1, federal->GetPrintSequence(main, PrintSet::FormsAndSchedules));
    EXPECT_EQ(0, federal->GetPrintSequence(w2, PrintSet::FormsAndSchedules));
    EXPECT_EQ(1, federal->GetPrintSequence(w2, PrintSet::DocumentsReceived));
    EXPECT_EQ(3, federal->GetMaxCopies(w2));
    EXPECT_EQ(4, federal->GetFieldCount(w2));
    federal->GetFieldLabel(buffer, sizeof buffer, main, 1);
    EXPECT_STREQ("Last name", buffer);

    PrintListItem item;
    EXPECT_EQ(1, federal->GetPrintListCount(1));
    EXPECT_EQ(1, federal->GetPrintListItem(1, 0, item));
    EXPECT_EQ("USMain", item.target);
    EXPECT_EQ(0, federal->GetPrintListItem(1, 1, item));
    EXPECT_EQ("", item.target);
    EXPECT_EQ(0, federal->GetPrintListCount(2));
}

TEST(Module, ActivateAddsTheRequiredCopiesOnce)
{
    ManagerPtr federal = EngineTest::MakeFederal();
    const std::uint16_t main = federal->GetFormId("USMain");
    const std::uint16_t named = federal->GetFormId("USNamedValues");
    EXPECT_EQ(0, federal->GetCopyCount(main));
    EXPECT_EQ(0, federal->GetNamedInt("HasRestartedQNA"));
    ASSERT_EQ(1, federal->Activate());
    ASSERT_EQ(1, federal->Activate());
    EXPECT_EQ(1, federal->GetCopyCount(main));
    EXPECT_EQ(1, federal->GetCopyCount(named));
    EXPECT_EQ(1, federal->GetNamedInt("HasRestartedQNA"));
    federal->Reset();
    EXPECT_EQ(0, federal->GetCopyCount(main));
    EXPECT_EQ(0, federal->GetCopyCount(named));
}

TEST(Module, CopiesAreAddedFoundAndDeleted)
{
    int runs = 0;
    ManagerPtr federal = EngineTest::MakeFederal("federal_v1.json", &runs);
    federal->Activate();
    const std::uint16_t w2 = federal->GetFormId("W2");
    ICalcForm* first = federal->AddFormCopy(w2, AddCopyMode::New, nullptr);
    ICalcForm* second = federal->AddFormCopy(w2, AddCopyMode::New, nullptr);
    ICalcForm* third = federal->AddFormCopy(w2, AddCopyMode::New, nullptr);
    ASSERT_NE(nullptr, third);
    EXPECT_EQ(nullptr, federal->AddFormCopy(w2, AddCopyMode::New, nullptr));  // most copies: 3
    EXPECT_EQ(3, federal->GetCopyCount(w2));
    EXPECT_EQ(second, federal->GetFormCopy(w2, 2));
    EXPECT_EQ(third, federal->GetFormCopyAt(w2, 3));
    EXPECT_EQ(nullptr, federal->GetFormCopyAt(w2, 0));
    EXPECT_EQ(nullptr, federal->GetFormCopyAt(w2, 4));
    EXPECT_EQ("CA", TextOf(FieldOf(federal.get(), first, "St")));  // the rules' new-copy default

    const int before = runs;
    EXPECT_EQ(1, federal->DeleteFormCopy(second, 1));
    EXPECT_EQ(before, runs);  // more to follow: no recalculation yet
    EXPECT_EQ(1, federal->DeleteFormCopy(first, 0));
    EXPECT_EQ(before + 1, runs);
    EXPECT_EQ(1, federal->GetCopyCount(w2));
    EXPECT_EQ(3, federal->GetFormCopyAt(w2, 1)->GetCopyNumber());
    EXPECT_EQ(0, federal->DeleteFormCopy(first, 0));  // already gone

    ICalcForm* fourth = federal->AddFormCopy(w2, AddCopyMode::New, nullptr);
    EXPECT_EQ(4, fourth->GetCopyNumber());
}

TEST(Module, ChildCopiesAndLinks)
{
    ManagerPtr federal = EngineTest::MakeFederal();
    federal->Activate();
    const std::uint16_t main = federal->GetFormId("USMain");
    const std::uint16_t w2 = federal->GetFormId("W2");
    const std::uint16_t stmt = federal->GetFormId("USStmt");
    EXPECT_EQ(1, federal->IsChildForm(stmt));
    EXPECT_EQ(0, federal->IsChildForm(w2));
    EXPECT_EQ(1, federal->IsChildFormOf(w2, stmt));
    EXPECT_EQ(0, federal->IsChildFormOf(main, stmt));
    EXPECT_EQ(1, federal->IsLinkedOnlyForm(stmt));
    EXPECT_EQ(1, federal->HasParentForms(stmt));
    EXPECT_EQ(2, federal->GetMaxChildCopies(w2, stmt));
    EXPECT_EQ(1, federal->GetParentFormCount(stmt));
    EXPECT_EQ(w2, federal->GetParentFormAt(stmt, 1));
    EXPECT_EQ(0, federal->GetParentFormAt(stmt, 2));

    ICalcForm* a = federal->AddFormCopy(w2, AddCopyMode::New, nullptr);
    ICalcForm* b = federal->AddFormCopy(w2, AddCopyMode::New, nullptr);
    ICalcForm* s1 = federal->AddFormCopy(stmt, AddCopyMode::New, a);
    ICalcForm* s2 = federal->AddFormCopy(stmt, AddCopyMode::New, a);
    ASSERT_NE(nullptr, s2);
    EXPECT_EQ(nullptr, federal->AddFormCopy(stmt, AddCopyMode::New, a));  // two per W-2
    EXPECT_EQ(nullptr, federal->AddFormCopy(stmt, AddCopyMode::New, federal->GetFormCopy(main, 1)));
    ICalcForm* s3 = federal->AddFormCopy(stmt, AddCopyMode::New, b);
    ASSERT_NE(nullptr, s3);
    EXPECT_EQ(2, federal->GetChildCopiesOf(a, stmt));
    EXPECT_EQ(s2, federal->GetChildCopyOf(a, stmt, 2));
    EXPECT_EQ(nullptr, federal->GetChildCopyOf(a, stmt, 3));
    EXPECT_EQ(2, federal->GetChildCopyCount(a));
    EXPECT_EQ(s1, federal->GetChildCopyAt(a, 1));

    const std::uint16_t box1 = federal->GetFieldId(w2, "Box1", 0);
    EXPECT_EQ(1, federal->GetFieldLinkCount(w2, box1));
    FieldLink link;
    ASSERT_EQ(1, federal->GetFieldLink(w2, box1, 1, link));
    EXPECT_EQ(stmt, link.childFormId);
    EXPECT_EQ(FieldLinkKind::UpToMaxCopies, link.kind);
    EXPECT_EQ(1, link.linked);
    EXPECT_EQ(0, federal->GetFieldLink(w2, box1, 2, link));
    EXPECT_EQ(FieldLink{}, link);

    // A W-2 goes with its statements.
    ASSERT_EQ(1, federal->DeleteFormCopy(a, 0));
    EXPECT_EQ(1, federal->GetCopyCount(stmt));
    EXPECT_EQ(s3, federal->GetFormCopyAt(stmt, 1));
}

TEST(Module, NamedValues)
{
    ManagerPtr federal = EngineTest::MakeFederal();
    federal->Activate();
    const std::uint16_t w2 = federal->GetFormId("W2");
    ICalcForm* first = federal->AddFormCopy(w2, AddCopyMode::New, nullptr);
    ICalcForm* second = federal->AddFormCopy(w2, AddCopyMode::New, nullptr);
    Enter(federal.get(), first, "Box1", "40000");
    Enter(federal.get(), first, "Box2", "5000");
    Enter(federal.get(), second, "Box1", "10000.50");

    // Refund = withholding 5000 - tax 5000 (10 % of 50000.50, whole dollars).
    EXPECT_EQ(0, federal->GetNamedAmount("RefundChangeIndicator"));
    Enter(federal.get(), second, "Box2", "800");
    EXPECT_EQ(80000, federal->GetNamedAmount("refundchangeindicator"));
    EXPECT_EQ(0, federal->GetNamedAmount("NoSuchValue"));
    EXPECT_EQ(0, federal->GetNamedInt(nullptr));

    ICalcField* lastName = federal->GetNameValuePair("TaxpayerLName");
    ASSERT_NE(nullptr, lastName);
    lastName->SetText("Doe");
    char buffer[64];
    EXPECT_EQ(3, federal->GetFieldTextByName(buffer, sizeof buffer, "TaxpayerLName", 1));
    EXPECT_STREQ("Doe", buffer);

    EXPECT_EQ(FieldOf(federal.get(), second, "Box1"), federal->GetNamedFieldAt("W2Wages", 2));
    EXPECT_EQ(FieldOf(federal.get(), first, "Box1"), federal->GetNamedFieldAt("W2Wages", 0));
    EXPECT_EQ(nullptr, federal->GetNamedFieldAt("W2Wages", 3));
    EXPECT_EQ(1000050, federal->GetNamedFieldAt("W2Wages", 2)->GetAmount());
    EXPECT_EQ(10001, federal->GetCopyNamedInt("W2Wages", 2));  // whole dollars, half up
    EXPECT_EQ(40000, federal->GetCopyNamedInt("W2_Box1", 1));

    ICalcForm* main = federal->GetFormCopy(federal->GetFormId("USMain"), 1);
    EXPECT_EQ(FieldOf(federal.get(), main, "Dependent", 1), federal->GetNamedFieldAt("DependentName", 2));
    EXPECT_EQ(nullptr, federal->GetNamedFieldAt("DependentName", 4));

    // A free named value is a field of the named-values form and is written
    // like any other.
    ICalcField* ez = federal->GetNamedFieldAt("Print1040EZ", 1);
    ASSERT_NE(nullptr, ez);
    EXPECT_EQ(FieldKind::CheckBox, ez->GetKind());
    ez->SetCheck(1);
    ez->SetFlags(FieldFlag::UserEntry, 1);
    ez->Commit();
    EXPECT_EQ(1, federal->GetNamedInt("Print1040EZ"));

    Engine::Module& module = EngineTest::AsModule(federal.get());
    EXPECT_EQ(5000050, module.SumAmount("W2", "Box1"));
    EXPECT_EQ("Doe", module.NamedText("TaxpayerLName"));
    EXPECT_EQ(2, module.CopyCount("w2"));
}

TEST(Module, ImportOldFormDataMovesValuesByName)
{
    ManagerPtr old = EngineTest::MakeFederal("federal_v1.json");
    old->Activate();
    const std::uint16_t oldMain = old->GetFormId("USMain");
    const std::uint16_t oldW2 = old->GetFormId("W2");
    ICalcForm* main = old->GetFormCopy(oldMain, 1);
    Enter(old.get(), main, "Name", "Doe");
    Enter(old.get(), main, "Born", "02/29/1980");
    FieldOf(old.get(), main, "Born")->SetFlags(FieldFlag::Estimate, 1);
    Enter(old.get(), main, "Rate", "0.5");
    FieldOf(old.get(), main, "Dependent", 2)->SetText("Ann");
    main->SelectInGroup(old->GetFieldId(oldMain, "Yes", 0), 1);
    old->AddFormCopy(oldW2, AddCopyMode::New, nullptr);
    ICalcForm* w2 = old->AddFormCopy(oldW2, AddCopyMode::New, nullptr);
    Enter(old.get(), w2, "Employer", "Acme");
    Enter(old.get(), w2, "Box1", "1234.56");
    Enter(old.get(), w2, "Box2", "123.45");
    old->DeleteFormCopy(old->GetFormCopy(oldW2, 1), 0);

    const auto moduleMap = ModuleMap(old.get());
    const auto mainMap = FormMap(old.get(), oldMain);
    const auto w2Map = FormMap(old.get(), oldW2);
    const auto mainBlob = Blob(main);
    const auto w2Blob = Blob(w2);

    ManagerPtr current = EngineTest::MakeFederal("federal_v2.json");
    const std::uint16_t newMain = current->GetFormId("USMain");
    ASSERT_NE(oldMain, newMain);
    ASSERT_NE(old->GetFieldId(oldMain, "Name", 0), current->GetFieldId(newMain, "Name", 0));

    // The blob of another layout does not load as it is.
    ICalcForm* plain = current->AddFormCopy(newMain, AddCopyMode::ForData, nullptr);
    EXPECT_EQ(0, plain->LoadData(mainBlob));
    current->Reset();

    ICalcForm* rebuilt = current->ImportOldFormData("USMain", 736299, moduleMap, {}, mainMap, mainBlob);
    ASSERT_NE(nullptr, rebuilt);
    EXPECT_EQ("Doe", TextOf(FieldOf(current.get(), rebuilt, "Name")));
    EXPECT_EQ("02/29/1980", TextOf(FieldOf(current.get(), rebuilt, "Born")));
    EXPECT_EQ(1, FieldOf(current.get(), rebuilt, "Born")->HasFlag(FieldFlag::Estimate | FieldFlag::UserModified));
    EXPECT_EQ("Ann", TextOf(FieldOf(current.get(), rebuilt, "Dependent", 2)));
    EXPECT_EQ("X", TextOf(FieldOf(current.get(), rebuilt, "Yes")));
    EXPECT_EQ("", TextOf(FieldOf(current.get(), rebuilt, "Occupation")));

    ICalcForm* rebuiltW2 = current->ImportOldFormData("W2", 736299, moduleMap, {}, w2Map, w2Blob);
    ASSERT_NE(nullptr, rebuiltW2);
    EXPECT_EQ(2, rebuiltW2->GetCopyNumber());
    EXPECT_EQ("Acme", TextOf(FieldOf(current.get(), rebuiltW2, "Employer")));
    EXPECT_EQ(123456, FieldOf(current.get(), rebuiltW2, "Box1")->GetAmount());
    // Box 2 became a text field: the amount moves over as its text.
    EXPECT_EQ("123.45", TextOf(FieldOf(current.get(), rebuiltW2, "Box2")));

    EXPECT_EQ(0, rebuiltW2->HasFlag(CopyFlag::Imported)) << "a converted copy is the return's own";
    EXPECT_EQ(1, current->ImportFormData("W2", 736299, moduleMap, w2Map, w2Blob, 0));
    // Another year's copy is marked as brought in.
    const std::int32_t w2Copies = current->GetCopyCount(current->GetFormId("W2"));
    EXPECT_EQ(1, current->GetFormCopyAt(current->GetFormId("W2"), w2Copies)->HasFlag(CopyFlag::Imported));
    EXPECT_EQ(nullptr, current->ImportOldFormData("USGone", 736299, moduleMap, {}, w2Map, w2Blob));
    EXPECT_EQ(nullptr, current->ImportOldFormData("USMain", 736299, moduleMap, {}, w2Map, mainBlob));
    auto damagedMap = mainMap;
    damagedMap.resize(damagedMap.size() - 3);
    EXPECT_EQ(nullptr, current->ImportOldFormData("USMain", 736299, moduleMap, {}, damagedMap, mainBlob));
    EXPECT_EQ(0, current->ImportFormData("USMain", 736299, moduleMap, mainMap, {}, 0));
}

TEST(Module, ImportOldFormDataDropsAnAmountBeyondTheLimit)
{
    ManagerPtr old = EngineTest::MakeFederal("federal_v1.json");
    old->Activate();
    const std::uint16_t oldW2 = old->GetFormId("W2");
    ICalcForm* w2 = old->AddFormCopy(oldW2, AddCopyMode::New, nullptr);
    Enter(old.get(), w2, "Employer", "Acme");
    Enter(old.get(), w2, "Box1", "1234.56");
    const auto moduleMap = ModuleMap(old.get());
    const auto w2Map = FormMap(old.get(), oldW2);
    const std::uint16_t box1 = old->GetFieldId(oldW2, "Box1", 0);

    struct Case {
        const char* name;
        std::int64_t saved;
        std::int64_t imported;
    };
    // The engine's amount limit is 99,999,999,999.99 dollars either way.
    const Case cases[] = {
        {"at the limit", 9999999999999, 9999999999999},
        {"a cent over the limit", 10000000000000, 0},
        {"lowest amount", std::numeric_limits<std::int64_t>::min(), 0},
        {"highest amount", std::numeric_limits<std::int64_t>::max(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::SavedCopy saved;
        ASSERT_TRUE(Engine::SavedLayout::ReadCopy(Blob(w2), saved));
        for (Engine::SavedField& field : saved.fields)
            if (field.id == box1)
                field.number = c.saved;
        const std::vector<unsigned char> blob = Engine::SavedLayout::WriteCopy(saved);

        ManagerPtr current = EngineTest::MakeFederal("federal_v2.json");
        TestSupport::LogCapture log;
        ICalcForm* rebuilt = current->ImportOldFormData("W2", 736299, moduleMap, {}, w2Map, blob);
        ASSERT_NE(nullptr, rebuilt);
        EXPECT_EQ("Acme", TextOf(FieldOf(current.get(), rebuilt, "Employer")));
        EXPECT_EQ(c.imported, FieldOf(current.get(), rebuilt, "Box1")->GetAmount());
        EXPECT_EQ(c.imported == 0, log.Contains("ImportOldFormData dropped the out-of-range value of field Box1"))
            << log.Dump();
    }
}

TEST(Module, MapsRefuseSmallBuffers)
{
    ManagerPtr federal = EngineTest::MakeFederal();
    std::vector<unsigned char> bytes(federal->GetModuleMapSize() - 1);
    EXPECT_EQ(0, federal->GetModuleMap(bytes));
    bytes.assign(federal->GetFormMapSize(1) - 1, 0);
    EXPECT_EQ(0, federal->GetFormMap(1, bytes));
    EXPECT_EQ(0u, federal->GetFormMapSize(99));
}

class FederalAndState : public testing::Test {
protected:
    void SetUp() override
    {
        federal = EngineTest::MakeFederal();
        state = EngineTest::MakeState();
        state->SetFederalManager(federal.get());
        federal->Activate();
        state->Activate();
        federal->AttachState(state.get());
        w2 = federal->GetFormId("W2");
        adj = state->GetFormId("CAW2Adj");
    }
    void TearDown() override
    {
        // States go before the federal module, as the host unloads them.
        state.reset();
        federal.reset();
    }
    ManagerPtr federal;
    ManagerPtr state;
    std::uint16_t w2 = 0;
    std::uint16_t adj = 0;
};

TEST_F(FederalAndState, StateReadsFederalValues)
{
    ICalcForm* first = federal->AddFormCopy(w2, AddCopyMode::New, nullptr);
    ICalcForm* second = federal->AddFormCopy(w2, AddCopyMode::New, nullptr);
    Enter(federal.get(), first, "Box1", "60000");
    Enter(federal.get(), first, "Box2", "2000");
    Enter(federal.get(), second, "St", "NY");
    Enter(federal.get(), second, "Box2", "700");
    // A federal commit recalculates the attached state: CA withholding 2000
    // less 5 % of wages 60000.
    EXPECT_EQ(-100000, state->GetNamedAmount("RefundOwe"));
    federal->DetachState(state.get());
    Enter(federal.get(), first, "Box2", "3000");
    EXPECT_EQ(-100000, state->GetNamedAmount("RefundOwe"));
    state->RecalculateAll();
    EXPECT_EQ(0, state->GetNamedAmount("RefundOwe"));
    Engine::Module& module = EngineTest::AsModule(state.get());
    EXPECT_EQ(6000000, module.Amount("CAMain", "FedWages"));
    EXPECT_EQ(370000, module.FederalSumAmount("W2", "Box2"));
    EXPECT_EQ(2, module.FederalCopyCount("W2"));
}

TEST_F(FederalAndState, StateChildrenOfFederalCopies)
{
    ICalcForm* fedW2 = federal->AddFormCopy(w2, AddCopyMode::New, nullptr);
    EXPECT_EQ(nullptr, state->AddFormCopy(adj, AddCopyMode::New, nullptr));  // needs a federal parent
    ICalcForm* child = state->AddFormCopy(adj, AddCopyMode::New, fedW2);
    ASSERT_NE(nullptr, child);
    EXPECT_EQ(nullptr, state->AddFormCopy(adj, AddCopyMode::New, fedW2));  // one per W-2
    EXPECT_EQ(1, state->IsChildOfFederalForm(w2, adj));
    EXPECT_EQ(1, state->GetMaxChildCopiesOfFederal(w2, adj));
    EXPECT_EQ(1, state->NeedsFederalParentForm(adj));
    EXPECT_EQ(1, state->HasFederalParentForms(adj));
    EXPECT_EQ(1, federal->GetChildCopyCount(fedW2));
    EXPECT_EQ(child, federal->GetChildCopyAt(fedW2, 1));

    // Saved and loaded, the child finds its federal parent again.
    std::vector<unsigned char> blob(child->GetDataSize());
    child->SaveData(blob);
    ManagerPtr again = EngineTest::MakeState();
    again->SetFederalManager(federal.get());
    ICalcForm* loaded = again->AddFormCopy(adj, AddCopyMode::ForData, nullptr);
    ASSERT_EQ(1, loaded->LoadData(blob));
    EXPECT_EQ(fedW2, loaded->GetParentForm());
    loaded->SetParentForm(nullptr, 1);

    // Deleting the federal W-2 deletes the state copy under it.
    ASSERT_EQ(1, federal->DeleteFormCopy(fedW2, 0));
    EXPECT_EQ(0, state->GetCopyCount(adj));
}

TEST_F(FederalAndState, ResetLeavesNoLinkToADeletedCopy)
{
    ICalcForm* fedW2 = federal->AddFormCopy(w2, AddCopyMode::New, nullptr);
    ICalcForm* child = state->AddFormCopy(adj, AddCopyMode::New, fedW2);
    ASSERT_NE(nullptr, child);
    federal->Reset();
    EXPECT_EQ(1, state->GetCopyCount(adj));
    EXPECT_EQ(nullptr, child->GetParentForm());
    federal->DetachState(state.get());
    EXPECT_EQ(0, federal->GetChildCopyCount(child));
}

}  // namespace

namespace {

// A bulk write on the federal module with the test rules counting their runs.
class BulkWrite : public ::testing::Test {
protected:
    void SetUp() override
    {
        federal = EngineTest::MakeFederal("federal_v1.json", &runs);
        federal->Activate();
        w2 = federal->GetFormId("W2");
        main = federal->GetFormCopyAt(federal->GetFormId("USMain"), 1);
        ASSERT_NE(nullptr, main);
    }
    std::int64_t Wages() { return FieldOf(federal.get(), main, "Wages")->GetAmount(); }

    int runs = 0;
    ManagerPtr federal;
    std::uint16_t w2 = 0;
    ICalcForm* main = nullptr;
};

TEST_F(BulkWrite, CommitsCopiesAndDeletionsInsideRecalculateOnceAtTheOutermostEnd)
{
    const int before = runs;
    federal->BeginBulkWrite();
    ICalcForm* first = federal->AddFormCopy(w2, AddCopyMode::New, nullptr);
    ICalcForm* second = federal->AddFormCopy(w2, AddCopyMode::New, nullptr);
    Enter(federal.get(), first, "Box1", "100");
    federal->BeginBulkWrite();  // a writer's own scope inside the import's
    Enter(federal.get(), second, "Box1", "50");
    Enter(federal.get(), second, "Box2", "7");
    federal->EndBulkWrite();
    federal->RecalculateAll();
    EXPECT_EQ(1, federal->DeleteFormCopy(first, 0));
    EXPECT_EQ(before, runs);
    federal->EndBulkWrite();
    EXPECT_EQ(before + 1, runs);
    EXPECT_EQ(5000, FieldOf(federal.get(), main, "Wages")->GetAmount());
    EXPECT_EQ(before + 1, runs);

    // An end without a begin, and a scope that wrote nothing, do nothing.
    federal->EndBulkWrite();
    federal->BeginBulkWrite();
    federal->EndBulkWrite();
    EXPECT_EQ(before + 1, runs);
    // Past the scope every commit recalculates again.
    Enter(federal.get(), second, "Box1", "60");
    EXPECT_EQ(before + 2, runs);
}

TEST_F(BulkWrite, AComputedValueReadInsideIsBroughtUpToDateFirst)
{
    ICalcForm* copy = federal->AddFormCopy(w2, AddCopyMode::New, nullptr);
    federal->BeginBulkWrite();
    Enter(federal.get(), copy, "Box1", "300");
    const int before = runs;
    // The entry read back needs no recalculation; the wages the rules
    // compute from it do, once, and the named value then needs none.
    EXPECT_EQ(30000, FieldOf(federal.get(), copy, "Box1")->GetAmount());
    EXPECT_EQ(before, runs);
    EXPECT_EQ(30000, Wages());
    EXPECT_EQ(before + 1, runs);
    Enter(federal.get(), copy, "Box2", "40");
    EXPECT_EQ(4000 - 3000, federal->GetNamedAmount("RefundChangeIndicator"));
    EXPECT_EQ(before + 2, runs);
    federal->EndBulkWrite();
    EXPECT_EQ(before + 2, runs);  // nothing was left due
}

TEST_F(BulkWrite, TheRecalculationCountIsANamedInteger)
{
    const std::int32_t before = federal->GetNamedInt("EngineRecalculations");
    federal->RecalculateAll();
    federal->RecalculateAll();
    EXPECT_EQ(before + 2, federal->GetNamedInt("engineRECALCULATIONS"));
    EXPECT_EQ(static_cast<std::uint64_t>(before + 2), EngineTest::AsModule(federal.get()).Recalculations());
}

TEST_F(FederalAndState, ABulkWriteOnBothRecalculatesEachOnceFederalFirst)
{
    ICalcForm* copy = federal->AddFormCopy(w2, AddCopyMode::New, nullptr);
    const std::int32_t federalBefore = federal->GetNamedInt("EngineRecalculations");
    const std::int32_t stateBefore = state->GetNamedInt("EngineRecalculations");
    federal->BeginBulkWrite();
    state->BeginBulkWrite();
    Enter(federal.get(), copy, "Box1", "60000");
    Enter(federal.get(), copy, "Box2", "2000");
    federal->EndBulkWrite();
    state->EndBulkWrite();
    EXPECT_EQ(federalBefore + 1, federal->GetNamedInt("EngineRecalculations"));
    EXPECT_EQ(stateBefore + 1, state->GetNamedInt("EngineRecalculations"));
    // The state computed from the federal figures of the end, not older ones.
    EXPECT_EQ(-100000, state->GetNamedAmount("RefundOwe"));
}

}  // namespace
