/*
 * Each test loads a fresh return of one business type, types figures into its form copies and
 * compares what the rules compute with amounts worked by hand. LoadedReturn owns the return for
 * the length of a test and hands out the federal manager; copies are fetched or added through that
 * manager and then read and written by field name. Results come from two places, fields on copies
 * and named values on the manager, so a figure is followed from entry to the return's bottom line.
 * Parents must exist before the copies that hang under them. Several tests change an entry after
 * the first checks and read again, so statement order matters.
 */
#include <cstdint>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "tests/taxmodules/rules/LoadedReturn.h"

namespace {

using TaxModulesTest::LoadedReturn;

// Amounts in these tests are whole cents in 64 bits, so Dollars(1200) is 120000. Being constexpr,
// it can also fill the constexpr case table of the extension test.
constexpr std::int64_t Dollars(std::int64_t dollars) { return dollars * 100; }

// Follows one S corporation from receipts to the shareholders' shares. Section 179 is the item to
// watch: it counts in Form 4562's total and reduces Schedule K income, yet must stay out of the
// deductions that give ordinary income.
TEST(BusinessModules, SCorporationScheduleKIncomeAndShares)
{
    LoadedReturn r("1120S");
    // ASSERT ends the test here when the return did not load, so nothing below works on a manager
    // with no data behind it.
    ASSERT_TRUE(r.Loaded()) << r.Error();
    IFormManager& fed = r.Federal();
    ICalcForm* form = LoadedReturn::Copy(fed, "USF1120S");
    ASSERT_NE(form, nullptr);
    LoadedReturn::SetAmount(form, "GrossReceipts", Dollars(500000));
    LoadedReturn::SetAmount(form, "Returns", Dollars(10000));
    LoadedReturn::SetAmount(form, "COGS", Dollars(200000));
    LoadedReturn::SetAmount(form, "OfficerComp", Dollars(80000));
    LoadedReturn::SetAmount(form, "Salaries", Dollars(60000));
    LoadedReturn::SetAmount(form, "Rents", Dollars(24000));
    LoadedReturn::SetAmount(form, "Taxes", Dollars(8000));
    LoadedReturn::SetAmount(form, "OtherDed", Dollars(5000));
    LoadedReturn::SetAmount(form, "KInterest", Dollars(1200));
    // The third argument is the parent: this Form 4562 hangs under the main form, and the
    // depreciation worksheet added below hangs under this Form 4562. That chain is how 7,500 typed
    // on the worksheet reaches the main form's Depreciation.
    ICalcForm* f4562 = LoadedReturn::AddCopy(fed, "USF4562", form);
    LoadedReturn::SetAmount(f4562, "Section179", Dollars(10000));
    LoadedReturn::SetAmount(LoadedReturn::AddCopy(fed, "USWDEPR", f4562), "DEPR", Dollars(7500));
    ICalcForm* holderA = LoadedReturn::AddCopy(fed, "USSCHK1");
    // Ownership is a percentage, 60.0 for 60%, not a fraction. The two holders here add up to 100.
    LoadedReturn::SetReal(holderA, "StockOwnership", 60.0);
    ICalcForm* holderB = LoadedReturn::AddCopy(fed, "USSCHK1");
    LoadedReturn::SetReal(holderB, "StockOwnership", 40.0);

    // 490,000 net receipts - 200,000 = 290,000 gross profit = total income.
    // Deductions 80,000 + 60,000 + 24,000 + 8,000 + 5,000 + 7,500 depreciation
    // (section 179 passes through) = 184,500; ordinary income 105,500.
    // Schedule K income 105,500 + 1,200 interest - 10,000 section 179 = 96,700.
    EXPECT_EQ(LoadedReturn::Amount(f4562, "Total"), Dollars(17500));
    // Form 4562 totals 17,500, but only the 7,500 arrives here. If the 10,000 of section 179 came
    // along too, TotalDed would be 194,500 and ordinary income 95,500.
    EXPECT_EQ(LoadedReturn::Amount(form, "Depreciation"), Dollars(7500));
    EXPECT_EQ(LoadedReturn::Amount(form, "TotalDed"), Dollars(184500));
    EXPECT_EQ(LoadedReturn::Amount(form, "OrdIncome"), Dollars(105500));
    EXPECT_EQ(fed.GetNamedAmount("ScheduleKIncome"), Dollars(96700));
    // No tax is expected in this return, so the indicator carries Schedule K income instead of a
    // refund or a balance due.
    EXPECT_EQ(fed.GetNamedAmount("RefundChangeIndicator"), Dollars(96700));
    // 60% and 40% of 105,500 and of 1,200.
    EXPECT_EQ(LoadedReturn::Amount(holderA, "Ordinary"), Dollars(63300));
    EXPECT_EQ(LoadedReturn::Amount(holderB, "Ordinary"), Dollars(42200));
    EXPECT_EQ(LoadedReturn::Amount(holderA, "Interest"), Dollars(720));
    // Nobody types this count: it follows from the two USSCHK1 copies added above.
    EXPECT_EQ(LoadedReturn::Int(LoadedReturn::Copy(fed, "USWBASICINFO"), "Shareholders"), 2);
}

// Guaranteed payments are typed on the partners' copies, and the main form adds them up as a
// deduction. They therefore lower the ordinary income that is shared out, and are added back in
// the analysis of net income.
TEST(BusinessModules, PartnershipGuaranteedPaymentsAndAnalysis)
{
    LoadedReturn r("1065");
    ASSERT_TRUE(r.Loaded()) << r.Error();
    IFormManager& fed = r.Federal();
    ICalcForm* form = LoadedReturn::Copy(fed, "USF1065");
    LoadedReturn::SetAmount(form, "GrossReceipts", Dollars(300000));
    LoadedReturn::SetAmount(form, "COGS", Dollars(100000));
    LoadedReturn::SetAmount(form, "Salaries", Dollars(50000));
    LoadedReturn::SetAmount(form, "OtherDed", Dollars(10000));
    LoadedReturn::SetAmount(form, "KInterest", Dollars(1000));
    ICalcForm* partnerA = LoadedReturn::AddCopy(fed, "USSCHK1");
    LoadedReturn::SetReal(partnerA, "StockOwnership", 50.0);
    LoadedReturn::SetAmount(partnerA, "Guaranteed", Dollars(20000));
    ICalcForm* partnerB = LoadedReturn::AddCopy(fed, "USSCHK1");
    LoadedReturn::SetReal(partnerB, "StockOwnership", 50.0);
    LoadedReturn::SetAmount(partnerB, "Guaranteed", Dollars(10000));
    // A special allocation hangs under one partner's K-1.
    EXPECT_NE(LoadedReturn::AddCopy(fed, "USWK1SPECALLO", partnerA), nullptr);

    // Gross profit 200,000; deductions 30,000 guaranteed + 50,000 + 10,000 =
    // 90,000; ordinary income 110,000. Analysis of net income 110,000 +
    // 30,000 + 1,000 = 141,000.
    EXPECT_EQ(LoadedReturn::Amount(form, "GuaranteedPay"), Dollars(30000));
    EXPECT_EQ(LoadedReturn::Amount(form, "OrdIncome"), Dollars(110000));
    // The indicator holds the analysis of net income for this type: 141,000, not the 110,000 of
    // ordinary income.
    EXPECT_EQ(fed.GetNamedAmount("RefundChangeIndicator"), Dollars(141000));
    // Half of 110,000. Partner A's own 20,000 of guaranteed payments is not mixed into this share.
    EXPECT_EQ(LoadedReturn::Amount(partnerA, "Ordinary"), Dollars(55000));
    EXPECT_EQ(LoadedReturn::Int(LoadedReturn::Copy(fed, "USWBASICINFO"), "Partners"), 2);

    // Box 14, code A: a general partner's ordinary income and guaranteed
    // payments, 55,000 + 20,000 = 75,000; a limited partner's guaranteed
    // payments only, 10,000. Schedule K line 14a: 85,000.
    LoadedReturn::SetCheck(partnerB, "LimitedPartner", true);
    // Partner A's LimitedPartner box was never ticked, so A counts as a general partner and the
    // 55,000 share is included. Partner B has the same share, but the tick made just above leaves
    // it out.
    EXPECT_EQ(LoadedReturn::Amount(partnerA, "SEEarnings"), Dollars(75000));
    EXPECT_EQ(LoadedReturn::Amount(partnerB, "SEEarnings"), Dollars(10000));
    EXPECT_EQ(LoadedReturn::Amount(LoadedReturn::Copy(fed, "USSchK"), "SEEarnings"), Dollars(85000));
    // Schedule K line 6b is shared like the other items: half each of 900.
    LoadedReturn::SetAmount(form, "KQualDividends", Dollars(900));
    EXPECT_EQ(LoadedReturn::Amount(partnerB, "QualDividends"), Dollars(450));
}

// The indicator is signed: payments less tax, so an overpayment is positive. The net operating
// loss is typed after the first checks, which makes the second set a test that an open return
// recalculates.
TEST(BusinessModules, CorporationTaxFromScheduleJ)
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
    // 250,000 - 150,000 = 100,000 taxable: 22,250 (Schedule J); paid 25,000,
    // overpayment 2,750.
    EXPECT_EQ(LoadedReturn::Amount(form, "TaxableInc"), Dollars(100000));
    // 22,250 is 15% of the first 50,000 (7,500), 25% of the next 25,000 (6,250) and 34% of the
    // last 25,000 (8,500).
    EXPECT_EQ(LoadedReturn::Amount(form, "TotalTax"), Dollars(22250));
    EXPECT_EQ(fed.GetNamedAmount("RefundChangeIndicator"), Dollars(2750));
    // A net operating loss deduction of 50,000: 50,000 taxable, 7,500 tax,
    // overpayment 17,500; the extension's estimate follows the return.
    LoadedReturn::SetAmount(form, "NOL", Dollars(50000));
    EXPECT_EQ(LoadedReturn::Amount(form, "TotalTax"), Dollars(7500));
    EXPECT_EQ(fed.GetNamedAmount("RefundChangeIndicator"), Dollars(17500));
    // Added only after the loss is typed, so the tentative tax must pick up the current 7,500 and
    // not the earlier 22,250. Nothing is typed on the extension itself.
    ICalcForm* extension = LoadedReturn::AddCopy(fed, "USF7004");
    EXPECT_EQ(LoadedReturn::Amount(extension, "TentativeTax"), Dollars(7500));
    EXPECT_EQ(LoadedReturn::Amount(extension, "BalanceDue"), 0);
}

