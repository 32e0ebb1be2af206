/*
 * Attaches state modules to a loaded federal return and checks that state figures follow from the
 * federal entries. Each test adds the state first and enters the federal data afterwards, so the
 * numbers it expects must reach the state through the link between the two modules. The results
 * are then read from the state's own form copies and from named values such as RefundOwe on its
 * form manager. One fixture holds a 1040 return for the individual states, while the last two
 * tests load their own return because they need other return types.
 */
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "tests/taxmodules/rules/LoadedReturn.h"

namespace {

using TaxModulesTest::LoadedReturn;

// Amounts are held in whole cents, so Dollars(134) is 13,400. Cents in the hand-worked sums are
// rounded to whole dollars before they are compared.
constexpr std::int64_t Dollars(std::int64_t dollars) { return dollars * 100; }

// GoogleTest builds a new fixture object for each TEST_F, so every test starts from its own return
// and no W-2 or state carries over to the next.
class StateModules : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so the tests can use the federal
    // manager without checking the load again.
    void SetUp() override { ASSERT_TRUE(r.Loaded()) << r.Error(); }

    // Takes the filing status as its code in text: the tests below use "1" for single and "2" for
    // married filing jointly.
    void Status(const char* value)
    {
        LoadedReturn::SetText(LoadedReturn::Copy(r.Federal(), "USWTPINFO"), "FilingStatus", value);
    }

    // A W-2 with up to two state rows.
    ICalcForm* AddW2(std::int64_t wages, std::int64_t federalWithheld, const char* state1, std::int64_t stateWithheld1,
                     const char* state2 = nullptr, std::int64_t stateWithheld2 = 0)
    {
        ICalcForm* w2 = LoadedReturn::AddCopy(r.Federal(), "USDW2");
        LoadedReturn::SetAmount(w2, "Wages", wages);
        LoadedReturn::SetAmount(w2, "FedWH", federalWithheld);
        // The last argument is the row, counted from 0. Row 0 takes the W-2's full wages as state
        // wages; a second state gets only its code and withholding.
        LoadedReturn::SetText(w2, "St", state1, 0);
        LoadedReturn::SetAmount(w2, "STWages", wages, 0);
        LoadedReturn::SetAmount(w2, "STWH", stateWithheld1, 0);
        // With no second state, row 1 is left untouched rather than filled with an empty code and
        // a zero.
        if (state2 != nullptr) {
            LoadedReturn::SetText(w2, "St", state2, 1);
            LoadedReturn::SetAmount(w2, "STWH", stateWithheld2, 1);
        }
        return w2;
    }

    LoadedReturn r{"1040"};
};

TEST_F(StateModules, CaliforniaSingleWithRefund)
{
    // The state manager is kept as a pointer and read again after later federal entries. If it is
    // null, r.Error() is added to the failure message.
    IFormManager* ca = r.AddState("CA");
    ASSERT_NE(ca, nullptr) << r.Error();
    Status("1");
    // The NY row of the same W-2 is not California's withholding.
    AddW2(Dollars(50000), Dollars(5000), "CA", Dollars(1800), "NY", Dollars(700));
    // The main form is fetched with Copy, not AddCopy: attaching the module is expected to have
    // created it already.
    ICalcForm* form = LoadedReturn::Copy(*ca, "CA540");
    ASSERT_NE(form, nullptr);
    // Federal AGI 50,000 = CA AGI; - 4,129 standard = 45,871 taxable.
    // Schedule X: 1% x 8,015 = 80.15; 2% x 10,986 = 219.72; 4% x 10,988 =
    // 439.52; 6% x 11,640 = 698.40; 8% x (45,871 - 41,629 = 4,242) = 339.36;
    // total 1,777.15 -> 1,777. Less the 111 exemption credit: 1,666.
    // Withheld 1,800: refund 134.
    EXPECT_EQ(LoadedReturn::Amount(form, "FedAGI"), Dollars(50000));
    EXPECT_EQ(LoadedReturn::Amount(form, "TaxableInc"), Dollars(45871));
    EXPECT_EQ(LoadedReturn::Amount(form, "Tax"), Dollars(1777));
    EXPECT_EQ(LoadedReturn::Amount(form, "ExemptionCredits"), Dollars(111));
    EXPECT_EQ(LoadedReturn::Amount(form, "TotalTax"), Dollars(1666));
    EXPECT_EQ(LoadedReturn::Amount(form, "CAWithholding"), Dollars(1800));
    // RefundOwe is payments less tax, so its sign carries the meaning: 1,800 - 1,666 = 134 is a
    // refund, and further down 1,800 - 1,986 = -186 is a balance due.
    EXPECT_EQ(ca->GetNamedAmount("RefundOwe"), Dollars(134));
    // The pair is checked apart from its amount, since a zero alone would not show that the module
    // offers the name.
    EXPECT_NE(ca->GetNameValuePair("PropRefund"), nullptr);
    EXPECT_EQ(ca->GetNamedAmount("PropRefund"), 0);

    // A federal change reaches the state: 4,000 more wages without more
    // California withholding. 49,871 taxable: 1,437.79 + 8% x 8,242 = 659.36
    // -> 2,097.15 -> 2,097; less 111 = 1,986; owes 186.
    AddW2(Dollars(4000), 0, "TX", 0);
    // The form pointer was taken before the second W-2 was added; reading through it again shows
    // that the same copy has been recalculated.
    EXPECT_EQ(LoadedReturn::Amount(form, "TaxableInc"), Dollars(49871));
    EXPECT_EQ(LoadedReturn::Amount(form, "TotalTax"), Dollars(1986));
    EXPECT_EQ(ca->GetNamedAmount("RefundOwe"), -Dollars(186));
}

