// Deductions, other income and payments of 2016 the return takes from the
// documents and worksheets typed: Form 8283 for noncash gifts over $500,
// Form 1098 on Schedule A with the mortgage insurance limit, the added
// standard deduction for age and blindness, Forms 1099-R and 1099-C, the
// excess social security tax, the extension's payment and last year's
// overpayment. Figures worked by hand from the 2016 instructions.
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "tests/taxmodules/rules/LoadedReturn.h"
#include "tests/taxmodules/rules/SingleFilerReturn.h"

namespace {

using TaxModulesTest::LoadedReturn;

constexpr std::int64_t Dollars(std::int64_t dollars) { return dollars * 100; }

class ReturnTest : public TaxModulesTest::SingleFilerReturn {
protected:
    ICalcForm* W2(std::int64_t wages)
    {
        ICalcForm* w2 = LoadedReturn::AddCopy(r.Federal(), "USDW2");
        LoadedReturn::SetAmount(w2, "Wages", wages);
        return w2;
    }

    ICalcForm* ScheduleA()
    {
        ICalcForm* a = LoadedReturn::Copy(r.Federal(), "USSCHA");
        return a != nullptr ? a : LoadedReturn::AddCopy(r.Federal(), "USSCHA");
    }

    void Gift(const char* donee, std::int64_t value)
    {
        ICalcForm* gift = LoadedReturn::AddCopy(r.Federal(), "USW8283Wks");
        LoadedReturn::SetText(gift, "Name", donee);
        LoadedReturn::SetText(gift, "Address", "12 Main St");
        LoadedReturn::SetText(gift, "City", "Springfield");
        LoadedReturn::SetText(gift, "St", "IL");
        LoadedReturn::SetText(gift, "Zip", "62701");
        LoadedReturn::SetText(gift, "Description", "Clothing");
        LoadedReturn::SetText(gift, "Dategave", "11/20/2016");
        LoadedReturn::SetText(gift, "DateAcq", "03/15/2012");
        LoadedReturn::SetText(gift, "How", "Purchase");
        LoadedReturn::SetAmount(gift, "Basis", value * 2);
        LoadedReturn::SetAmount(gift, "FMV", value);
        LoadedReturn::SetText(gift, "Meth", "Thrift shop value");
    }