// Every return type's extension form: the balance due is the tax less the
// payments in whole dollars, never below zero, whatever the return holds.
TEST(BusinessModules, ExtensionBalanceDueIsTaxLessPaymentsNotBelowZero)
{
    // Names the fields to write for one return type. The tax field has to be part of the row
    // because Form 4868 and the other extension forms call it by different names.
    struct Form {
        const char* type;
        const char* form;
        const char* tax;
        const char* payments;
    };
    struct Case {
        std::int64_t tax;
        std::int64_t payments;
        std::int64_t balance;
    };
    // In the case with cents, 2,500.60 less 1,000 is 1,500.60, and the balance expected is 1,501.
    // The other cases are in whole dollars and test the subtraction and the floor at zero.
    constexpr Case cases[] = {
        {Dollars(10000), Dollars(4000), Dollars(6000)},  // part paid
        {Dollars(4000), Dollars(10000), 0},               // overpaid: nothing due, not a negative due
        {Dollars(7500), Dollars(7500), 0},                // paid in full
        {Dollars(2500) + 60, Dollars(1000), Dollars(1501)},  // cents rounded to the dollar
        {Dollars(3000), 0, Dollars(3000)},                // nothing paid
    };
    for (const Form& f : {Form{"1040", "USF4868", "EstTotalTax", "EstPayments"},
                          Form{"1120S", "USF7004", "TentativeTax", "Payments"},
                          Form{"1120", "USF7004", "TentativeTax", "Payments"},
                          Form{"1065", "USF7004", "TentativeTax", "Payments"},
                          Form{"1041", "USF7004", "TentativeTax", "Payments"},
                          Form{"990", "USF8868", "TentativeTax", "Payments"}}) {
        // The type is added to any failure message inside the loop; without it a failed check
        // would not tell which of the six returns it came from.
        SCOPED_TRACE(f.type);
        LoadedReturn r(f.type);
        ASSERT_TRUE(r.Loaded()) << r.Error();
        ICalcForm* extension = LoadedReturn::AddCopy(r.Federal(), f.form);
        // A failed ASSERT leaves the whole test, not just this pass of the loop, so the types
        // after it would not be tried.
        ASSERT_NE(extension, nullptr);
        // The cases share one extension copy, so each must write both fields. The last one writes
        // a payment of 0 to replace the 1,000 left by the case before it.
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.tax << " less " << c.payments);
            LoadedReturn::SetAmount(extension, f.tax, c.tax);
            LoadedReturn::SetAmount(extension, f.payments, c.payments);
            EXPECT_EQ(LoadedReturn::Amount(extension, "BalanceDue"), c.balance);
        }
    }
}

