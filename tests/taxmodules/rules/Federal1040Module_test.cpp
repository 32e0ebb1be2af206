#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"
#include "taxmodules/engine/SavedLayout.h"
#include "tests/taxmodules/rules/LoadedReturn.h"

namespace {

using TaxModulesTest::LoadedReturn;

constexpr std::int64_t Dollars(std::int64_t dollars) { return dollars * 100; }

struct W2 {
    std::int64_t wages;
    std::int64_t withheld;
};

struct Interest {
    std::int64_t interest;
    std::int64_t usInterest;
    std::int64_t earlyPenalty;
};

struct Expected {
    std::int64_t agi;
    std::int64_t deduction;
    std::int64_t exemptions;
    std::int64_t taxable;
    std::int64_t tax;
    std::int64_t childCredit;
    std::int64_t additionalChildCredit;
    std::int64_t totalTax;
    std::int64_t payments;
    // Refund positive, amount owed negative.
    std::int64_t refundOrOwe;
};

struct Case {
    const char* name;
    const char* filingStatus;  // list value, "" = not answered
    std::vector<W2> w2s;
    std::vector<Interest> interest;
    std::vector<bool> dependents;  // true: a young son (qualifying child), false: a parent
    std::int64_t estimatedPayments;
    Expected expected;
};
// Keeps CTest's test names readable (the default prints the bytes).
void PrintTo(const Case& row, std::ostream* os) { *os << row.name; }

// Every row computed by hand from the 2016 Form 1040 instructions: the Tax
// Table below $100,000 of taxable income (the tax on the midpoint of the $50
// row, whole dollars), the rate schedules above it, $4,050 per exemption, the
// standard deductions, and whole dollars for each line (only totals are
// rounded).
const std::vector<Case> kCases = {
    // Single, two W-2s. Wages 31,250.40 + 12,400.35 = 43,650.75 -> 43,651 on
    // the return = AGI. 43,651 - 6,300 standard = 37,351; - 4,050 = 33,301 taxable.
    // Tax Table row 33,300-33,350, single: 4,535 (927.50 + 15% x (33,325 -
    // 9,275) = 4,535.00). Withheld 3,600.00 + 1,050.25 = 4,650.25 -> 4,650.
    // Refund 4,650 - 4,535 = 115.
    {"SingleTwoW2s", "1", {{3125040, 360000}, {1240035, 105025}}, {}, {}, 0,
     {Dollars(43651), Dollars(6300), Dollars(4050), Dollars(33301), Dollars(4535), 0, 0, Dollars(4535), Dollars(4650),
      Dollars(115)}},

    // Married filing jointly, interest and one qualifying child. Wages 52,000 +
    // 38,500 = 90,500; interest 1,234.56 + U.S. bonds 100.00 = 1,334.56 -> 1,335.
    // AGI 91,835. - 12,600 = 79,235; - 3 x 4,050 = 12,150 -> 67,085 taxable.
    // Tax Table row 67,050-67,100, joint: 9,134 (1,855 + 15% x (67,075 -
    // 18,550) = 9,133.75). Child tax credit 1,000 (AGI below 110,000, tax above
    // it). Total tax 8,134. Withheld 5,400 + 3,100 = 8,500. Refund 366.
    {"JointInterestAndChild", "2", {{Dollars(52000), Dollars(5400)}, {Dollars(38500), Dollars(3100)}},
     {{123456, Dollars(100), 0}}, {true}, 0,
     {Dollars(91835), Dollars(12600), Dollars(12150), Dollars(67085), Dollars(9134), Dollars(1000), 0, Dollars(8134),
      Dollars(8500), Dollars(366)}},

    // A return that owes. Single, wages 85,000, interest 500 with an early
    // withdrawal penalty of 25: total income 85,500, AGI 85,475. - 6,300 =
    // 79,175; - 4,050 = 75,125 taxable. Tax Table row 75,100-75,150, single:
    // 14,553 (5,183.75 + 25% x (75,125 - 37,650) = 14,552.50, 50 cents up). Payments 9,000 withheld + 1,000 estimated = 10,000. Owes 4,553.
    {"SingleOwes", "1", {{Dollars(85000), Dollars(9000)}}, {{Dollars(500), 0, Dollars(25)}}, {}, Dollars(1000),
     {Dollars(85475), Dollars(6300), Dollars(4050), Dollars(75125), Dollars(14553), 0, 0, Dollars(14553),
      Dollars(10000), -Dollars(4553)}},

    // Zero income, filing status not answered (taken as single): one
    // exemption, nothing taxable, nothing paid, nothing due.
    {"ZeroIncome", "", {}, {}, {}, 0, {0, Dollars(6300), Dollars(4050), 0, 0, 0, 0, 0, 0, 0}},

    // Married filing separately with the exemption phase-out. Wages 180,000 =
    // AGI, 24,350 over the 155,650 threshold: 24,350 / 1,250 = 19.48 -> 20
    // steps of 2% = 40%, so 4,050 x 60% = 2,430. 180,000 - 6,300 - 2,430 =
    // 171,270. Schedule Y-2: 25,895.75 + 33% x (171,270 - 115,725 = 55,545) =
    // 25,895.75 + 18,329.85 = 44,225.60 -> 44,226. Withheld 40,000: owes 4,226.
    {"SeparateExemptionPhaseOut", "3", {{Dollars(180000), Dollars(40000)}}, {}, {}, 0,
     {Dollars(180000), Dollars(6300), Dollars(2430), Dollars(171270), Dollars(44226), 0, 0, Dollars(44226),
      Dollars(40000), -Dollars(4226)}},

    // Head of household, two qualifying children, low wages. AGI 20,000 -
    // 9,300 = 10,700, less 3 x 4,050 = 12,150: nothing taxable, no tax, so the
    // child tax credit is 0 and the whole 2,000 is additional child tax
    // credit, below 15% x (20,000 - 3,000) = 2,550. The sons are qualifying
    // children for the earned income credit too: EIC Table, two children,
    // row 20,000-20,050: 5,572 - 21.06% x (20,025 - 18,190) = 5,185.55 ->
    // 5,186. Payments 500 + 2,000 + 5,186 = 7,686.
    {"HeadOfHouseholdAdditionalCredit", "4", {{Dollars(20000), Dollars(500)}}, {}, {true, true}, 0,
     {Dollars(20000), Dollars(9300), Dollars(12150), 0, 0, 0, Dollars(2000), 0, Dollars(7686), Dollars(7686)}},

    // Qualifying widow(er) uses Schedule Y-1 and the joint standard deduction;
    // the dependent is no qualifying child. Wages 60,000 - 12,600 - 2 x 4,050
    // = 39,300 taxable. Tax Table row 39,300-39,350, widow(er) (the joint
    // column): 4,971 (1,855 + 15% x (39,325 - 18,550) = 4,971.25). Withheld
    // 5,000: refund 29.
    {"WidowWithDependent", "5", {{Dollars(60000), Dollars(5000)}}, {}, {false}, 0,
     {Dollars(60000), Dollars(12600), Dollars(8100), Dollars(39300), Dollars(4971), 0, 0, Dollars(4971),
      Dollars(5000), Dollars(29)}},
};

class Federal1040Cases : public ::testing::TestWithParam<Case> {};

TEST_P(Federal1040Cases, ComputesTheReturn)
{
    const Case& c = GetParam();
    LoadedReturn r("1040");
    ASSERT_TRUE(r.Loaded()) << r.Error();
    IFormManager& fed = r.Federal();

    ICalcForm* info = LoadedReturn::Copy(fed, "USWTPINFO");
    ASSERT_NE(info, nullptr);
    if (*c.filingStatus != '\0')
        LoadedReturn::SetText(info, "FilingStatus", c.filingStatus);
    for (const W2& w2 : c.w2s) {
        ICalcForm* copy = LoadedReturn::AddCopy(fed, "USDW2");
        LoadedReturn::SetAmount(copy, "Wages", w2.wages);
        LoadedReturn::SetAmount(copy, "FedWH", w2.withheld);
    }
    for (const Interest& i : c.interest) {
        ICalcForm* copy = LoadedReturn::AddCopy(fed, "USD1099INT");
        LoadedReturn::SetAmount(copy, "Interest", i.interest);
        LoadedReturn::SetAmount(copy, "UsInt", i.usInterest);
        LoadedReturn::SetAmount(copy, "EarlyPen", i.earlyPenalty);
    }
    for (bool child : c.dependents) {
        // A son of six who lived at home all year, or a parent.
        ICalcForm* copy = LoadedReturn::AddCopy(fed, "USWDEPENDENTS");
        LoadedReturn::SetText(copy, "DepFName", "Alex");
        LoadedReturn::SetText(copy, "DepSSN", "400-00-1001");
        LoadedReturn::SetText(copy, "DepRelation", child ? "SON" : "PARENT");
        LoadedReturn::SetText(copy, "DepDOB", child ? "03/15/2010" : "03/15/1940");
        LoadedReturn::SetText(copy, "DepMonths", "12");
    }
    ICalcForm* form = LoadedReturn::Copy(fed, "USF1040");
    ASSERT_NE(form, nullptr);
    if (c.estimatedPayments != 0)
        LoadedReturn::SetAmount(form, "EstPay", c.estimatedPayments);

    EXPECT_EQ(LoadedReturn::Amount(form, "AGI"), c.expected.agi);
    EXPECT_EQ(LoadedReturn::Amount(form, "Deduction"), c.expected.deduction);
    EXPECT_EQ(LoadedReturn::Amount(form, "ExemptionAmt"), c.expected.exemptions);
    EXPECT_EQ(LoadedReturn::Amount(form, "TaxableInc"), c.expected.taxable);
    EXPECT_EQ(LoadedReturn::Amount(form, "Tax"), c.expected.tax);
    EXPECT_EQ(LoadedReturn::Amount(form, "ChildTaxCredit"), c.expected.childCredit);
    EXPECT_EQ(LoadedReturn::Amount(form, "ACTC"), c.expected.additionalChildCredit);
    EXPECT_EQ(LoadedReturn::Amount(form, "TotalTax"), c.expected.totalTax);
    EXPECT_EQ(LoadedReturn::Amount(form, "TotalPay"), c.expected.payments);
    EXPECT_EQ(fed.GetNamedAmount("RefundChangeIndicator"), c.expected.refundOrOwe);
    EXPECT_EQ(fed.GetNamedAmount("RefundOwe"), c.expected.refundOrOwe);
    const std::int64_t refund = c.expected.refundOrOwe > 0 ? c.expected.refundOrOwe : 0;
    EXPECT_EQ(LoadedReturn::Amount(form, "Refund"), refund);
    EXPECT_EQ(LoadedReturn::Amount(form, "AmountOwed"), refund - c.expected.refundOrOwe);
}

INSTANTIATE_TEST_SUITE_P(HandComputed, Federal1040Cases, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& row) { return std::string(row.param.name); });

