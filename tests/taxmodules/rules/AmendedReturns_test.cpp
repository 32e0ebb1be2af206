// The amended returns of the stand-in modules: column C starts from the
// return's own figures and a typed correct amount stands, column B is the
// net change C - A, and the refund or amount owed weighs column C's tax
// against the payments less what the original return already settled.
#include <cstdint>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "tests/taxmodules/rules/LoadedReturn.h"

namespace {

using TaxModulesTest::LoadedReturn;

constexpr std::int64_t Dollars(std::int64_t dollars) { return dollars * 100; }

TEST(AmendedReturns, Form1040XCorrectColumnIsTheReturnAndTheChangeFollows)
{
    LoadedReturn r("1040");
    ASSERT_TRUE(r.Loaded()) << r.Error();
    IFormManager& fed = r.Federal();
    LoadedReturn::SetText(LoadedReturn::Copy(fed, "USWTPINFO"), "FilingStatus", "1");
    ICalcForm* w2 = LoadedReturn::AddCopy(fed, "USDW2");
    LoadedReturn::SetAmount(w2, "Wages", Dollars(50000));
    LoadedReturn::SetAmount(w2, "FedWH", Dollars(6000));
    ICalcForm* amended = LoadedReturn::AddCopy(fed, "USF1040X");
    ASSERT_NE(amended, nullptr);
    ICalcForm* form = LoadedReturn::Copy(fed, "USF1040");

    // The original return left out 2,000 of wages: AGI 48,000, taxable
    // 48,000 - 6,300 - 4,050 = 37,650; its tax was 5,190 and it refunded 810.
    LoadedReturn::SetAmount(amended, "AGIA", Dollars(48000));
    LoadedReturn::SetAmount(amended, "DeductionA", Dollars(6300));
    LoadedReturn::SetAmount(amended, "ExemptionsA", Dollars(4050));
    LoadedReturn::SetAmount(amended, "TaxableIncA", Dollars(37650));
    LoadedReturn::SetAmount(amended, "TotalTaxA", Dollars(5190));
    LoadedReturn::SetAmount(amended, "PaymentsA", Dollars(6000));
    LoadedReturn::SetAmount(amended, "OverpaidOriginal", Dollars(810));

    EXPECT_EQ(LoadedReturn::Amount(amended, "AGIC"), Dollars(50000));
    EXPECT_EQ(LoadedReturn::Amount(amended, "AGIB"), Dollars(2000));
    EXPECT_EQ(LoadedReturn::Amount(amended, "DeductionC"), Dollars(6300));
    EXPECT_EQ(LoadedReturn::Amount(amended, "DeductionB"), 0);
    EXPECT_EQ(LoadedReturn::Amount(amended, "ExemptionsC"), Dollars(4050));
    EXPECT_EQ(LoadedReturn::Amount(amended, "TaxableIncC"), Dollars(39650));
    EXPECT_EQ(LoadedReturn::Amount(amended, "TaxableIncB"), Dollars(2000));
    const std::int64_t tax = LoadedReturn::Amount(form, "TotalTax");
    ASSERT_GT(tax, Dollars(5190));
    EXPECT_EQ(LoadedReturn::Amount(amended, "TotalTaxC"), tax);
    EXPECT_EQ(LoadedReturn::Amount(amended, "TotalTaxB"), tax - Dollars(5190));
    EXPECT_EQ(LoadedReturn::Amount(amended, "PaymentsC"), Dollars(6000));
    EXPECT_EQ(LoadedReturn::Amount(amended, "PaymentsB"), 0);
    // 6,000 paid less the 810 already refunded leaves 5,190 against the new tax.
    EXPECT_EQ(LoadedReturn::Amount(amended, "NetPayments"), Dollars(5190));
    EXPECT_EQ(LoadedReturn::Amount(amended, "AmountOwed"), tax - Dollars(5190));
    EXPECT_EQ(LoadedReturn::Amount(amended, "Refund"), 0);

    // A correct amount typed over column C stands through recalculation.
    LoadedReturn::SetAmount(amended, "AGIC", Dollars(49000));
    LoadedReturn::SetAmount(w2, "Wages", Dollars(51000));
    EXPECT_EQ(LoadedReturn::Amount(amended, "AGIC"), Dollars(49000));
    EXPECT_EQ(LoadedReturn::Amount(amended, "AGIB"), Dollars(1000));
    // Lines left to the return follow it.
    EXPECT_EQ(LoadedReturn::Amount(amended, "TaxableIncC"), Dollars(40650));

    LoadedReturn::SetText(amended, "Explanation", "Wages of a second W-2 were left out.");
    EXPECT_EQ(LoadedReturn::Text(amended, "Explanation"), "Wages of a second W-2 were left out.");
}

// The balance lines of Form 1120X, column C typed over the return's figures.
struct BalanceCase {
    const char* name;
    std::int64_t tax;
    std::int64_t payments;
    std::int64_t paidOriginal;
    std::int64_t overpaidOriginal;
    std::int64_t netPayments;
    std::int64_t owed;
    std::int64_t overpayment;
};
void PrintTo(const BalanceCase& row, std::ostream* os) { *os << row.name; }

class AmendedBalance : public ::testing::TestWithParam<BalanceCase> {};

TEST_P(AmendedBalance, OwedOrOverpaidAfterTheOriginalReturn)
{
    const BalanceCase& c = GetParam();
    LoadedReturn r("1120");
    ASSERT_TRUE(r.Loaded()) << r.Error();
    ICalcForm* amended = LoadedReturn::AddCopy(r.Federal(), "USF1120X");
    ASSERT_NE(amended, nullptr);
    LoadedReturn::SetAmount(amended, "TotalTaxC", Dollars(c.tax));
    LoadedReturn::SetAmount(amended, "PaymentsC", Dollars(c.payments));
    LoadedReturn::SetAmount(amended, "PaidOriginal", Dollars(c.paidOriginal));
    LoadedReturn::SetAmount(amended, "OverpaidOriginal", Dollars(c.overpaidOriginal));
    EXPECT_EQ(LoadedReturn::Amount(amended, "NetPayments"), Dollars(c.netPayments));
    EXPECT_EQ(LoadedReturn::Amount(amended, "AmountOwed"), Dollars(c.owed));
    EXPECT_EQ(LoadedReturn::Amount(amended, "Overpayment"), Dollars(c.overpayment));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AmendedBalance,
    ::testing::Values(BalanceCase{"MoreTaxOwed", 22250, 20000, 0, 0, 20000, 2250, 0},
                      BalanceCase{"LessTaxOverpaid", 7500, 25000, 0, 2750, 22250, 0, 14750},
                      BalanceCase{"PaidWithTheOriginalCounts", 10000, 5000, 5000, 0, 10000, 0, 0},
                      // The original refund exceeds the payments: it is paid back.
                      BalanceCase{"RefundedMoreThanPaid", 0, 1000, 0, 3000, -2000, 2000, 0}),
    [](const ::testing::TestParamInfo<BalanceCase>& param) { return std::string(param.param.name); });

TEST(AmendedReturns, Form1120XStartsFromTheCorporationsFigures)
{
    LoadedReturn r("1120");
    ASSERT_TRUE(r.Loaded()) << r.Error();
    IFormManager& fed = r.Federal();
    ICalcForm* form = LoadedReturn::Copy(fed, "USF1120");
    LoadedReturn::SetAmount(form, "GrossReceipts", Dollars(400000));
    LoadedReturn::SetAmount(form, "COGS", Dollars(150000));
    LoadedReturn::SetAmount(form, "Salaries", Dollars(120000));
    LoadedReturn::SetAmount(form, "OtherDed", Dollars(30000));
    LoadedReturn::SetAmount(form, "Payments", Dollars(25000));
    ICalcForm* amended = LoadedReturn::AddCopy(fed, "USF1120X");
    // Originally 90,000 taxable and 18,850 tax; now 100,000 and 22,250.
    LoadedReturn::SetAmount(amended, "TaxableIncA", Dollars(90000));
    LoadedReturn::SetAmount(amended, "TotalTaxA", Dollars(18850));
    LoadedReturn::SetAmount(amended, "OverpaidOriginal", Dollars(6150));
    EXPECT_EQ(LoadedReturn::Amount(amended, "TotalIncC"), Dollars(250000));
    EXPECT_EQ(LoadedReturn::Amount(amended, "TotalDedC"), Dollars(150000));
    EXPECT_EQ(LoadedReturn::Amount(amended, "TaxableIncC"), Dollars(100000));
    EXPECT_EQ(LoadedReturn::Amount(amended, "TaxableIncB"), Dollars(10000));
    EXPECT_EQ(LoadedReturn::Amount(amended, "TotalTaxC"), Dollars(22250));
    EXPECT_EQ(LoadedReturn::Amount(amended, "TotalTaxB"), Dollars(3400));
    EXPECT_EQ(LoadedReturn::Amount(amended, "PaymentsC"), Dollars(25000));
    // Column A left blank: the change is the whole correct amount.
    EXPECT_EQ(LoadedReturn::Amount(amended, "TotalIncB"), Dollars(250000));
    // 25,000 - 6,150 refunded = 18,850 against 22,250: 3,400 owed.
    EXPECT_EQ(LoadedReturn::Amount(amended, "AmountOwed"), Dollars(3400));
    EXPECT_EQ(LoadedReturn::Amount(amended, "Overpayment"), 0);
}

TEST(AmendedReturns, Form1120SXTakesTheIncomeAndTypedTaxes)
{
    LoadedReturn r("1120S");
    ASSERT_TRUE(r.Loaded()) << r.Error();
    IFormManager& fed = r.Federal();
    ICalcForm* form = LoadedReturn::Copy(fed, "USF1120S");
    LoadedReturn::SetAmount(form, "GrossReceipts", Dollars(200000));
    LoadedReturn::SetAmount(form, "Salaries", Dollars(50000));
    ICalcForm* amended = LoadedReturn::AddCopy(fed, "USF1120SX");
    ASSERT_NE(amended, nullptr);
    LoadedReturn::SetAmount(amended, "OrdIncomeA", Dollars(140000));
    EXPECT_EQ(LoadedReturn::Amount(amended, "OrdIncomeC"), Dollars(150000));
    EXPECT_EQ(LoadedReturn::Amount(amended, "OrdIncomeB"), Dollars(10000));
    // The S corporation's taxes are not figured by the return: nothing until typed.
    EXPECT_EQ(LoadedReturn::Amount(amended, "TotalTaxC"), 0);
    LoadedReturn::SetAmount(amended, "TotalTaxC", Dollars(1000));
    LoadedReturn::SetAmount(amended, "PaymentsC", Dollars(400));
    EXPECT_EQ(LoadedReturn::Amount(amended, "TotalTaxB"), Dollars(1000));
    EXPECT_EQ(LoadedReturn::Amount(amended, "AmountOwed"), Dollars(600));
}

TEST(AmendedReturns, Form1065XCarriesThePartnersTotals)
{
    LoadedReturn r("1065");
    ASSERT_TRUE(r.Loaded()) << r.Error();
    IFormManager& fed = r.Federal();
    ICalcForm* form = LoadedReturn::Copy(fed, "USF1065");
    LoadedReturn::SetAmount(form, "GrossReceipts", Dollars(300000));
    LoadedReturn::SetAmount(form, "COGS", Dollars(100000));
    ICalcForm* partner = LoadedReturn::AddCopy(fed, "USSCHK1");
    LoadedReturn::SetReal(partner, "StockOwnership", 100.0);
    LoadedReturn::SetAmount(partner, "Guaranteed", Dollars(20000));
    ICalcForm* amended = LoadedReturn::AddCopy(fed, "USF1065X");
    ASSERT_NE(amended, nullptr);
    LoadedReturn::SetAmount(amended, "OrdIncomeA", Dollars(170000));
    LoadedReturn::SetAmount(amended, "GuaranteedA", Dollars(30000));
    LoadedReturn::SetAmount(amended, "NetIncomeA", Dollars(200000));
    // Gross profit 200,000 less 20,000 guaranteed = 180,000 ordinary income;
    // the partners share 180,000 + 20,000.
    EXPECT_EQ(LoadedReturn::Amount(amended, "OrdIncomeC"), Dollars(180000));
    EXPECT_EQ(LoadedReturn::Amount(amended, "OrdIncomeB"), Dollars(10000));
    EXPECT_EQ(LoadedReturn::Amount(amended, "GuaranteedC"), Dollars(20000));
    EXPECT_EQ(LoadedReturn::Amount(amended, "GuaranteedB"), -Dollars(10000));
    EXPECT_EQ(LoadedReturn::Amount(amended, "NetIncomeC"), Dollars(200000));
    EXPECT_EQ(LoadedReturn::Amount(amended, "NetIncomeB"), 0);
}

TEST(AmendedReturns, AmendedForm990ChangesTheTotals)
{
    LoadedReturn r("990");
    ASSERT_TRUE(r.Loaded()) << r.Error();
    IFormManager& fed = r.Federal();
    ICalcForm* form = LoadedReturn::Copy(fed, "USF990");
    LoadedReturn::SetAmount(form, "Contributions", Dollars(100000));
    LoadedReturn::SetAmount(form, "Salaries", Dollars(60000));
    LoadedReturn::SetAmount(form, "TotalAssets", Dollars(50000));
    LoadedReturn::SetAmount(form, "TotalLiabilities", Dollars(20000));
    ICalcForm* amended = LoadedReturn::AddCopy(fed, "USF990X");
    ASSERT_NE(amended, nullptr);
    LoadedReturn::SetAmount(amended, "TotalRevenueA", Dollars(90000));
    LoadedReturn::SetAmount(amended, "TotalExpensesA", Dollars(60000));
    LoadedReturn::SetAmount(amended, "NetAssetsA", Dollars(35000));
    EXPECT_EQ(LoadedReturn::Amount(amended, "TotalRevenueB"), Dollars(10000));
    EXPECT_EQ(LoadedReturn::Amount(amended, "TotalExpensesB"), 0);
    EXPECT_EQ(LoadedReturn::Amount(amended, "RevenueLessExpensesC"), Dollars(40000));
    EXPECT_EQ(LoadedReturn::Amount(amended, "NetAssetsC"), Dollars(30000));
    EXPECT_EQ(LoadedReturn::Amount(amended, "NetAssetsB"), -Dollars(5000));
}

TEST(AmendedReturns, AmendedForm1041ShowsTheChangeOnlyWhenMarkedAmended)
{
    LoadedReturn r("1041");
    ASSERT_TRUE(r.Loaded()) << r.Error();
    IFormManager& fed = r.Federal();
    LoadedReturn::SetText(LoadedReturn::Copy(fed, "USWBASICINFO"), "EntityType", "3");
    ICalcForm* form = LoadedReturn::Copy(fed, "USF1041");
    LoadedReturn::SetAmount(form, "InterestInc", Dollars(20000));
    LoadedReturn::SetAmount(form, "Dividends", Dollars(5000));
    LoadedReturn::SetAmount(form, "FiduciaryFees", Dollars(1500));
    LoadedReturn::SetAmount(form, "Distribution", Dollars(8000));
    LoadedReturn::SetAmount(form, "OrigTaxableInc", Dollars(14400));
    LoadedReturn::SetAmount(form, "OrigTotalTax", Dollars(4000));
    EXPECT_EQ(LoadedReturn::Amount(form, "TaxChange"), 0) << "not an amended return";
    LoadedReturn::SetCheck(form, "Amended", true);
    // 15,400 taxable and 4,394 tax against 14,400 and 4,000 as filed.
    EXPECT_EQ(LoadedReturn::Amount(form, "TaxableIncChange"), Dollars(1000));
    EXPECT_EQ(LoadedReturn::Amount(form, "TaxChange"), Dollars(394));
}

}  // namespace