// One return is worked twice, first as a complex trust and then as a decedent's estate. Only the
// entity type changes between them, so the 500 of extra exemption accounts for the whole
// difference in tax: 39.6% x 500 = 198.
TEST(BusinessModules, TrustTaxFromScheduleG)
{
    LoadedReturn r("1041");
    ASSERT_TRUE(r.Loaded()) << r.Error();
    IFormManager& fed = r.Federal();
    // The entity type is a text code, not a number. It selects the exemption: "3" gives 100 here
    // and "1" gives 600 below.
    LoadedReturn::SetText(LoadedReturn::Copy(fed, "USWBASICINFO"), "EntityType", "3");
    ICalcForm* form = LoadedReturn::Copy(fed, "USF1041");
    LoadedReturn::SetAmount(form, "InterestInc", Dollars(20000));
    LoadedReturn::SetAmount(form, "Dividends", Dollars(5000));
    LoadedReturn::SetAmount(form, "FiduciaryFees", Dollars(1500));
    LoadedReturn::SetAmount(form, "Distribution", Dollars(8000));
    LoadedReturn::SetAmount(form, "Payments", Dollars(4000));
    // 25,000 - 1,500 = 23,500; - 8,000 distribution - 100 (complex trust) =
    // 15,400 taxable: 3,206 + 39.6% x 3,000 = 4,394. Paid 4,000: 394 due.
    EXPECT_EQ(LoadedReturn::Amount(form, "Exemption"), Dollars(100));
    EXPECT_EQ(LoadedReturn::Amount(form, "TaxableInc"), Dollars(15400));
    EXPECT_EQ(LoadedReturn::Amount(form, "TotalTax"), Dollars(4394));
    // A balance due is negative: 4,000 paid less 4,394 of tax is -394.
    EXPECT_EQ(fed.GetNamedAmount("RefundChangeIndicator"), -Dollars(394));
    // A decedent's estate takes 600: 14,900 taxable, 3,206 + 39.6% x 2,500 =
    // 4,196; overpayment 0, due 196.
    LoadedReturn::SetText(LoadedReturn::Copy(fed, "USWBASICINFO"), "EntityType", "1");
    EXPECT_EQ(LoadedReturn::Amount(form, "TotalTax"), Dollars(4196));
    EXPECT_EQ(fed.GetNamedAmount("RefundChangeIndicator"), -Dollars(196));
}