class Federal1040Module : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(r.Loaded()) << r.Error();
        form = LoadedReturn::Copy(r.Federal(), "USF1040");
        ASSERT_NE(form, nullptr);
        LoadedReturn::SetText(LoadedReturn::Copy(r.Federal(), "USWTPINFO"), "FilingStatus", "1");
    }

    ICalcForm* AddW2(std::int64_t wages, std::int64_t withheld)
    {
        ICalcForm* copy = LoadedReturn::AddCopy(r.Federal(), "USDW2");
        LoadedReturn::SetAmount(copy, "Wages", wages);
        LoadedReturn::SetAmount(copy, "FedWH", withheld);
        return copy;
    }

    LoadedReturn r{"1040"};
    ICalcForm* form = nullptr;
};

TEST_F(Federal1040Module, OverriddenLineFeedsTheLinesBelowIt)
{
    AddW2(Dollars(40000), Dollars(4000));
    // 40,000 - 6,300 - 4,050 = 29,650 taxable before the override.
    ASSERT_EQ(LoadedReturn::Amount(form, "TaxableInc"), Dollars(29650));

    // The user types 30,000 over the deduction (a calculated line) and marks
    // it overridden; the module keeps it and taxable income follows: 40,000 -
    // 30,000 - 4,050 = 5,950; Tax Table row 5,950-6,000: 598 (10% of 5,975).
    ICalcField* deduction = form->GetField(r.Federal().GetFieldId(form->GetFormId(), "Deduction", 0));
    ASSERT_NE(deduction, nullptr);
    EXPECT_NE(deduction->HasFlag(CalcModule::FieldFlag::Calculated), 0);
    deduction->SetAmount(Dollars(30000));
    deduction->SetFlags(CalcModule::FieldFlag::UserEntry | CalcModule::FieldFlag::Overridden, 1);
    deduction->Commit();
    EXPECT_EQ(LoadedReturn::Amount(form, "Deduction"), Dollars(30000));
    EXPECT_EQ(LoadedReturn::Amount(form, "TaxableInc"), Dollars(5950));
    EXPECT_EQ(LoadedReturn::Amount(form, "Tax"), Dollars(598));

    // Removing the override brings the calculation back on the next commit.
    deduction->SetFlags(CalcModule::FieldFlag::Overridden, 0);
    deduction->Commit();
    EXPECT_EQ(LoadedReturn::Amount(form, "Deduction"), Dollars(6300));
    EXPECT_EQ(LoadedReturn::Amount(form, "TaxableInc"), Dollars(29650));
}