TEST_F(StateModules, CaliforniaDepreciationAdjustmentsAndItemizing)
{
    IFormManager* ca = r.AddState("CA");
    ASSERT_NE(ca, nullptr) << r.Error();
    Status("2");
    AddW2(Dollars(120000), Dollars(15000), "CA", Dollars(6000));
    // Federal itemized 5,000 state tax + 9,000 mortgage interest; California
    // leaves the state tax out: 9,000, more than the 8,258 joint standard.
    ICalcForm* scheduleA = LoadedReturn::AddCopy(r.Federal(), "USSCHA");
    LoadedReturn::SetAmount(scheduleA, "StateLocalTax", Dollars(5000));
    LoadedReturn::SetAmount(scheduleA, "MortgageInt", Dollars(9000));
    ICalcForm* form = LoadedReturn::Copy(*ca, "CA540");
    EXPECT_EQ(LoadedReturn::Amount(form, "Deduction"), Dollars(9000));

    // FTB 3885A: federal depreciation 3,000, California 1,800 + 200 from the
    // worksheets under the copy: a 1,000 subtraction.
    ICalcForm* adjustment = LoadedReturn::AddCopy(*ca, "CA3885A");
    LoadedReturn::SetAmount(adjustment, "FedDepr", Dollars(3000));
    // The third argument makes the worksheet a child of this CA3885A copy. The amortization
    // worksheet must hang under the same copy for both to count in its CADepr.
    ICalcForm* depreciation = LoadedReturn::AddCopy(*ca, "CAWDEPR", adjustment);
    LoadedReturn::SetAmount(depreciation, "Depreciation", Dollars(1800));
    ICalcForm* amortization = LoadedReturn::AddCopy(*ca, "CAWAMORT", adjustment);
    LoadedReturn::SetAmount(amortization, "Amortization", Dollars(200));
    EXPECT_EQ(LoadedReturn::Amount(adjustment, "CADepr"), Dollars(2000));
    EXPECT_EQ(LoadedReturn::Amount(adjustment, "Adjustment"), Dollars(1000));
    EXPECT_EQ(LoadedReturn::Amount(form, "Subtractions"), Dollars(1000));
    // 120,000 - 1,000 = 119,000 CA AGI; - 9,000 = 110,000 taxable. Schedule Y:
    // 160.30 + 439.44 + 879.04 + 1,396.80 + 1,757.28 + 9.3% x (110,000 -
    // 105,224 = 4,776) = 444.168 -> 5,077.028 -> 5,077.03 -> 5,077. Two
    // personal credits 222: 4,855. Withheld 6,000: refund 1,145.
    EXPECT_EQ(LoadedReturn::Amount(form, "CAAGI"), Dollars(119000));
    EXPECT_EQ(LoadedReturn::Amount(form, "Tax"), Dollars(5077));
    EXPECT_EQ(LoadedReturn::Amount(form, "TotalTax"), Dollars(4855));
    EXPECT_EQ(ca->GetNamedAmount("RefundOwe"), Dollars(1145));
}