// Revenue exceeds expenses by 37,500 in this return, and the indicator must still be zero, since
// no tax follows from the surplus.
TEST(BusinessModules, ExemptOrganizationOwesNothing)
{
    LoadedReturn r("990");
    ASSERT_TRUE(r.Loaded()) << r.Error();
    IFormManager& fed = r.Federal();
    ICalcForm* form = LoadedReturn::Copy(fed, "USF990");
    LoadedReturn::SetAmount(form, "Contributions", Dollars(90000));
    LoadedReturn::SetAmount(form, "ProgramRevenue", Dollars(10000));
    // Other salaries (Part IX line 7) under program services.
    LoadedReturn::SetAmount(LoadedReturn::Copy(fed, "USF990P9"), "Program", Dollars(60000), 6);
    // Form 4562 stands alone on a 990 return.
    ICalcForm* f4562 = LoadedReturn::AddCopy(fed, "USF4562");
    // The 2,500 passes from the worksheet through Form 4562 into Part IX, which is why total
    // expenses are 62,500 and not the 60,000 typed.
    LoadedReturn::SetAmount(LoadedReturn::AddCopy(fed, "USWDEPR", f4562), "DEPR", Dollars(2500));
    EXPECT_EQ(LoadedReturn::Amount(form, "TotalRevenue"), Dollars(100000));
    EXPECT_EQ(LoadedReturn::Amount(form, "TotalExpenses"), Dollars(62500));
    EXPECT_EQ(LoadedReturn::Amount(form, "RevenueLessExpenses"), Dollars(37500));
    // Shows that the named value exists, so the zero checked next is a figure of the return and
    // not just an absent name.
    EXPECT_NE(fed.GetNameValuePair("RefundChangeIndicator"), nullptr);
    EXPECT_EQ(fed.GetNamedAmount("RefundChangeIndicator"), 0);
}