TEST_F(Federal1040Module, EarnedIncomeCreditIsCalculatedAndATypedFigureStandsOnlyAsOverride)
{
    LoadedReturn::SetText(LoadedReturn::Copy(r.Federal(), "USWTPINFO"), "FilingStatus", "4");
    AddW2(Dollars(20000), Dollars(500));
    for (const char* name : {"Alex", "Sam"}) {
        ICalcForm* child = LoadedReturn::AddCopy(r.Federal(), "USWDEPENDENTS");
        LoadedReturn::SetText(child, "DepFName", name);
        LoadedReturn::SetText(child, "DepSSN", "400-00-1002");
        LoadedReturn::SetText(child, "DepRelation", "DAUGHTER");
        LoadedReturn::SetText(child, "DepDOB", "07/04/2008");
        LoadedReturn::SetText(child, "DepMonths", "12");
    }
    // 2016 EIC Table, two children, row 20,000-20,050 (earned income = AGI):
    // 5,572 - 21.06% x (20,025 - 18,190) = 5,185.55 -> 5,186. No tax, so the
    // whole 2,000 of child tax credit is additional. Payments 500 + 5,186 +
    // 2,000 = 7,686, all refunded.
    EXPECT_EQ(LoadedReturn::Amount(form, "EIC"), Dollars(5186));
    EXPECT_TRUE(LoadedReturn::HasFlag(form, "EIC", CalcModule::FieldFlag::Calculated));
    EXPECT_EQ(LoadedReturn::Amount(form, "TotalPay"), Dollars(7686));
    EXPECT_EQ(r.Federal().GetNamedAmount("RefundChangeIndicator"), Dollars(7686));

    ICalcField* eic = form->GetField(r.Federal().GetFieldId(form->GetFormId(), "EIC", 0));
    ASSERT_NE(eic, nullptr);
    // A figure typed without the override gives way to the calculation.
    eic->SetAmount(Dollars(1000));
    eic->SetFlags(CalcModule::FieldFlag::UserEntry, 1);
    eic->Commit();
    EXPECT_EQ(LoadedReturn::Amount(form, "EIC"), Dollars(5186));
    // Overridden, it stands and feeds the payments.
    eic->SetAmount(Dollars(1000));
    eic->SetFlags(CalcModule::FieldFlag::UserEntry | CalcModule::FieldFlag::Overridden, 1);
    eic->Commit();
    EXPECT_EQ(LoadedReturn::Amount(form, "EIC"), Dollars(1000));
    EXPECT_EQ(LoadedReturn::Amount(form, "TotalPay"), Dollars(3500));
    eic->SetFlags(CalcModule::FieldFlag::UserEntry | CalcModule::FieldFlag::Overridden, 0);
    eic->Commit();
    EXPECT_EQ(LoadedReturn::Amount(form, "EIC"), Dollars(5186));

    // Interest over the investment-income limit of 3,400 takes the credit away.
    LoadedReturn::SetAmount(LoadedReturn::AddCopy(r.Federal(), "USD1099INT"), "Interest", Dollars(3401));
    EXPECT_EQ(LoadedReturn::Amount(form, "EIC"), 0);
}

