// Interest and dividends of 2016 on Form 1040, Schedule B and the Qualified
// Dividends and Capital Gain Tax Worksheet. Every figure below is worked by
// hand from the 2016 Form 1040 and Schedule B instructions (Tax Table rows of
// $50, the worksheet's 0/15/20 per cent thresholds), not read back from the
// module.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "tests/taxmodules/rules/LoadedReturn.h"

namespace {

using TaxModulesTest::LoadedReturn;

constexpr std::int64_t Dollars(std::int64_t dollars) { return dollars * 100; }

struct Dividend {
    std::int64_t ordinary;
    std::int64_t qualified;
    std::int64_t capitalGain;
    std::int64_t withheld;
};

struct TaxCase {
    const char* name;
    std::int64_t wages;
    std::int64_t withheld;
    std::int64_t interest;
    std::vector<Dividend> dividends;
    std::int64_t longTermSale;  // a box D sale's gain, 0 for none
    // Expected lines.
    std::int64_t line9a;
    std::int64_t line9b;
    std::int64_t line13;
    std::int64_t taxable;
    std::int64_t worksheet7;  // 0 when the worksheet is not used
    std::int64_t tax;
    std::int64_t refundOrOwe;
    bool scheduleB;
};
void PrintTo(const TaxCase& row, std::ostream* os) { *os << row.name; }

const TaxCase kTaxCases[] = {
    // Single. AGI 50,000 + 1,000 + 2,000 + 400 = 53,400; taxable 53,400 -
    // 6,300 - 4,050 = 43,050. Worksheet: line 2 1,500, line 3 400 (Schedule
    // D line 13 only), line 6 1,900, line 7 41,150, line 11 0 (line 7 fills
    // the 0% band of 37,650), line 19 1,900 x 15% = 285; tax on 41,150 (row
    // 41,150-41,200: 5,183.75 + 25% x 3,525 = 6,065.00) = 6,065; 285 + 6,065 =
    // 6,350, less than the tax on 43,050 (6,540). Withheld 6,000 + 100:
    // owes 250. Dividends above $1,500: Schedule B is filed.
    {"QualifiedAndCapitalGainDistributions", Dollars(50000), Dollars(6000), Dollars(1000),
     {{Dollars(2000), Dollars(1500), Dollars(400), Dollars(100)}}, 0, Dollars(2000), Dollars(1500), Dollars(400),
     Dollars(43050), Dollars(41150), Dollars(6350), -Dollars(250), true},
    // Ordinary dividends only, no worksheet: 30,000 + 1,200 - 10,350 =
    // 20,850; row 20,850-20,900: 927.50 + 15% x 11,600 = 2,667.50 -> 2,668.
    // $1,200 needs no Schedule B.
    {"OrdinaryOnly", Dollars(30000), Dollars(3000), 0, {{Dollars(1200), 0, 0, 0}}, 0, Dollars(1200), 0, 0,
     Dollars(20850), 0, Dollars(2668), Dollars(332), false},
    // Qualified dividends with a long-term sale of 5,000: AGI 68,000,
    // taxable 57,650; line 6 2,000 + 5,000 = 7,000, line 7 50,650; tax on
    // 50,650 (5,183.75 + 25% x 13,025 = 8,440.00) + 15% x 7,000 = 9,490,
    // below the tax on 57,650 (10,190).
    {"QualifiedWithASale", Dollars(60000), Dollars(9490), 0, {{Dollars(3000), Dollars(2000), 0, 0}}, Dollars(5000),
     Dollars(3000), Dollars(2000), Dollars(5000), Dollars(57650), Dollars(50650), Dollars(9490), 0, true},
    // Qualified dividends in the 0% band: AGI 25,000, taxable 14,650; line 7
    // 9,650 (tax 987.50 -> 988), the 5,000 of dividends at 0%: 988, against
    // 1,738 on 14,650 by the table.
    {"QualifiedAtZeroPercent", Dollars(20000), Dollars(1000), 0, {{Dollars(5000), Dollars(5000), 0, 0}}, 0,
     Dollars(5000), Dollars(5000), 0, Dollars(14650), Dollars(9650), Dollars(988), Dollars(12), true},
    // Two statements add up on lines 9a and 9b and on the withholding: AGI
    // 31,600, taxable 21,250, line 7 20,450 (row 20,450-20,500: 927.50 + 15%
    // x 11,200 = 2,607.50 -> 2,608) and the 800 of qualified dividends at 0%;
    // withheld 3,000 + 50 + 25 = 3,075: refund 467.
    {"TwoStatements", Dollars(30000), Dollars(3000), 0,
     {{Dollars(700), Dollars(300), 0, Dollars(50)}, {Dollars(900), Dollars(500), 0, Dollars(25)}}, 0, Dollars(1600),
     Dollars(800), 0, Dollars(21250), Dollars(20450), Dollars(2608), Dollars(467), true},
};

class DividendCases : public ::testing::TestWithParam<TaxCase> {};

TEST_P(DividendCases, ReachLinesNineAndTheTax)
{
    const TaxCase& c = GetParam();
    LoadedReturn r("1040");
    ASSERT_TRUE(r.Loaded()) << r.Error();
    IFormManager& fed = r.Federal();
    LoadedReturn::SetText(LoadedReturn::Copy(fed, "USWTPINFO"), "FilingStatus", "1");
    ICalcForm* w2 = LoadedReturn::AddCopy(fed, "USDW2");
    LoadedReturn::SetAmount(w2, "Wages", c.wages);
    LoadedReturn::SetAmount(w2, "FedWH", c.withheld);
    if (c.interest != 0)
        LoadedReturn::SetAmount(LoadedReturn::AddCopy(fed, "USD1099INT"), "Interest", c.interest);
    for (const Dividend& d : c.dividends) {
        ICalcForm* statement = LoadedReturn::AddCopy(fed, "USD1099DIV");
        LoadedReturn::SetText(statement, "PayerName", "Fund");
        LoadedReturn::SetAmount(statement, "OrdDiv", d.ordinary);
        LoadedReturn::SetAmount(statement, "QualDivs", d.qualified);
        LoadedReturn::SetAmount(statement, "CapGain", d.capitalGain);
        LoadedReturn::SetAmount(statement, "WH", d.withheld);
    }
    if (c.longTermSale != 0) {
        ICalcForm* sale = LoadedReturn::AddCopy(fed, "USDCapGain");
        LoadedReturn::SetText(sale, "CHECKBOX", "D");
        LoadedReturn::SetAmount(sale, "SALES", c.longTermSale + Dollars(1000));
        LoadedReturn::SetAmount(sale, "BASIS", Dollars(1000));
    }
    ICalcForm* form = LoadedReturn::Copy(fed, "USF1040");
    EXPECT_EQ(LoadedReturn::Amount(form, "OrdDividends"), c.line9a);
    EXPECT_EQ(LoadedReturn::Amount(form, "QualDividends"), c.line9b);
    EXPECT_EQ(LoadedReturn::Amount(form, "CapitalGain"), c.line13);
    EXPECT_EQ(LoadedReturn::Amount(form, "TaxableInc"), c.taxable);
    EXPECT_EQ(LoadedReturn::Amount(form, "Tax"), c.tax);
    EXPECT_EQ(fed.GetNamedAmount("RefundOwe"), c.refundOrOwe);
    ICalcForm* worksheet = LoadedReturn::Copy(fed, "USWQDCGT");
    const bool used = worksheet != nullptr && LoadedReturn::Int(worksheet, "Required") != 0;
    EXPECT_EQ(used, c.worksheet7 != 0);
    if (used) {
        EXPECT_EQ(LoadedReturn::Amount(worksheet, "Line7"), c.worksheet7);
        EXPECT_EQ(LoadedReturn::Amount(worksheet, "Line27"), c.tax);
    }
    ICalcForm* scheduleB = LoadedReturn::Copy(fed, "USSCHB");
    ASSERT_NE(scheduleB, nullptr);
    EXPECT_EQ(LoadedReturn::Int(scheduleB, "Required") != 0, c.scheduleB);
    EXPECT_EQ(LoadedReturn::Amount(scheduleB, "TotalDividends"), c.line9a);
    EXPECT_EQ(LoadedReturn::Text(scheduleB, "DivPayer"), "Fund");
}

INSTANTIATE_TEST_SUITE_P(Dividends2016, DividendCases, ::testing::ValuesIn(kTaxCases),
                         [](const ::testing::TestParamInfo<TaxCase>& row) { return std::string(row.param.name); });

// Schedule B: what reaches line 8a, and when the schedule is required (more
// than $1,500 of taxable interest or of ordinary dividends, or a foreign
// account or trust).
struct ScheduleBCase {
    const char* name;
    std::int64_t interest;       // a Form 1099-INT, box 1
    std::int64_t bondPremium;    // its box 11
    std::int64_t typedInterest;  // Schedule B line 1, a payer without a 1099
    std::int64_t excludable;     // Schedule B line 3
    std::int64_t dividends;
    bool foreignAccount;
    std::int64_t line8a;
    bool required;
};
void PrintTo(const ScheduleBCase& row, std::ostream* os) { *os << row.name; }

const ScheduleBCase kScheduleB[] = {
    {"InterestAtThreshold", Dollars(1500), 0, 0, 0, 0, false, Dollars(1500), false},
    {"InterestAboveThreshold", Dollars(1501), 0, 0, 0, 0, false, Dollars(1501), true},
    {"DividendsAtThreshold", 0, 0, 0, 0, Dollars(1500), false, 0, false},
    {"DividendsAboveThreshold", 0, 0, 0, 0, Dollars(1501), false, 0, true},
    // 900 from the 1099-INT and 700 typed for a payer without one.
    {"TypedInterestCounts", Dollars(900), 0, Dollars(700), 0, 0, false, Dollars(1600), true},
    {"ForeignAccount", Dollars(10), 0, 0, 0, 0, true, Dollars(10), true},
    // Box 11 bond premium lowers the payer's interest: 2,000 - 300.
    {"BondPremium", Dollars(2000), Dollars(300), 0, 0, 0, false, Dollars(1700), true},
    // Line 3 (Form 8815) comes off line 2: 1,000 - 200.
    {"ExcludableSavingsBondInterest", Dollars(1000), 0, 0, Dollars(200), 0, false, Dollars(800), false},
};

class ScheduleBCases : public ::testing::TestWithParam<ScheduleBCase> {};

TEST_P(ScheduleBCases, FillsLineEightAAndSaysWhenRequired)
{
    const ScheduleBCase& c = GetParam();
    LoadedReturn r("1040");
    ASSERT_TRUE(r.Loaded()) << r.Error();
    IFormManager& fed = r.Federal();
    if (c.interest != 0) {
        ICalcForm* statement = LoadedReturn::AddCopy(fed, "USD1099INT");
        LoadedReturn::SetText(statement, "PayerName", "Bank");
        LoadedReturn::SetAmount(statement, "Interest", c.interest);
        LoadedReturn::SetAmount(statement, "ABP", c.bondPremium);
    }
    if (c.dividends != 0)
        LoadedReturn::SetAmount(LoadedReturn::AddCopy(fed, "USD1099DIV"), "OrdDiv", c.dividends);
    ICalcForm* scheduleB = LoadedReturn::Copy(fed, "USSCHB");
    if (scheduleB == nullptr)
        scheduleB = LoadedReturn::AddCopy(fed, "USSCHB");
    if (c.typedInterest != 0) {
        LoadedReturn::SetText(scheduleB, "OtherPayer", "Seller-financed mortgage");
        LoadedReturn::SetAmount(scheduleB, "OtherInterest", c.typedInterest);
    }
    if (c.excludable != 0)
        LoadedReturn::SetAmount(scheduleB, "ExcludableInt", c.excludable);
    if (c.foreignAccount)
        LoadedReturn::SetCheck(scheduleB, "ForeignAcctYes", true);
    ICalcForm* form = LoadedReturn::Copy(fed, "USF1040");
    EXPECT_EQ(LoadedReturn::Amount(form, "TaxInt"), c.line8a);
    EXPECT_EQ(LoadedReturn::Amount(scheduleB, "TaxableInterest"), c.line8a);
    EXPECT_EQ(LoadedReturn::Int(scheduleB, "Required") != 0, c.required);
}

INSTANTIATE_TEST_SUITE_P(ScheduleB2016, ScheduleBCases, ::testing::ValuesIn(kScheduleB),
                         [](const ::testing::TestParamInfo<ScheduleBCase>& row) { return std::string(row.param.name); });

class InvestmentStatements : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(r.Loaded()) << r.Error();
        LoadedReturn::SetText(LoadedReturn::Copy(r.Federal(), "USWTPINFO"), "FilingStatus", "1");
        form = LoadedReturn::Copy(r.Federal(), "USF1040");
    }
    LoadedReturn r{"1040"};
    ICalcForm* form = nullptr;
};