// Form 990 Part IX by function, and Part I's expense lines from it. Column
// (A) of each line is (B) + (C) + (D); line 22 is Form 4562's 2,500, of which
// 1,000 is typed under program services and the rest goes to management.
// Part I: line 13 = lines 1-3 (10,000); 14 = line 4 (2,000); 15 = lines
// 5-10 (55,000 + 50,000 = 105,000); 16a = line 11e (8,000); 17 = the rest
// (office 3,000 + occupancy 9,000 + depreciation 2,500 + other 700 =
// 15,200); 18 = 140,200; 16b = column (D), 5,000 + 8,000 + 1,000 + 700 =
// 14,700. Revenue 150,000 less 140,200 = 9,800.
TEST(BusinessModules, Form990ExpensesByFunction)
{
    LoadedReturn r("990");
    ASSERT_TRUE(r.Loaded()) << r.Error();
    IFormManager& fed = r.Federal();
    ICalcForm* form = LoadedReturn::Copy(fed, "USF990");
    LoadedReturn::SetAmount(form, "Contributions", Dollars(150000));
    ICalcForm* partIX = LoadedReturn::Copy(fed, "USF990P9");
    ASSERT_NE(partIX, nullptr);
    struct Entry {
        std::uint16_t row;
        const char* column;
        std::int64_t amount;
    };
    const Entry entries[] = {{0, "Program", Dollars(10000)},      {3, "Program", Dollars(2000)},
                             {4, "Program", Dollars(30000)},      {4, "Management", Dollars(20000)},
                             {4, "Fundraising", Dollars(5000)},   {6, "Program", Dollars(40000)},
                             {6, "Management", Dollars(10000)},   {14, "Fundraising", Dollars(8000)},
                             {18, "Management", Dollars(3000)},   {21, "Program", Dollars(6000)},
                             {21, "Management", Dollars(2000)},   {21, "Fundraising", Dollars(1000)},
                             {27, "Program", Dollars(1000)}};
    // Row 27's 1,000 under Program is typed before any Form 4562 exists. The management remainder
    // is worked out only once the depreciation arrives below.
    for (const Entry& e : entries)
        LoadedReturn::SetAmount(partIX, e.column, e.amount, e.row);
    LoadedReturn::SetText(partIX, "OtherDesc", "Printing");
    LoadedReturn::SetAmount(partIX, "OtherFundraising", Dollars(700));
    ICalcForm* f4562 = LoadedReturn::AddCopy(fed, "USF4562");
    LoadedReturn::SetAmount(LoadedReturn::AddCopy(fed, "USWDEPR", f4562), "DEPR", Dollars(2500));

    EXPECT_EQ(LoadedReturn::Text(partIX, "Line", 27), "22 Depreciation, depletion, and amortization");
    // Never typed: 2,500 of depreciation less the 1,000 under program services.
    EXPECT_EQ(LoadedReturn::Amount(partIX, "Management", 27), Dollars(1500));
    EXPECT_EQ(LoadedReturn::Amount(partIX, "Total", 4), Dollars(55000));
    EXPECT_EQ(LoadedReturn::Amount(partIX, "Total", 27), Dollars(2500));
    // Column (B) down the page: 10,000 + 2,000 + 30,000 + 40,000 + 6,000 + 1,000 = 89,000. Column
    // (C) is 20,000 + 10,000 + 3,000 + 2,000 + 1,500 = 36,500, and the three columns together make
    // 140,200.
    EXPECT_EQ(LoadedReturn::Amount(partIX, "Program25"), Dollars(89000));
    EXPECT_EQ(LoadedReturn::Amount(partIX, "Management25"), Dollars(36500));
    EXPECT_EQ(LoadedReturn::Amount(partIX, "Fundraising25"), Dollars(14700));
    EXPECT_EQ(LoadedReturn::Amount(partIX, "Total25"), Dollars(140200));
    EXPECT_EQ(LoadedReturn::Amount(form, "Grants"), Dollars(10000));
    EXPECT_EQ(LoadedReturn::Amount(form, "MemberBenefits"), Dollars(2000));
    EXPECT_EQ(LoadedReturn::Amount(form, "Salaries"), Dollars(105000));
    EXPECT_EQ(LoadedReturn::Amount(form, "FundraisingFees"), Dollars(8000));
    EXPECT_EQ(LoadedReturn::Amount(form, "FundraisingExpenses"), Dollars(14700));
    EXPECT_EQ(LoadedReturn::Amount(form, "OtherExpenses"), Dollars(15200));
    EXPECT_EQ(LoadedReturn::Amount(form, "TotalExpenses"), Dollars(140200));
    EXPECT_EQ(LoadedReturn::Amount(form, "RevenueLessExpenses"), Dollars(9800));
}