TEST_F(Federal1040Module, EarnedIncomeCreditWithoutChildrenAsksForTheAgeRange)
{
    AddW2(Dollars(7000), 0);
    // No child, 7,000-7,050: the maximum 506 for a single filer of 25 to 64.
    EXPECT_EQ(LoadedReturn::Amount(form, "EIC"), Dollars(506));
    ICalcForm* info = LoadedReturn::Copy(r.Federal(), "USWTPINFO");
    LoadedReturn::SetText(info, "TaxpayerDOB", "01/01/1952");  // 65 at the end of 2016
    EXPECT_EQ(LoadedReturn::Amount(form, "EIC"), 0);
    LoadedReturn::SetText(info, "TaxpayerDOB", "01/02/1952");
    EXPECT_EQ(LoadedReturn::Amount(form, "EIC"), Dollars(506));
    LoadedReturn::SetText(info, "TaxpayerDOB", "01/02/1992");  // 24 at the end of 2016
    EXPECT_EQ(LoadedReturn::Amount(form, "EIC"), 0);
}

TEST_F(Federal1040Module, ScheduleAItemizesWhenLargerOrForced)
{
    AddW2(Dollars(60000), Dollars(8000));
    ICalcForm* scheduleA = LoadedReturn::AddCopy(r.Federal(), "USSCHA");
    // 3,000 + 4,000 taxes, 6,500 mortgage interest, 1,200 cash gifts = 14,700,
    // more than 6,300: itemized. 60,000 - 14,700 - 4,050 = 41,250 taxable;
    // Tax Table row 41,250-41,300, single: 6,090 (5,183.75 + 25% x 3,625);
    // refund 1,910.
    LoadedReturn::SetAmount(scheduleA, "StateLocalTax", Dollars(3000));
    LoadedReturn::SetAmount(scheduleA, "RealEstateTax", Dollars(4000));
    LoadedReturn::SetAmount(scheduleA, "MortgageInt", Dollars(6500));
    LoadedReturn::SetAmount(scheduleA, "CASHCON", Dollars(1200));
    EXPECT_EQ(LoadedReturn::Amount(scheduleA, "TotalItemized"), Dollars(14700));
    EXPECT_EQ(LoadedReturn::Int(form, "Itemized"), 1);
    EXPECT_EQ(LoadedReturn::Amount(form, "Deduction"), Dollars(14700));
    EXPECT_EQ(LoadedReturn::Amount(form, "Tax"), Dollars(6090));
    EXPECT_EQ(r.Federal().GetNamedAmount("RefundChangeIndicator"), Dollars(1910));

    // Smaller itemized deductions lose to the standard deduction unless the
    // user ticks Schedule A's box to itemize anyway.
    LoadedReturn::SetAmount(scheduleA, "MortgageInt", 0);
    LoadedReturn::SetAmount(scheduleA, "RealEstateTax", 0);
    EXPECT_EQ(LoadedReturn::Amount(form, "Deduction"), Dollars(6300));
    LoadedReturn::SetCheck(scheduleA, "ForceItemize", true);
    EXPECT_EQ(LoadedReturn::Amount(form, "Deduction"), Dollars(4200));
}