// A Form 1099-OID: the discount less the acquisition premium, the periodic
// interest and the Treasury discount are interest (800 - 100 + 50 + 25);
// its penalty is line 30. Tax-exempt interest and exempt-interest
// dividends are line 8b (500 + 300).
TEST_F(InvestmentStatements, OriginalIssueDiscountAndTaxExemptInterest)
{
    ICalcForm* oid = LoadedReturn::AddCopy(r.Federal(), "USD1099OID");
    LoadedReturn::SetAmount(oid, "OIDInc", Dollars(800));
    LoadedReturn::SetAmount(oid, "AcqPrem", Dollars(100));
    LoadedReturn::SetAmount(oid, "Interest", Dollars(50));
    LoadedReturn::SetAmount(oid, "USInt", Dollars(25));
    LoadedReturn::SetAmount(oid, "EarlyPen", Dollars(15));
    LoadedReturn::SetAmount(oid, "WH", Dollars(40));
    LoadedReturn::SetAmount(LoadedReturn::AddCopy(r.Federal(), "USD1099INT"), "TotExempt", Dollars(500));
    LoadedReturn::SetAmount(LoadedReturn::AddCopy(r.Federal(), "USD1099DIV"), "ExIntDiv", Dollars(300));
    EXPECT_EQ(LoadedReturn::Amount(form, "TaxInt"), Dollars(775));
    EXPECT_EQ(LoadedReturn::Amount(form, "TaxExInt"), Dollars(800));
    EXPECT_EQ(LoadedReturn::Amount(form, "EarlyWithdrawal"), Dollars(15));
    EXPECT_EQ(LoadedReturn::Amount(form, "FedWH"), Dollars(40));
}