// A return saved when Part I's expense lines were typed keeps their figures:
// they move to Part IX once (grants to line 1, compensation to line 7,
// fundraising fees to line 11e, other expenses to line 24a) and Part I
// takes them back from there.
TEST(BusinessModules, Form990TypedPartIMovesToPartIX)
{
    LoadedReturn r("990");
    ASSERT_TRUE(r.Loaded()) << r.Error();
    IFormManager& fed = r.Federal();
    ICalcForm* form = LoadedReturn::Copy(fed, "USF990");
    // The saved figures come in together, as a load brings them.
    fed.BeginBulkWrite();
    LoadedReturn::SetAmount(form, "Grants", Dollars(4000));
    LoadedReturn::SetAmount(form, "Salaries", Dollars(60000));
    LoadedReturn::SetAmount(form, "FundraisingFees", Dollars(1000));
    LoadedReturn::SetAmount(form, "OtherExpenses", Dollars(500));
    fed.EndBulkWrite();
    ICalcForm* partIX = LoadedReturn::Copy(fed, "USF990P9");
    EXPECT_EQ(LoadedReturn::Amount(partIX, "Program", 0), Dollars(4000));
    EXPECT_EQ(LoadedReturn::Amount(partIX, "Program", 6), Dollars(60000));
    EXPECT_EQ(LoadedReturn::Amount(partIX, "Fundraising", 14), Dollars(1000));
    EXPECT_EQ(LoadedReturn::Amount(partIX, "OtherManagement", 0), Dollars(500));
    // 4,000 + 60,000 + 1,000 + 500. Counting the figures both as typed and as moved would double
    // this to 131,000.
    EXPECT_EQ(LoadedReturn::Amount(form, "TotalExpenses"), Dollars(65500));
    EXPECT_EQ(LoadedReturn::Amount(form, "Salaries"), Dollars(60000));
}