TEST_F(Federal1040Module, NonresidentScheduleATotalsItsGiftsAndTaxes)
{
    ICalcForm* schedule = LoadedReturn::AddCopy(r.Federal(), "USSCHANR");
    LoadedReturn::SetAmount(schedule, "StateLocalTax", Dollars(900));
    LoadedReturn::SetAmount(schedule, "CASHCON", Dollars(250) + 40);
    LoadedReturn::SetAmount(schedule, "NonCash", Dollars(100));
    // Cents are rounded away as the line is entered: 250.40 is 250.
    EXPECT_EQ(LoadedReturn::Amount(schedule, "TotalGifts"), Dollars(350));
    EXPECT_EQ(LoadedReturn::Amount(schedule, "TotalItemized"), Dollars(1250));
}

TEST_F(Federal1040Module, DocumentsFeedTheirLines)
{
    // A downloaded W-2 counts with its import figures until its wages are typed.
    ICalcForm* downloaded = LoadedReturn::AddCopy(r.Federal(), "USDW2");
    LoadedReturn::SetAmount(downloaded, "ImpWages", Dollars(10000));
    LoadedReturn::SetAmount(downloaded, "ImpWH", Dollars(900));
    EXPECT_EQ(LoadedReturn::Amount(form, "Wages"), Dollars(10000));
    EXPECT_EQ(LoadedReturn::Amount(form, "FedWH"), Dollars(900));
    LoadedReturn::SetAmount(downloaded, "Wages", Dollars(10500));
    EXPECT_EQ(LoadedReturn::Amount(form, "Wages"), Dollars(10500));

    // A W-2c under the W-2 corrects its wages.
    ICalcForm* correction = LoadedReturn::AddCopy(r.Federal(), "USDW2C", downloaded);
    LoadedReturn::SetAmount(correction, "CorrWages", Dollars(11000));
    EXPECT_EQ(LoadedReturn::Amount(form, "Wages"), Dollars(11000));

    // A state refund is income only when the user itemized that year.
    ICalcForm* refund = LoadedReturn::AddCopy(r.Federal(), "USD1099GSTREF");
    LoadedReturn::SetText(refund, "PAYERST", "CA");
    LoadedReturn::SetAmount(refund, "Refund", 31249);
    EXPECT_EQ(LoadedReturn::Amount(form, "StateRefund"), 0);
    LoadedReturn::SetCheck(refund, "PYItemized", true);
    EXPECT_EQ(LoadedReturn::Amount(refund, "TaxableRefund"), 31249);
    EXPECT_EQ(LoadedReturn::Amount(form, "StateRefund"), Dollars(312));

    // The other-income statement hangs under the 1040; its rows add up to the
    // return's other income.
    ICalcForm* statement = LoadedReturn::AddCopy(r.Federal(), "USWOTHINC", form);
    LoadedReturn::SetText(statement, "Description", "Jury duty pay", 0);
    LoadedReturn::SetAmount(statement, "Amount", Dollars(120), 0);
    LoadedReturn::SetAmount(statement, "Amount", 5050, 9);
    EXPECT_EQ(LoadedReturn::Amount(statement, "Total"), 17050);
    EXPECT_EQ(LoadedReturn::Amount(form, "OtherInc"), Dollars(171));
    // 11,000 + 312 + 171 = 11,483.
    EXPECT_EQ(LoadedReturn::Amount(form, "TotalInc"), Dollars(11483));

    // Deleting a copy takes its figures out at once.
    ASSERT_NE(r.Federal().DeleteFormCopy(refund, 0), 0);
    EXPECT_EQ(LoadedReturn::Amount(form, "TotalInc"), Dollars(11171));
}