// Foreign tax paid on the dividends: up to $300 it is the credit of line 48;
// above it the credit is the tax's share of that income. Wages 60,000 and
// 1,000 of ordinary dividends: taxable 50,650, tax 8,440 (Tax Table);
// 8,440 x 1,000 / 50,650 = 166.63 -> 167.
TEST_F(InvestmentStatements, ForeignTaxCredit)
{
    LoadedReturn::SetAmount(LoadedReturn::AddCopy(r.Federal(), "USDW2"), "Wages", Dollars(60000));
    ICalcForm* statement = LoadedReturn::AddCopy(r.Federal(), "USD1099DIV");
    LoadedReturn::SetAmount(statement, "OrdDiv", Dollars(1000));
    LoadedReturn::SetAmount(statement, "ForTax", Dollars(250));
    EXPECT_EQ(LoadedReturn::Amount(form, "Tax"), Dollars(8440));
    EXPECT_EQ(LoadedReturn::Amount(form, "ForeignTaxCredit"), Dollars(250));
    EXPECT_EQ(LoadedReturn::Amount(form, "TotalTax"), Dollars(8190));
    LoadedReturn::SetAmount(statement, "ForTax", Dollars(400));
    EXPECT_EQ(LoadedReturn::Amount(form, "ForeignTaxCredit"), Dollars(167));
}

}  // namespace
