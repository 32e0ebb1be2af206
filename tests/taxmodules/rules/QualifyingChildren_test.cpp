// The child tax credit and the earned income credit of 2016 decided from a
// dependent's facts: the figures of each row are worked by hand from the
// 2016 Form 1040 instructions (Child Tax Credit Worksheet, Schedule 8812,
// EIC Table), never read back from the module.
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"
#include "tests/taxmodules/rules/LoadedReturn.h"

namespace {

using TaxModulesTest::LoadedReturn;

constexpr std::int64_t Dollars(std::int64_t dollars) { return dollars * 100; }

struct Child {
    const char* name;
    const char* relation;
    const char* born;    // "" for no date
    const char* months;
    const char* ssn;
    bool student;
    bool disabled;
    // Expected: line 52 + line 67 and line 66a.
    std::int64_t childCredits;
    std::int64_t eic;
};
void PrintTo(const Child& row, std::ostream* os) { *os << row.name; }

// Head of household, W-2 wages of $20,000 (withheld $500), born 1980, one
// dependent. AGI 20,000 - 9,300 - 2 x 4,050 = 2,600 taxable; Tax Table row
// 2,600-2,625: 10% of 2,612.50 = 261.25 -> 261. A qualifying child for the
// child tax credit: 261 on line 52, the rest of the 1,000 (739) on line 67
// (below 15% x (20,000 - 3,000) = 2,550), 1,000 in all. EIC Table, one
// child, row 20,000-20,050: 3,372.80 - 15.98% x (20,025 - 18,190) =
// 3,079.57 -> 3,080. Without a child the credit ends at $14,880: 0.
constexpr std::int64_t kBoth = Dollars(1000);
constexpr std::int64_t kEic = Dollars(3080);

const Child kChildren[] = {
    {"Son16", "SON", "06/01/2000", "12", "400-00-2001", false, false, kBoth, kEic},
    {"Son17", "SON", "03/03/1999", "12", "400-00-2001", false, false, 0, kEic},
    {"Daughter18", "DAUGHTER", "09/09/1998", "12", "400-00-2001", false, false, 0, kEic},
    {"Son19", "SON", "02/02/1997", "12", "400-00-2001", false, false, 0, 0},
    {"Son19Student", "SON", "02/02/1997", "12", "400-00-2001", true, false, 0, kEic},
    {"Daughter23Student", "DAUGHTER", "11/30/1993", "12", "400-00-2001", true, false, 0, kEic},
    {"Daughter23", "DAUGHTER", "11/30/1993", "12", "400-00-2001", false, false, 0, 0},
    {"Son24Student", "SON", "05/05/1992", "12", "400-00-2001", true, false, 0, 0},
    {"Son30Disabled", "SON", "05/05/1986", "12", "400-00-2001", false, true, 0, kEic},
    {"Months5", "SON", "01/20/2008", "5", "400-00-2001", false, false, 0, 0},
    {"Months7", "SON", "01/20/2008", "7", "400-00-2001", false, false, kBoth, kEic},
    {"Months12", "SON", "01/20/2008", "12", "400-00-2001", false, false, kBoth, kEic},
    {"Niece", "NIECE", "04/04/2009", "12", "400-00-2001", false, false, kBoth, kEic},
    {"Grandchild", "GRANDCHILD", "04/04/2009", "8", "400-00-2001", false, false, kBoth, kEic},
    {"Parent", "PARENT", "04/04/1950", "12", "400-00-2001", false, false, 0, 0},
    {"OtherRelative", "OTHER", "04/04/2009", "12", "400-00-2001", false, false, 0, 0},
    {"NoSsn", "SON", "01/20/2008", "12", "", false, false, 0, 0},
    {"NoBirthDate", "SON", "", "12", "400-00-2001", false, false, 0, 0},
    // Born in 2016: at home all the time he was alive.
    {"BornIn2016", "DAUGHTER", "10/01/2016", "3", "400-00-2001", false, false, kBoth, kEic},
    // Born and died in 2016 without an SSN: the EIC, not the child credit.
    {"BornAndDied", "SON", "02/01/2016", "0", "DIED", false, false, 0, kEic},
};

class QualifyingChildCases : public ::testing::TestWithParam<Child> {};

TEST_P(QualifyingChildCases, CreditsFollowTheFacts)
{
    const Child& c = GetParam();
    LoadedReturn r("1040");
    ASSERT_TRUE(r.Loaded()) << r.Error();
    IFormManager& fed = r.Federal();
    ICalcForm* info = LoadedReturn::Copy(fed, "USWTPINFO");
    LoadedReturn::SetText(info, "FilingStatus", "4");
    LoadedReturn::SetText(info, "TaxpayerDOB", "05/05/1980");
    ICalcForm* w2 = LoadedReturn::AddCopy(fed, "USDW2");
    LoadedReturn::SetAmount(w2, "Wages", Dollars(20000));
    LoadedReturn::SetAmount(w2, "FedWH", Dollars(500));
    ICalcForm* dependent = LoadedReturn::AddCopy(fed, "USWDEPENDENTS");
    LoadedReturn::SetText(dependent, "DepFName", "Robin");
    LoadedReturn::SetText(dependent, "DepLName", "Lee");
    LoadedReturn::SetText(dependent, "DepRelation", c.relation);
    if (*c.born != '\0')
        LoadedReturn::SetText(dependent, "DepDOB", c.born);
    LoadedReturn::SetText(dependent, "DepMonths", c.months);
    if (*c.ssn != '\0')
        LoadedReturn::SetText(dependent, "DepSSN", c.ssn);
    LoadedReturn::SetCheck(dependent, "DepStudent", c.student);
    LoadedReturn::SetCheck(dependent, "DepDisabled", c.disabled);

    ICalcForm* form = LoadedReturn::Copy(fed, "USF1040");
    EXPECT_EQ(LoadedReturn::Int(form, "ExemptionCount"), 2) << "the dependent's exemption counts anyway";
    EXPECT_EQ(LoadedReturn::Amount(form, "Tax"), Dollars(261));
    EXPECT_EQ(LoadedReturn::Amount(form, "ChildTaxCredit") + LoadedReturn::Amount(form, "ACTC"), c.childCredits);
    EXPECT_EQ(LoadedReturn::Amount(form, "EIC"), c.eic);
    EXPECT_EQ(LoadedReturn::Int(dependent, "DepCTC") != 0, c.childCredits != 0);
    EXPECT_EQ(LoadedReturn::Int(dependent, "DepEIC") != 0, c.eic != 0);
    // Line 6c lists the dependent; its fourth column is the child credit's box.
    EXPECT_EQ(LoadedReturn::Text(form, "Dep6cName"), "Robin Lee");
    EXPECT_EQ(LoadedReturn::Int(form, "Dep6cChild") != 0, c.childCredits != 0);
    // Schedule EIC names the child when the credit is claimed with him.
    ICalcForm* scheduleEic = LoadedReturn::Copy(fed, "USSCHEIC");
    const bool listed = scheduleEic != nullptr && LoadedReturn::Int(scheduleEic, "Required") != 0;
    EXPECT_EQ(listed, c.eic != 0);
    if (listed) {
        EXPECT_EQ(LoadedReturn::Text(scheduleEic, "ChildName"), "Robin Lee");
    }
}

INSTANTIATE_TEST_SUITE_P(Dependents2016, QualifyingChildCases, ::testing::ValuesIn(kChildren),
                         [](const ::testing::TestParamInfo<Child>& row) { return std::string(row.param.name); });

class ChildCreditBoxes : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(r.Loaded()) << r.Error();
        ICalcForm* info = LoadedReturn::Copy(r.Federal(), "USWTPINFO");
        LoadedReturn::SetText(info, "FilingStatus", "4");
        ICalcForm* w2 = LoadedReturn::AddCopy(r.Federal(), "USDW2");
        LoadedReturn::SetAmount(w2, "Wages", Dollars(20000));
        form = LoadedReturn::Copy(r.Federal(), "USF1040");
    }

    ICalcForm* Dependent(const char* born)
    {
        ICalcForm* dependent = LoadedReturn::AddCopy(r.Federal(), "USWDEPENDENTS");
        LoadedReturn::SetText(dependent, "DepFName", "Kim");
        LoadedReturn::SetText(dependent, "DepRelation", "SON");
        LoadedReturn::SetText(dependent, "DepDOB", born);
        LoadedReturn::SetText(dependent, "DepMonths", "12");
        LoadedReturn::SetText(dependent, "DepSSN", "400-00-3003");
        return dependent;
    }

    LoadedReturn r{"1040"};
    ICalcForm* form = nullptr;
};