TEST_F(Federal1040Module, NamedValuesTheProgramReadsAndWrites)
{
    IFormManager& fed = r.Federal();
    ICalcForm* info = LoadedReturn::Copy(fed, "USWTPINFO");
    LoadedReturn::SetText(info, "TaxpayerFName", "Dana");
    LoadedReturn::SetText(info, "TaxpayerMName", "Q");
    LoadedReturn::SetText(info, "TaxpayerLName", "Rivera");
    LoadedReturn::SetText(info, "TaxpayerSSN", "123-45-6789");
    LoadedReturn::SetText(LoadedReturn::Copy(fed, "USWPREPINFO"), "PrepEmail", "prep@example.com");

    char buffer[64] = {};
    for (const auto& [name, text] : std::vector<std::pair<const char*, const char*>>{
             {"TaxpayerFName", "Dana"}, {"TaxpayerMName", "Q"}, {"TaxpayerLName", "Rivera"},
             {"PrepContactEmail", "prep@example.com"}}) {
        ASSERT_NE(fed.GetNameValuePair(name), nullptr) << name;
        EXPECT_EQ(fed.GetFieldTextByName(buffer, sizeof buffer, name, 1), static_cast<std::int32_t>(std::strlen(text)))
            << name;
        EXPECT_STREQ(buffer, text) << name;
    }
    ASSERT_NE(fed.GetNameValuePair("TaxpayerSSN"), nullptr);
    fed.GetFieldTextByName(buffer, sizeof buffer, "TaxpayerSSN", 1);
    EXPECT_NE(std::string(buffer).find("6789"), std::string::npos) << buffer;

    // Free named values the program writes at row 1 (its setters) and reads.
    // ("Print1040SS" lives on Form 1040-SS and exists only with its copy.)
    for (const char* name : {"Modified", "HasRestartedQNA", "Overridden", "AutoAttachSetting", "CAUSERDELETESTREF",
                             "NYUSERDELETESTREF", "WYUSERDELETESTREF", "Print1040NR", "Print1040NREZ",
                             "Print1040EZ", "Print1040A"}) {
        EXPECT_NE(fed.GetNamedFieldAt(name, 1), nullptr) << name;
    }
    EXPECT_EQ(fed.GetNamedInt("AutoAttachSetting"), 1);
    ICalcField* restarted = fed.GetNamedFieldAt("HasRestartedQNA", 1);
    ASSERT_NE(restarted, nullptr);
    restarted->SetInt(1);
    restarted->SetFlags(CalcModule::FieldFlag::UserEntry, 1);
    restarted->Commit();
    EXPECT_EQ(fed.GetNamedInt("HasRestartedQNA"), 1);
    for (const char* name : {"CreateReturnDeviceID", "CreateReturnDeviceType", "AutoAttachState"})
        EXPECT_NE(fed.GetNameValuePair(name), nullptr) << name;

    // The state the return asks to attach: the home state, else the first W-2's.
    ICalcForm* w2 = AddW2(Dollars(1000), 0);
    LoadedReturn::SetText(w2, "St", "ny", 0);
    fed.GetFieldTextByName(buffer, sizeof buffer, "AutoAttachState", 1);
    EXPECT_STREQ(buffer, "NY");
    LoadedReturn::SetText(info, "State", "CA");
    fed.GetFieldTextByName(buffer, sizeof buffer, "AutoAttachState", 1);
    EXPECT_STREQ(buffer, "CA");

    // Form choices the program reads as named integers.
    ICalcForm* residency = LoadedReturn::AddCopy(fed, "USWRESIDENCY");
    LoadedReturn::SetCheck(residency, "F1040NR", true);
    EXPECT_EQ(fed.GetNamedInt("Print1040NR"), 1);
    EXPECT_EQ(fed.GetNamedInt("Print1040SS"), 0);
    LoadedReturn::SetCheck(LoadedReturn::AddCopy(fed, "USF1040SS"), "Print1040SS", true);
    EXPECT_EQ(fed.GetNamedInt("Print1040SS"), 1);
}

// The program writes the practice's preparer into free named values; the
// Preparer Information worksheet shows them until the user types his own.
TEST_F(Federal1040Module, ThePreparerWorksheetDefaultsToThePractice)
{
    IFormManager& fed = r.Federal();
    const auto setNamed = [&fed](const char* name, const char* text) {
        ICalcField* field = fed.GetNamedFieldAt(name, 1);
        ASSERT_NE(field, nullptr) << name;
        ASSERT_NE(field->SetText(text), 0) << name;
        field->SetFlags(CalcModule::FieldFlag::UserEntry, 1);
        EXPECT_NE(field->Commit(), 0);
    };
    setNamed("PrepSign", "Ann B. Preparer");
    setNamed("PrepPTIN", "P01234567");
    ICalcForm* sheet = LoadedReturn::Copy(fed, "USWPREPINFO");
    EXPECT_EQ(LoadedReturn::Text(sheet, "PrepName"), "Ann B. Preparer");
    EXPECT_EQ(LoadedReturn::Text(sheet, "PrepPTIN"), "P01234567");

    LoadedReturn::SetText(sheet, "PrepPTIN", "P07654321");
    setNamed("PrepSign", "Ann Preparer-Smith");
    setNamed("PrepPTIN", "P00000001");
    EXPECT_EQ(LoadedReturn::Text(sheet, "PrepName"), "Ann Preparer-Smith");
    EXPECT_EQ(LoadedReturn::Text(sheet, "PrepPTIN"), "P07654321") << "the user's entry stays";
}