    bool Form8283Required()
    {
        ICalcForm* copy = LoadedReturn::Copy(r.Federal(), "USF8283");
        return copy != nullptr && LoadedReturn::Int(copy, "Required") != 0;
    }

};

// Noncash gifts of $400: itemized (8,000 of taxes + 400 above 6,300) but no
// Form 8283. Gifts of 300 and 350 (650 > 500): Form 8283 section A lists
// both. The same gifts without the taxes are not itemized: no Form 8283.
TEST_F(ReturnTest, Form8283ForNoncashGiftsOverFiveHundredDollars)
{
    W2(Dollars(60000));
    LoadedReturn::SetAmount(ScheduleA(), "StateLocalTax", Dollars(8000));
    Gift("Goodwill", Dollars(400));
    EXPECT_EQ(LoadedReturn::Amount(ScheduleA(), "NonCash"), Dollars(400));
    EXPECT_EQ(LoadedReturn::Amount(form, "Deduction"), Dollars(8400));
    EXPECT_FALSE(Form8283Required());

    r.Federal().DeleteFormCopy(LoadedReturn::Copy(r.Federal(), "USW8283Wks"), 0);
    Gift("Goodwill", Dollars(300));
    Gift("Salvation Army", Dollars(350));
    EXPECT_EQ(LoadedReturn::Amount(form, "Deduction"), Dollars(8650));
    ASSERT_TRUE(Form8283Required());
    ICalcForm* f8283 = LoadedReturn::Copy(r.Federal(), "USF8283");
    EXPECT_EQ(LoadedReturn::Text(f8283, "Donee", 0), "Goodwill, 12 Main St, Springfield, IL 62701");
    EXPECT_EQ(LoadedReturn::Text(f8283, "Donee", 1), "Salvation Army, 12 Main St, Springfield, IL 62701");
    EXPECT_EQ(LoadedReturn::Text(f8283, "Description", 0), "Clothing");
    EXPECT_EQ(LoadedReturn::Text(f8283, "DateGiven", 0), "11/20/2016");
    EXPECT_EQ(LoadedReturn::Text(f8283, "DateAcquired", 0), "03/2012");
    EXPECT_EQ(LoadedReturn::Text(f8283, "HowAcquired", 0), "Purchase");
    EXPECT_EQ(LoadedReturn::Amount(f8283, "Basis", 1), Dollars(700));
    EXPECT_EQ(LoadedReturn::Amount(f8283, "FMV", 1), Dollars(350));
    EXPECT_EQ(LoadedReturn::Text(f8283, "Method", 1), "Thrift shop value");

    LoadedReturn::SetAmount(ScheduleA(), "StateLocalTax", 0);
    EXPECT_EQ(LoadedReturn::Amount(form, "Deduction"), Dollars(6300));
    EXPECT_FALSE(Form8283Required());
}

// Form 1098: interest 9,000 and points 1,000 are line 10; premiums of 1,200
// with AGI 104,500 are cut 10% for each $1,000 (or part) over $100,000: 5
// steps, half: 600 on line 13. Line 15 10,600; with 3,000 of taxes, 13,600.
TEST_F(ReturnTest, Form1098OnScheduleA)
{
    W2(Dollars(104500));
    ICalcForm* statement = LoadedReturn::AddCopy(r.Federal(), "USD1098");
    LoadedReturn::SetAmount(statement, "Interest", Dollars(9000));
    LoadedReturn::SetAmount(statement, "Points", Dollars(1000));
    LoadedReturn::SetAmount(statement, "MIP", Dollars(1200));
    ICalcForm* a = ScheduleA();
    LoadedReturn::SetAmount(a, "StateLocalTax", Dollars(3000));
    EXPECT_EQ(LoadedReturn::Amount(a, "MortgageInt"), Dollars(10000));
    EXPECT_EQ(LoadedReturn::Amount(a, "MortgageIns"), Dollars(1200));
    EXPECT_EQ(LoadedReturn::Amount(a, "MortgageInsDed"), Dollars(600));
    EXPECT_EQ(LoadedReturn::Amount(a, "TotalInterest"), Dollars(10600));
    EXPECT_EQ(LoadedReturn::Amount(form, "Deduction"), Dollars(13600));
    // A figure typed on line 10 stands over the statements'.
    LoadedReturn::SetAmount(a, "MortgageInt", Dollars(8000));
    EXPECT_EQ(LoadedReturn::Amount(a, "TotalInterest"), Dollars(8600));
}

// Line 39a: single, born before January 2, 1952 and blind: 6,300 + 2 x
// 1,550 = 9,400. Married filing jointly, both 65 or older: 12,600 + 2 x
// 1,250 = 15,100. Born January 2, 1952: not 65 at the end of 2016.
TEST_F(ReturnTest, StandardDeductionForAgeAndBlindness)
{
    LoadedReturn::SetText(info, "TaxpayerDOB", "01/01/1952");
    LoadedReturn::SetCheck(info, "FilerBlind", true);
    EXPECT_EQ(LoadedReturn::Int(form, "StdDedBoxes"), 2);
    EXPECT_EQ(LoadedReturn::Amount(form, "Deduction"), Dollars(9400));
    LoadedReturn::SetText(info, "FilingStatus", "2");
    LoadedReturn::SetCheck(info, "FilerBlind", false);
    LoadedReturn::SetText(info, "SpouseDOB", "06/06/1940");
    EXPECT_EQ(LoadedReturn::Amount(form, "Deduction"), Dollars(15100));
    LoadedReturn::SetText(info, "TaxpayerDOB", "01/02/1952");
    EXPECT_EQ(LoadedReturn::Amount(form, "Deduction"), Dollars(13850));
}

// Forms 1099-R: an IRA's 10,000 (box 2a blank) is taxable in full and, code
// 1, adds 1,000 on line 59; a pension's 20,000 with 18,000 taxable; a direct
// rollover (code G) of 5,000 is shown on 15a and taxes nothing. Withheld
// 1,500 + 500 on line 64.
TEST_F(ReturnTest, RetirementDistributions)
{
    const auto add = [&](std::int64_t gross, std::int64_t taxable, const char* code, bool ira, std::int64_t withheld) {
        ICalcForm* copy = LoadedReturn::AddCopy(r.Federal(), "USD1099R");
        LoadedReturn::SetAmount(copy, "Gross", gross);
        if (taxable != 0)
            LoadedReturn::SetAmount(copy, "Taxable", taxable);
        LoadedReturn::SetText(copy, "OFXDistCode", code);
        LoadedReturn::SetCheck(copy, "IRA", ira);
        LoadedReturn::SetAmount(copy, "WH", withheld);
    };
    add(Dollars(10000), 0, "1", true, Dollars(1500));
    add(Dollars(20000), Dollars(18000), "7", false, Dollars(500));
    add(Dollars(5000), 0, "G", true, 0);
    EXPECT_EQ(LoadedReturn::Amount(form, "IRADist"), Dollars(15000));
    EXPECT_EQ(LoadedReturn::Amount(form, "IRATaxable"), Dollars(10000));
    EXPECT_EQ(LoadedReturn::Amount(form, "Pensions"), Dollars(20000));
    EXPECT_EQ(LoadedReturn::Amount(form, "PensionsTaxable"), Dollars(18000));
    EXPECT_EQ(LoadedReturn::Amount(form, "TotalInc"), Dollars(28000));
    EXPECT_EQ(LoadedReturn::Amount(form, "EarlyDistTax"), Dollars(1000));
    EXPECT_EQ(LoadedReturn::Amount(form, "FedWH"), Dollars(2000));
}

// Two employers withheld 4,000 each of social security tax: 653 over the
// 2016 most of 7,347 is credited on line 71. One employer's excess is not
// (the employer repays it). Canceled debt is line 21; the extension's
// payment line 70; last year's overpayment applied is line 65 unless
// estimated payments are typed there.
TEST_F(ReturnTest, PaymentsAndOtherIncome)
{
    LoadedReturn::SetAmount(W2(Dollars(60000)), "sswh", Dollars(4000));
    ICalcForm* second = W2(Dollars(60000));
    LoadedReturn::SetAmount(second, "sswh", Dollars(4000));
    EXPECT_EQ(LoadedReturn::Amount(form, "ExcessSSTax"), Dollars(653));
    LoadedReturn::SetCheck(second, "Spouse", true);
    EXPECT_EQ(LoadedReturn::Amount(form, "ExcessSSTax"), 0);

    LoadedReturn::SetAmount(LoadedReturn::AddCopy(r.Federal(), "USD1099C"), "DebtAmount", Dollars(2000));
    EXPECT_EQ(LoadedReturn::Amount(form, "OtherInc"), Dollars(2000));

    ICalcForm* extension = LoadedReturn::Copy(r.Federal(), "USF4868");
    if (extension == nullptr)
        extension = LoadedReturn::AddCopy(r.Federal(), "USF4868");
    LoadedReturn::SetAmount(extension, "AmountPaying", Dollars(500));
    EXPECT_EQ(LoadedReturn::Amount(form, "ExtensionPay"), Dollars(500));

    ICalcForm* applied = LoadedReturn::Copy(r.Federal(), "USWESTPAY");
    if (applied == nullptr)
        applied = LoadedReturn::AddCopy(r.Federal(), "USWESTPAY");
    LoadedReturn::SetAmount(applied, "Applied", Dollars(300));
    EXPECT_EQ(LoadedReturn::Amount(form, "EstPay"), Dollars(300));
    LoadedReturn::SetAmount(form, "EstPay", Dollars(1000));
    EXPECT_EQ(LoadedReturn::Amount(form, "EstPay"), Dollars(1000));
}

}  // namespace