// Every type: the main and extension forms the product information names,
// the entity's name and number for the return file's description, and the
// forms of the preparer's master forms.
TEST(BusinessModules, FormsAndNamesOfEveryType)
{
    // What is expected of one return type. The k1Letter flag is true for the three types whose
    // owners or beneficiaries receive a K-1: 1120S, 1065 and 1041.
    struct Type {
        const char* type;
        const char* mainForm;
        const char* extensionForm;
        bool k1Letter;
    };
    for (const Type& t : {Type{"1040", "USF1040", "USF4868", false}, Type{"1120S", "USWBASICINFO", "USF7004", true},
                          Type{"1120", "USWBASICINFO", "USF7004", false}, Type{"1065", "USWBASICINFO", "USF7004", true},
                          Type{"1041", "USWBASICINFO", "USF7004", true}, Type{"990", "USWBASICINFO", "USF8868", false}}) {
        SCOPED_TRACE(t.type);
        LoadedReturn r(t.type);
        ASSERT_TRUE(r.Loaded()) << r.Error();
        IFormManager& fed = r.Federal();
        EXPECT_NE(LoadedReturn::Copy(fed, t.mainForm), nullptr);
        // A form id is enough here, because the extension form need not have a copy in a new
        // return. The main form is held to more: a copy must already be there after loading.
        EXPECT_NE(fed.GetFormId(t.extensionForm), 0);
        for (const char* name : {"USWPREPMASTERCBF", "USWPREPMASTERLET", "USWPREPMASTERINV", "USWPREPBYFORM",
                                 "USWPREPCLTR", "USWPREPBINV", "USWPrepMnNm"})
            EXPECT_NE(fed.GetFormId(name), 0) << name;
        // Comparing with the flag checks both ways: the K-1 letter forms must be known to the
        // types that issue a K-1, and unknown to the others.
        EXPECT_EQ(fed.GetFormId("USWPREPMASTERK1LET") != 0, t.k1Letter);
        EXPECT_EQ(fed.GetFormId("USWPREPK1LET") != 0, t.k1Letter);
        for (const char* name : {"RefundChangeIndicator", "TaxpayerLName", "TaxpayerFName", "TaxpayerMName",
                                 "TaxpayerSSN", "PrepContactEmail", "Modified", "CreateReturnDeviceID",
                                 "CreateReturnDeviceType", "AutoAttachSetting", "AutoAttachState"})
            EXPECT_NE(fed.GetNameValuePair(name), nullptr) << name;
        char name[64] = {};
        // The buffer's size goes along with it, and the buffer starts zeroed, so the comparison
        // below reads a terminated string even if nothing is written.
        fed.GetModuleName(name, sizeof name);
        EXPECT_STREQ(name, "FEDERAL");
        EXPECT_NE(fed.IsFederal(), 0);
    }
}

// Checks that sharing a very large amount loses no cents on the way. The two percentages add up to
// 150 on purpose of the sums alone: each share depends on its own percentage and is not scaled to
// the total.
TEST(BusinessModules, SharesOfAnAmountAtTheLimitAreExact)
{
    LoadedReturn r("1065");
    ASSERT_TRUE(r.Loaded()) << r.Error();
    IFormManager& fed = r.Federal();
    ICalcForm* form = LoadedReturn::Copy(fed, "USF1065");
    ASSERT_NE(form, nullptr);
    // 99,999,999,999 dollars, the largest whole-dollar amount inside the
    // engine's limit of 99,999,999,999.99.
    LoadedReturn::SetAmount(form, "GrossReceipts", 9999999999900);
    ICalcForm* whole = LoadedReturn::AddCopy(fed, "USSCHK1");
    LoadedReturn::SetReal(whole, "StockOwnership", 100.0);
    ICalcForm* half = LoadedReturn::AddCopy(fed, "USSCHK1");
    LoadedReturn::SetReal(half, "StockOwnership", 50.0);

    // With no costs or deductions typed, ordinary income is the gross receipts unchanged. The
    // literals in this test are already cents, so they do not go through Dollars.
    EXPECT_EQ(LoadedReturn::Amount(form, "OrdIncome"), 9999999999900);
    // 100% of 99,999,999,999; 50% is 49,999,999,999.50, whole dollars
    // 50,000,000,000.
    EXPECT_EQ(LoadedReturn::Amount(whole, "Ordinary"), 9999999999900);
    // The exact half is 4,999,999,999,950 cents, and the 50 cents round up to the next dollar. A
    // share even one cent low would round down to 49,999,999,999 dollars instead.
    EXPECT_EQ(LoadedReturn::Amount(half, "Ordinary"), 5000000000000);
}

}  // namespace