TEST_F(Federal1040Module, FormsOtherPartsOfTheProgramAddress)
{
    IFormManager& fed = r.Federal();
    // Required forms exist from the start.
    for (const char* name : {"USF1040", "USWTPINFO", "USTopicList", "USWPREPINFO"})
        EXPECT_NE(LoadedReturn::Copy(fed, name), nullptr) << name;
    ICalcForm* topics = LoadedReturn::Copy(fed, "USTopicList");
    LoadedReturn::SetCheck(topics, "GuideMe", true);
    LoadedReturn::SetCheck(topics, "ShowTopics", false);
    EXPECT_EQ(LoadedReturn::Int(topics, "GuideMe"), 1);

    const std::vector<std::pair<const char*, std::vector<const char*>>> forms = {
        {"USDW2", {"EmpName", "EIN", "Wages", "FedWH", "St", "STWages", "STWH", "ImpWages", "ImpWH", "VerCode"}},
        {"USD1099INT", {"PayerName", "Interest", "WH", "TotExempt", "OFXImport", "St", "StID", "STWh"}},
        {"USD1099GSTREF", {"PAYERST", "Refund"}},
        {"USWDEPENDENTS", {"DepFName", "DepSSN"}},
        {"USSCHA", {"CASHCON"}},
        {"USWRESIDENCY", {"F1040NR"}},
        {"USF1040SS", {"Print1040SS"}},
        {"USWPrepMnNm", {"Notes"}},
        {"USWPREPBINV", {"InvNum"}},
        {"USWPREPBYFORM", {}},
        {"USWPREPCLTR", {}},
        {"USWPREPMASTERCBF", {}},
        {"USWPREPMASTERLET", {}},
        {"USWPREPMASTERINV", {}},
        {"USZCAMASTERCBF", {}},
        {"USF4868", {}},
        {"USW8283Wks", {"Name", "Address", "City", "St", "ForeignCountry", "Zip", "Description", "Dategave", "DateAcq",
                        "How", "Basis", "FMV", "Meth"}},
        {"USSCHANR", {"CASHCON", "NonCash"}},
        {"USWSCHAPRINT", {"CkDonationImport", "CkDonation"}},
    };
    for (const auto& [formName, fields] : forms) {
        const std::uint16_t id = fed.GetFormId(formName);
        ASSERT_NE(id, 0) << formName;
        for (const char* field : fields)
            EXPECT_NE(fed.GetFieldId(id, field, 0), 0) << formName << "." << field;
    }
    // W-2 state boxes have eight rows, as the W-2 download writes them.
    const std::uint16_t w2 = fed.GetFormId("USDW2");
    EXPECT_NE(fed.GetFieldId(w2, "St", 7), 0);
    EXPECT_EQ(fed.GetFieldId(w2, "St", 8), 0);
    // The W-2c only hangs under a W-2; the other-income statement under the 1040.
    EXPECT_NE(fed.IsLinkedOnlyForm(fed.GetFormId("USDW2C")), 0);
    EXPECT_NE(fed.IsChildFormOf(w2, fed.GetFormId("USDW2C")), 0);
    EXPECT_EQ(fed.IsChildForm(w2), 0);
}

TEST_F(Federal1040Module, PreparerWorksheetsTakeMasterDefaults)
{
    IFormManager& fed = r.Federal();
    ICalcForm* master = LoadedReturn::AddCopy(fed, "USWPREPMASTERCBF");
    LoadedReturn::SetAmount(master, "FeeReturn", Dollars(250));
    LoadedReturn::SetAmount(master, "Discount", Dollars(25));
    // A preparer's return always holds its billing worksheet.
    ICalcForm* billing = LoadedReturn::Copy(fed, "USWPREPBYFORM", 1);
    ASSERT_NE(billing, nullptr);
    EXPECT_EQ(LoadedReturn::Amount(billing, "FeeReturn"), Dollars(250));
    EXPECT_EQ(LoadedReturn::Amount(billing, "TotalFee"), Dollars(225));
    EXPECT_TRUE(LoadedReturn::HasFlag(billing, "FeeReturn", CalcModule::FieldFlag::DefaultCalc));

    // A typed fee stays when the master changes.
    LoadedReturn::SetAmount(billing, "FeeReturn", Dollars(300));
    LoadedReturn::SetAmount(master, "FeeReturn", Dollars(275));
    EXPECT_EQ(LoadedReturn::Amount(billing, "FeeReturn"), Dollars(300));
    EXPECT_EQ(LoadedReturn::Amount(billing, "TotalFee"), Dollars(275));

    // Handing the field back (entered flags cleared, as a master-form transfer
    // does) makes it follow the master again.
    ICalcField* fee = billing->GetField(fed.GetFieldId(billing->GetFormId(), "FeeReturn", 0));
    fee->SetFlags(CalcModule::FieldFlag::UserEntry, 0);
    fee->Commit();
    EXPECT_EQ(LoadedReturn::Amount(billing, "FeeReturn"), Dollars(275));
}