TEST_F(StateModules, NewYorkJointWithDependent)
{
    IFormManager* ny = r.AddState("NY");
    ASSERT_NE(ny, nullptr) << r.Error();
    Status("2");
    AddW2(Dollars(100000), Dollars(12000), "NY", Dollars(5000));
    ICalcForm* interest = LoadedReturn::AddCopy(r.Federal(), "USD1099INT");
    LoadedReturn::SetAmount(interest, "UsInt", Dollars(200));
    // A first name is the only field filled in, and it is enough for the copy to count as one
    // dependent.
    LoadedReturn::SetText(LoadedReturn::AddCopy(r.Federal(), "USWDEPENDENTS"), "DepFName", "Sam");
    ICalcForm* form = LoadedReturn::Copy(*ny, "NYIT201");
    ASSERT_NE(form, nullptr);
    // Federal AGI 100,200, less the 200 of U.S. bond interest: NY AGI
    // 100,000; - 15,950 standard - 1,000 dependent = 83,050 taxable.
    // 4% x 17,050 = 682.00; 4.5% x 6,400 = 288.00; 5.25% x 4,300 = 225.75;
    // 5.9% x 15,000 = 885.00; 6.45% x 40,300 = 2,599.35; total 4,680.10 ->
    // 4,680. Withheld 5,000: refund 320.
    EXPECT_EQ(LoadedReturn::Amount(form, "FedAGI"), Dollars(100200));
    EXPECT_EQ(LoadedReturn::Amount(form, "NYAGI"), Dollars(100000));
    EXPECT_EQ(LoadedReturn::Amount(form, "TaxableInc"), Dollars(83050));
    EXPECT_EQ(LoadedReturn::Amount(form, "Tax"), Dollars(4680));
    EXPECT_EQ(ny->GetNamedAmount("RefundOwe"), Dollars(320));
    // Only the presence of the two names is checked here, not their amounts.
    EXPECT_NE(ny->GetNameValuePair("PropRefund"), nullptr);
    EXPECT_NE(ny->GetNameValuePair("PropRefund2"), nullptr);
}

TEST_F(StateModules, FloridaHasNoIncomeTax)
{
    IFormManager* fl = r.AddState("FL");
    ASSERT_NE(fl, nullptr) << r.Error();
    Status("1");
    AddW2(Dollars(75000), Dollars(9000), "FL", 0);
    // A state without an income tax must still offer RefundOwe, at zero, like the others.
    EXPECT_NE(fl->GetNameValuePair("RefundOwe"), nullptr);
    EXPECT_EQ(fl->GetNamedAmount("RefundOwe"), 0);
    EXPECT_NE(LoadedReturn::Copy(*fl, "FLWINFO"), nullptr);
}

TEST_F(StateModules, StatesTogetherAndDetached)
{
    IFormManager* ca = r.AddState("CA");
    IFormManager* ny = r.AddState("NY");
    ASSERT_NE(ca, nullptr);
    ASSERT_NE(ny, nullptr);
    Status("1");
    // One W-2 serves both states. Each must pick out its own row: 500 for California and 900 for
    // New York, not the 1,400 total.
    AddW2(Dollars(30000), Dollars(3000), "CA", Dollars(500), "NY", Dollars(900));
    EXPECT_EQ(LoadedReturn::Amount(LoadedReturn::Copy(*ca, "CA540"), "CAWithholding"), Dollars(500));
    EXPECT_EQ(LoadedReturn::Amount(LoadedReturn::Copy(*ny, "NYIT201"), "NYWithholding"), Dollars(900));

    // State names and the module identity the host relies on.
    char name[64] = {};
    ca->GetModuleName(name, sizeof name);
    EXPECT_STREQ(name, "CA");
    EXPECT_EQ(ca->IsFederal(), 0);
    EXPECT_NE(ca->IsStateModule(), 0);
    char id[64] = {};
    ca->GetModuleId(id, sizeof id);
    // The id is compared as exact text, so changing the module's id means changing this line too.
    EXPECT_STREQ(id, "12/25/2016 1.5");
}

