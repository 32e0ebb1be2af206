/*
 * Checks the rules for overriding calculated fields and for marking estimates. The first tests set
 * flags on fake fields and count what the rules report to a services object. A fixture then
 * repeats the main paths on a loaded 1040 return, where clearing an override has to bring back a
 * value the module worked out. The last two tests are tables: one for which answers to the
 * override question let a change proceed, one for the hint shown on preparer information fields.
 */
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "forms/overrides/OverrideRules.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"
#include "tests/forms/support/FakeCalcField.h"
#include "tests/taxmodules/rules/LoadedReturn.h"

namespace {

using namespace Forms;
using FormsTest::FakeCalcField;
using FormsTest::FakeCalcForm;
using TaxModulesTest::LoadedReturn;
namespace FieldFlag = CalcModule::FieldFlag;

// Only counts the calls, so a test can tell how often a rule reported something, not for which
// field.
class CountingServices : public IFieldStateServices {
public:
    int stateChanges = 0;
    int frameRedraws = 0;
    int modified = 0;
    int viewRedraws = 0;
    void FieldStateChanged(ICalcField&) override { ++stateChanges; }
    void RedrawMainFrame() override { ++frameRedraws; }
    void SetReturnModified() override { ++modified; }
    void RedrawCurrentView() override { ++viewRedraws; }
};

struct StateCase {
    const char* name;
    std::uint32_t flags;
    // Also the expected result of MayOverride, which the test holds to the same answer as
    // NeedsOverride in all these states.
    bool needsOverride;
    bool mayMarkEstimate;
};
// Keeps CTest's test names readable (the default prints the bytes).
void PrintTo(const StateCase& row, std::ostream* os) { *os << row.name; }

// Calculated on its own is the one state here that needs an override; adding DefaultCalc,
// Overridden or Protected lifts that need. An estimate mark is allowed only on the typed field and
// on the calculated default, so a field that needs an override never takes the mark as it stands.
const std::vector<StateCase> kStates = {
    {"Typed", 0, false, true},
    {"Calculated", FieldFlag::Calculated, true, false},
    {"CalculatedDefault", FieldFlag::Calculated | FieldFlag::DefaultCalc, false, true},
    {"CalculatedOverridden", FieldFlag::Calculated | FieldFlag::Overridden, false, false},
    {"CalculatedProtected", FieldFlag::Calculated | FieldFlag::Protected, false, false},
    {"Protected", FieldFlag::Protected, false, false},
    {"OverriddenWithoutCalculation", FieldFlag::Overridden, false, false},
};

class FieldStates : public ::testing::TestWithParam<StateCase> {};

TEST_P(FieldStates, DecideOverrideAndEstimate)
{
    FakeCalcField field;
    field.flags = GetParam().flags;
    EXPECT_EQ(NeedsOverride(field), GetParam().needsOverride);
    EXPECT_EQ(MayOverride(field), GetParam().needsOverride);
    EXPECT_EQ(MayMarkEstimate(field), GetParam().mayMarkEstimate);
}

INSTANTIATE_TEST_SUITE_P(Flags, FieldStates, ::testing::ValuesIn(kStates),
                         [](const ::testing::TestParamInfo<StateCase>& row) { return std::string(row.param.name); });

// Setting the override only adds a flag and commits nothing. Clearing it also drops UserEntry and
// commits once, which is how the typed value is given up.
TEST(SetFieldOverride, SetsAndClearsTheFlagAndClearingTakesTheEntryAway)
{
    FakeCalcForm copy;
    FakeCalcField field;
    copy.Add(field);
    field.flags = FieldFlag::Calculated;
    CountingServices services;
    SetFieldOverride(&field, true, services);
    EXPECT_EQ(field.flags, FieldFlag::Calculated | FieldFlag::Overridden);
    EXPECT_EQ(field.commits, 0);
    // Stands for the user typing a value into the overridden field.
    field.flags |= FieldFlag::UserEntry;
    SetFieldOverride(&field, false, services);
    EXPECT_EQ(field.flags, FieldFlag::Calculated);
    EXPECT_EQ(field.commits, 1);
    // A null field is accepted: the call has to return without touching anything.
    SetFieldOverride(nullptr, true, services);
}

TEST(SetFieldOverride, ACheckGroupTheCopyKeepsGoesThroughTheCopy)
{
    FakeCalcForm copy;
    // With this on, the copy takes over the override of its check groups. The calls are then
    // counted on the copy, and the box's own flags stay 0.
    copy.handlesGroupOverride = true;
    FakeCalcField box(5);
    copy.Add(box);
    CountingServices services;
    SetFieldOverride(&box, true, services);
    SetFieldOverride(&box, false, services);
    EXPECT_EQ(copy.groupOverrideSet, 1);
    EXPECT_EQ(copy.groupOverrideCleared, 1);
    EXPECT_EQ(box.flags, 0u);
    EXPECT_EQ(services.frameRedraws, 2);
    // An amount on the same copy keeps its own flag.
    FakeCalcField amount(1, 2);
    copy.Add(amount);
    SetFieldOverride(&amount, true, services);
    EXPECT_EQ(amount.flags, FieldFlag::Overridden);
}

TEST(Estimates, ToggleAndClearTellTheFrameAndMarkTheReturn)
{
    FakeCalcField field;
    field.amount = 5000;
    CountingServices services;
    ToggleEstimate(field, services);
    EXPECT_TRUE(IsEstimate(field));
    ToggleEstimate(field, services);
    EXPECT_FALSE(IsEstimate(field));
    ToggleEstimate(field, services);
    ClearEstimate(field, services);
    EXPECT_FALSE(IsEstimate(field));
    EXPECT_EQ(field.amount, 5000);
    // Three toggles and one clear make four calls, each reported once as a state change and once
    // as a change to the return. The amount is the same throughout.
    EXPECT_EQ(services.stateChanges, 4);
    EXPECT_EQ(services.modified, 4);
}

// On the real 1040 module: clearing an override brings the module's value
// back at once, and Clear All Estimates leaves no estimate in any copy.
class OverridesOnTheModule : public ::testing::Test {
protected:
    // The W-2 wages entered here feed the Wages line of the 1040, which makes that line a
    // calculated field with a known value of 4000000.
    void SetUp() override
    {
        ASSERT_TRUE(r.Loaded()) << r.Error();
        form = LoadedReturn::Copy(r.Federal(), "USF1040");
        ASSERT_NE(form, nullptr);
        w2 = LoadedReturn::AddCopy(r.Federal(), "USDW2");
        LoadedReturn::SetAmount(w2, "Wages", 4000000);
    }
    // Looks the field up by name in the copy's own form, so the same helper serves the 1040 and
    // the W-2. The tests check the result for null before using it.
    ICalcField* Field(ICalcForm* copy, const char* name)
    {
        return copy->GetField(r.Federal().GetFieldId(copy->GetFormId(), name, 0));
    }