TEST_F(Federal1040Module, SavedReturnComesBackWithTheSameResult)
{
    IFormManager& fed = r.Federal();
    ICalcForm* w2 = AddW2(Dollars(48000), Dollars(5200));
    LoadedReturn::SetAmount(LoadedReturn::AddCopy(fed, "USDW2C", w2), "CorrWages", Dollars(47000));
    ICalcForm* statement = LoadedReturn::AddCopy(fed, "USWOTHINC", form);
    LoadedReturn::SetAmount(statement, "Amount", Dollars(800), 3);
    ICalcForm* dependent = LoadedReturn::AddCopy(fed, "USWDEPENDENTS");
    LoadedReturn::SetText(dependent, "DepFName", "Robin");
    LoadedReturn::SetText(dependent, "DepSSN", "DIED");
    const std::int64_t before = fed.GetNamedAmount("RefundChangeIndicator");
    const std::int64_t taxableBefore = LoadedReturn::Amount(form, "TaxableInc");
    // 47,000 + 800 = 47,800 - 6,300 - 2 x 4,050 = 33,400 taxable.
    ASSERT_EQ(taxableBefore, Dollars(33400));

    // Save every copy as the host does (form by form, copy by copy), empty
    // the module, and load the blobs into new copies in the same order.
    struct Saved {
        std::uint16_t formId;
        std::vector<unsigned char> data;
    };
    std::vector<Saved> saved;
    for (std::uint16_t id = 1; id <= fed.GetFormCount(); ++id) {
        for (int i = 1; i <= fed.GetCopyCount(id); ++i) {
            ICalcForm* copy = fed.GetFormCopyAt(id, i);
            std::vector<unsigned char> data(copy->GetDataSize());
            ASSERT_NE(copy->SaveData(data), 0);
            saved.push_back({id, std::move(data)});
        }
    }
    fed.Reset();
    EXPECT_EQ(fed.GetCopyCount(fed.GetFormId("USDW2")), 0);
    for (const Saved& s : saved) {
        ICalcForm* copy = fed.AddFormCopy(s.formId, CalcModule::AddCopyMode::ForData, nullptr);
        ASSERT_NE(copy, nullptr);
        ASSERT_NE(copy->LoadData(s.data), 0);
    }
    fed.RecalculateAll();

    form = LoadedReturn::Copy(fed, "USF1040");
    EXPECT_EQ(LoadedReturn::Amount(form, "TaxableInc"), taxableBefore);
    EXPECT_EQ(fed.GetNamedAmount("RefundChangeIndicator"), before);
    EXPECT_EQ(LoadedReturn::Text(LoadedReturn::Copy(fed, "USWDEPENDENTS"), "DepSSN"), "DIED");
    ICalcForm* w2Again = LoadedReturn::Copy(fed, "USDW2");
    EXPECT_EQ(fed.GetChildCopiesOf(w2Again, fed.GetFormId("USDW2C")), 1);
}

TEST_F(Federal1040Module, SavedW2WithAnExtremeWageIsRefusedAndTheLinesStayExact)
{
    IFormManager& fed = r.Federal();
    const std::uint16_t w2Id = fed.GetFormId("USDW2");
    const std::uint16_t wagesId = fed.GetFieldId(w2Id, "Wages", 0);
    ICalcForm* w2 = AddW2(Dollars(5), 0);
    std::vector<unsigned char> blob(w2->GetDataSize());
    ASSERT_NE(w2->SaveData(blob), 0);

    struct SavedWage {
        const char* name;
        std::int64_t savedWages;
        bool loads;
        std::int64_t line7;
    };
    // A second W-2 of $1,000.00 is entered beside the saved one. The engine's
    // amount limit is 99,999,999,999.99 dollars either way.
    const SavedWage cases[] = {
        // 99,999,999,999.99 + 1,000.00 is beyond the limit: the line holds the limit.
        {"at the limit", 9999999999999, true, 9999999999999},
        // -99,999,999,999.99 + 1,000.00 = -99,999,998,999.99, whole dollars -99,999,999,000.
        {"at the negative limit", -9999999999999, true, -9999999900000},
        {"a cent over the limit", 10000000000000, false, Dollars(1000)},
        {"a cent under the negative limit", -10000000000000, false, Dollars(1000)},
        {"highest amount", std::numeric_limits<std::int64_t>::max(), false, Dollars(1000)},
        {"lowest amount", std::numeric_limits<std::int64_t>::min(), false, Dollars(1000)},
    };
    for (const SavedWage& c : cases) {
        SCOPED_TRACE(c.name);
        LoadedReturn opened("1040");
        ASSERT_TRUE(opened.Loaded()) << opened.Error();
        IFormManager& other = opened.Federal();
        LoadedReturn::SetText(LoadedReturn::Copy(other, "USWTPINFO"), "FilingStatus", "1");
        Engine::SavedCopy saved;
        ASSERT_TRUE(Engine::SavedLayout::ReadCopy(blob, saved));
        for (Engine::SavedField& field : saved.fields)
            if (field.id == wagesId)
                field.number = c.savedWages;
        ICalcForm* loaded = other.AddFormCopy(w2Id, CalcModule::AddCopyMode::ForData, nullptr);
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(c.loads ? 1 : 0, loaded->LoadData(Engine::SavedLayout::WriteCopy(saved)));
        LoadedReturn::SetAmount(LoadedReturn::AddCopy(other, "USDW2"), "Wages", Dollars(1000));
        other.RecalculateAll();
        ICalcForm* return1040 = LoadedReturn::Copy(other, "USF1040");
        ASSERT_NE(return1040, nullptr);
        EXPECT_EQ(LoadedReturn::Amount(return1040, "Wages"), c.line7);
        EXPECT_EQ(LoadedReturn::Amount(return1040, "TotalInc"), c.line7);
    }
}

}  // namespace