// The boxes are computed: ticking one without the override does not give a
// child of 18 the child tax credit; an overridden box stands, as on any
// computed line, and clearing the override gives the computed answer back.
TEST_F(ChildCreditBoxes, AComputedBoxStandsOnlyAsOverride)
{
    ICalcForm* dependent = Dependent("08/08/1998");
    ASSERT_TRUE(LoadedReturn::HasFlag(dependent, "DepCTC", CalcModule::FieldFlag::Calculated));
    EXPECT_EQ(LoadedReturn::Int(dependent, "DepCTC"), 0);
    ICalcField* box = dependent->GetField(r.Federal().GetFieldId(dependent->GetFormId(), "DepCTC", 0));
    ASSERT_NE(box, nullptr);
    box->SetCheck(1);
    box->SetFlags(CalcModule::FieldFlag::UserEntry, 1);
    box->Commit();
    EXPECT_EQ(LoadedReturn::Int(dependent, "DepCTC"), 0);
    EXPECT_EQ(LoadedReturn::Amount(form, "ChildTaxCredit") + LoadedReturn::Amount(form, "ACTC"), 0);
    box->SetCheck(1);
    box->SetFlags(CalcModule::FieldFlag::UserEntry | CalcModule::FieldFlag::Overridden, 1);
    box->Commit();
    EXPECT_EQ(LoadedReturn::Amount(form, "ChildTaxCredit") + LoadedReturn::Amount(form, "ACTC"), Dollars(1000));
    box->SetFlags(CalcModule::FieldFlag::Overridden, 0);
    box->Commit();
    EXPECT_EQ(LoadedReturn::Amount(form, "ChildTaxCredit") + LoadedReturn::Amount(form, "ACTC"), 0);
}