// A plain TEST, because the StateModules fixture always opens a 1040.
TEST(StateModules1120S, CaliforniaFranchiseTax)
{
    LoadedReturn r("1120S");
    ASSERT_TRUE(r.Loaded()) << r.Error();
    IFormManager* ca = r.AddState("CA");
    ASSERT_NE(ca, nullptr) << r.Error();
    ICalcForm* federal = LoadedReturn::Copy(r.Federal(), "USF1120S");
    ICalcForm* form = LoadedReturn::Copy(*ca, "CA100S");
    ASSERT_NE(form, nullptr);
    // No income: the $800 minimum franchise tax, nothing paid.
    EXPECT_EQ(LoadedReturn::Amount(form, "Tax"), Dollars(800));
    EXPECT_EQ(ca->GetNamedAmount("RefundOwe"), -Dollars(800));
    // Ordinary income 105,500: 1.5% = 1,582.50 -> 1,583; 800 paid, 783 due.
    LoadedReturn::SetAmount(federal, "GrossReceipts", Dollars(150000));
    // 150,000 - 44,500 gives the 105,500 of ordinary income. These two entries go on the federal
    // form, the estimated payment on the state form.
    LoadedReturn::SetAmount(federal, "Salaries", Dollars(44500));
    LoadedReturn::SetAmount(form, "EstPay", Dollars(800));
    EXPECT_EQ(LoadedReturn::Amount(form, "FedOrdIncome"), Dollars(105500));
    EXPECT_EQ(LoadedReturn::Amount(form, "Tax"), Dollars(1583));
    EXPECT_EQ(ca->GetNamedAmount("RefundOwe"), -Dollars(783));
}

// The Preparer menu's state client copies open each state's billing and
// letter worksheets: every state module of every return type carries them.
TEST(StatePreparerWorksheets, EveryStateHasItsBillingAndLetter)
{
    struct Case {
        const char* returnType;
        const char* state;
        bool hasMaster;  // the federal return keeps the state's master billing
    };
    // The return is built inside the loop, so a master billing from one case cannot supply the fee
    // of the next. A failed ASSERT leaves the whole test, and the remaining cases do not run.
    for (const Case& c : {Case{"1040", "CA", true}, Case{"1040", "NY", true}, Case{"1040", "FL", false},
                          Case{"1120S", "CA", false}}) {
        SCOPED_TRACE(std::string(c.returnType) + " " + c.state);
        LoadedReturn r(c.returnType);
        ASSERT_TRUE(r.Loaded()) << r.Error();
        IFormManager* state = r.AddState(c.state);
        ASSERT_NE(state, nullptr) << r.Error();
        const std::string code = c.state;
        if (c.hasMaster) {
            // The state code sits inside the form name: CA gives USZCAMASTERCBF here and
            // CAWPREPCBF for the state's own billing copy below.
            ICalcForm* master = LoadedReturn::AddCopy(r.Federal(), ("USZ" + code + "MASTERCBF").c_str());
            ASSERT_NE(master, nullptr);
            LoadedReturn::SetAmount(master, "FeeState", Dollars(85));
        }
        // Added after the master holds its fee, so the 85 can show up as the default before
        // anything is typed into this copy.
        ICalcForm* billing = LoadedReturn::AddCopy(*state, (code + "WPREPCBF").c_str());
        ASSERT_NE(billing, nullptr);
        EXPECT_EQ(LoadedReturn::Amount(billing, "FeeState"), c.hasMaster ? Dollars(85) : 0)
            << "the fee defaults to the master's, or nothing";
        // 120 differs from both possible defaults, 85 and 0, so reading it back proves that the
        // typed value wins in every case.
        LoadedReturn::SetAmount(billing, "FeeState", Dollars(120));
        EXPECT_EQ(LoadedReturn::Amount(billing, "FeeState"), Dollars(120)) << "a typed fee stays";

        ICalcForm* letter = LoadedReturn::AddCopy(*state, (code + "WPREPCLTR").c_str());
        ASSERT_NE(letter, nullptr);
        LoadedReturn::SetText(letter, "Body", "Mail the state return by April 18.");
        EXPECT_EQ(LoadedReturn::Text(letter, "Body"), "Mail the state return by April 18.");
    }
}

}  // namespace