    LoadedReturn r{"1040"};
    ICalcForm* form = nullptr;
    ICalcForm* w2 = nullptr;
};

TEST_F(OverridesOnTheModule, ClearingRestoresTheCalculatedValue)
{
    ICalcField* wages = Field(form, "Wages");
    ASSERT_NE(wages, nullptr);
    // The rest of the test depends on this: the line must start out calculated and not yet
    // overridden.
    ASSERT_TRUE(NeedsOverride(*wages));
    CountingServices services;
    // The override comes before the new amount, then the entry is flagged as the user's and
    // committed. Afterwards the line shows 100000, although the W-2 still says 4000000.
    SetFieldOverride(wages, true, services);
    wages->SetAmount(100000);
    wages->SetFlags(FieldFlag::UserEntry, 1);
    wages->Commit();
    EXPECT_EQ(LoadedReturn::Amount(form, "Wages"), 100000);
    EXPECT_FALSE(NeedsOverride(*wages));

    SetFieldOverride(wages, false, services);
    // The test asks for no recalculation itself, so clearing the override must be what restores
    // the 4000000.
    EXPECT_EQ(LoadedReturn::Amount(form, "Wages"), 4000000);
    EXPECT_EQ(wages->HasFlag(FieldFlag::UserEntry | FieldFlag::Overridden), 0);
}

TEST_F(OverridesOnTheModule, ClearAllEstimatesLeavesNone)
{
    ICalcForm* second = LoadedReturn::AddCopy(r.Federal(), "USDW2");
    // Spreads the marks over two copies of one form and over a second form, so clearing only the
    // first copy or the first form would be noticed.
    std::vector<ICalcField*> marked = {Field(w2, "Wages"), Field(w2, "FedWH"), Field(second, "Wages"),
                                       Field(form, "EstPay")};
    CountingServices services;
    for (ICalcField* field : marked) {
        ASSERT_NE(field, nullptr);
        ToggleEstimate(*field, services);
    }
    // Starts the counts again from zero, so the four calls made while marking are not mixed with
    // those of the clearing.
    services = CountingServices();
    IFormManager* modules[] = {&r.Federal()};
    EXPECT_EQ(ClearAllEstimates(modules, services), 4);
    for (ICalcField* field : marked)
        EXPECT_FALSE(IsEstimate(*field));
    EXPECT_EQ(services.modified, 4);
    EXPECT_EQ(services.stateChanges, 4);
    EXPECT_EQ(LoadedReturn::Amount(w2, "Wages"), 4000000);
    // Nothing is marked any more, so the second run finds 0: the result counts the marks removed,
    // not the fields visited.
    EXPECT_EQ(ClearAllEstimates(modules, services), 0);
}

// What each caller's question lets through after each answer.
TEST(OverrideQuestion, WhichAnswersLetTheChangeGoOn)
{
    const OverrideQuestion typed{.goOnWithoutSupportingForm = false};
    const OverrideQuestion click;
    // Differs from the default question only in reportState, which must not affect the decision;
    // its answers are therefore compared with those for a click.
    const OverrideQuestion choice{.reportState = false};
    struct Row {
        const char* name;
        OverrideAnswer answer;
        // The two differ in one row only: when no supporting form was opened, a click goes on but
        // typing does not.
        bool typedGoesOn, clickGoesOn;
    };
    const Row rows[] = {
        {"overridden", OverrideAnswer::Overridden, true, true},
        {"supporting form opened", OverrideAnswer::SupportingFormOpened, false, false},
        {"no supporting form opened", OverrideAnswer::NoSupportingForm, false, true},
        {"cancelled", OverrideAnswer::Cancelled, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(OverrideLetsChangeGoOn(row.answer, typed), row.typedGoesOn);
        EXPECT_EQ(OverrideLetsChangeGoOn(row.answer, click), row.clickGoesOn);
        EXPECT_EQ(OverrideLetsChangeGoOn(row.answer, choice), row.clickGoesOn);
    }
}

TEST(PreparerFieldHint, OnlyAPreparerInformationFieldIsExplainedNamingTheReturnType)
{
    const std::string head =
        "To transfer data into the preparer information fields, you must select a preparer from the Paid Preparer "
        "list on the ";
    const std::string tail = ", or specify a preparer for this return in the Client Manager.";
    struct Case {
        const char* name;
        std::uint32_t flags;
        const char* returnType;
        std::string expected;
    };
    // PreparerInfo alone decides whether there is a hint: adding Calculated keeps it, while
    // Calculated or PreparerOnly without it gives an empty text. A null return type is accepted
    // and leaves its place in the sentence empty, so head and tail meet directly.
    const Case cases[] = {
        {"preparer information", FieldFlag::PreparerInfo, "1040", head + "1040" + tail},
        {"calculated preparer information", FieldFlag::PreparerInfo | FieldFlag::Calculated, "1120S",
         head + "1120S" + tail},
        {"no return type", FieldFlag::PreparerInfo, nullptr, head + tail},
        {"preparer only is another flag", FieldFlag::PreparerOnly, "1040", ""},
        {"calculated", FieldFlag::Calculated, "1040", ""},
        {"typed", 0, "1040", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeCalcField field;
        field.flags = c.flags;
        EXPECT_EQ(c.expected, PreparerFieldHint(field, c.returnType));
    }
}

}  // namespace