// Five dependents: line 6c lists the first four, each row with its box, and
// the count on the right says five. Schedule EIC lists three children.
TEST_F(ChildCreditBoxes, LineSixCListsFourAndScheduleEicThree)
{
    for (const char* born : {"01/01/2005", "01/01/2006", "01/01/1998", "01/01/2010", "01/01/2011"})
        Dependent(born);
    EXPECT_EQ(LoadedReturn::Int(form, "DependentCount"), 5);
    const bool boxes[] = {true, true, false, true};
    for (std::uint16_t row = 0; row < 4; ++row) {
        EXPECT_EQ(LoadedReturn::Text(form, "Dep6cName", row), "Kim") << row;
        EXPECT_EQ(LoadedReturn::Text(form, "Dep6cRelation", row), "Son") << row;
        ICalcField* box = form->GetField(r.Federal().GetFieldId(form->GetFormId(), "Dep6cChild", row));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->GetInt() != 0, boxes[row]) << row;
    }
    ICalcForm* scheduleEic = LoadedReturn::Copy(r.Federal(), "USSCHEIC");
    ASSERT_NE(scheduleEic, nullptr);
    EXPECT_EQ(LoadedReturn::Text(scheduleEic, "ChildBorn", 0), "2005");
    EXPECT_EQ(LoadedReturn::Text(scheduleEic, "ChildBorn", 2), "1998");
}

}  // namespace
