// The Schedules K-1 an individual received, each box on its line of the 2016
// return: Schedule E parts II and III, Schedule B, Schedule D, lines 14 and
// 21, and a partner's self-employment tax (Schedule SE). Figures worked by
// hand from the 2016 instructions for Schedule E, Schedule SE and the K-1s.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "tests/taxmodules/rules/LoadedReturn.h"

namespace {

using TaxModulesTest::LoadedReturn;

constexpr std::int64_t Dollars(std::int64_t dollars) { return dollars * 100; }

using Boxes = std::vector<std::pair<const char*, std::int64_t>>;

struct K1Case {
    const char* name;
    const char* form;
    const char* nameField;
    Boxes boxes;
    // Expected lines.
    std::int64_t partII;    // Schedule E line 32
    std::int64_t partIII;   // Schedule E line 37
    std::int64_t royalties; // Schedule E line 26
    std::int64_t line8a;
    std::int64_t line9a;
    std::int64_t line9b;
    std::int64_t line13;
    std::int64_t line14;
    std::int64_t line17;
    std::int64_t line21;
    std::int64_t line57;
};
void PrintTo(const K1Case& row, std::ostream* os) { *os << row.name; }

const K1Case kCases[] = {
    // Partnership: part II (k) 10,000 - 2,000 + 500 + 6,000 - 200 = 14,300,
    // (j) 1,000: line 32 13,300; royalties 700 on line 26; line 41 = 14,000.
    // Schedule D line 5 (100), line 11 800, line 12 1,200: line 7 (100),
    // line 15 2,000, line 16 1,900. Schedule SE: 16,000 x 92.35% = 14,776;
    // 12.4% = 1,832.22 and 2.9% = 428.50: 2,260.73 -> 2,261.
    {"Partnership", "USDPARTK1", "PartName",
     {{"Ordinary", Dollars(10000)}, {"RealEstate", -Dollars(2000)}, {"Rental", Dollars(500)},
      {"Guaranteed", Dollars(6000)}, {"Interest", Dollars(300)}, {"Dividends", Dollars(400)},
      {"QualDividends", Dollars(250)}, {"Royalties", Dollars(700)}, {"STGain", -Dollars(100)},
      {"LTGain", Dollars(1200)}, {"Sec1231", Dollars(800)}, {"OtherInc", Dollars(150)}, {"Sec179", Dollars(1000)},
      {"OtherDed", Dollars(200)}, {"SEEarnings", Dollars(16000)}},
     Dollars(13300), 0, Dollars(700), Dollars(300), Dollars(400), Dollars(250), Dollars(1900), 0, Dollars(14000),
     Dollars(150), Dollars(2261)},
    // S corporation: (k) 8,000 + 1,000 - 500 - 100 = 8,400, (j) 600: line 32
    // 7,800, line 41 7,800 + 300 = 8,100. Line 7 50, line 15 500, line 16
    // 550. The section 1231 loss of 400 is line 14. No self-employment tax.
    {"SCorporation", "USDSCORPK1", "CoName",
     {{"Ordinary", Dollars(8000)}, {"RealEstate", Dollars(1000)}, {"Rental", -Dollars(500)},
      {"Interest", Dollars(100)}, {"Dividends", Dollars(200)}, {"QualDividends", Dollars(200)},
      {"Royalties", Dollars(300)}, {"STGain", Dollars(50)}, {"LTGain", Dollars(500)}, {"Sec1231", -Dollars(400)},
      {"OtherInc", Dollars(75)}, {"Sec179", Dollars(600)}, {"OtherDed", Dollars(100)}},
     Dollars(7800), 0, Dollars(300), Dollars(100), Dollars(200), Dollars(200), Dollars(550), -Dollars(400),
     Dollars(8100), Dollars(75), 0},
    // Estate or trust: part III (f) 1,500 - 300 + 200 = 1,400 = line 37 and
    // line 41; line 16 20 + 800; other portfolio income 90 on line 21.
    {"EstateOrTrust", "USDESTK1", "TrustName",
     {{"Interest", Dollars(250)}, {"Dividends", Dollars(350)}, {"QualDividends", Dollars(100)},
      {"STGain", Dollars(20)}, {"LTGain", Dollars(800)}, {"OthPortInc", Dollars(90)}, {"Ordinary", Dollars(1500)},
      {"RealEstate", -Dollars(300)}, {"Rental", Dollars(200)}},
     0, Dollars(1400), 0, Dollars(250), Dollars(350), Dollars(100), Dollars(820), 0, Dollars(1400), Dollars(90), 0},
    // A loss: (i) 3,000 on part II, line 32 and line 17 (3,000).
    {"PartnershipLoss", "USDPARTK1", "PartName", {{"Ordinary", -Dollars(3000)}}, -Dollars(3000), 0, 0, 0, 0, 0, 0, 0,
     -Dollars(3000), 0, 0},
};

class K1Cases : public ::testing::TestWithParam<K1Case> {};

TEST_P(K1Cases, EachBoxReachesItsLine)
{
    const K1Case& c = GetParam();
    LoadedReturn r("1040");
    ASSERT_TRUE(r.Loaded()) << r.Error();
    IFormManager& fed = r.Federal();
    LoadedReturn::SetText(LoadedReturn::Copy(fed, "USWTPINFO"), "FilingStatus", "1");
    ICalcForm* k1 = LoadedReturn::AddCopy(fed, c.form);
    LoadedReturn::SetText(k1, c.nameField, "Issuer");
    LoadedReturn::SetText(k1, "EIN", "12-3456789");
    for (const auto& [box, amount] : c.boxes)
        LoadedReturn::SetAmount(k1, box, amount);

    ICalcForm* e = LoadedReturn::Copy(fed, "USSCHE");
    ASSERT_NE(e, nullptr);
    EXPECT_NE(LoadedReturn::Int(e, "Required"), 0);
    EXPECT_EQ(LoadedReturn::Amount(e, "P32"), c.partII);
    EXPECT_EQ(LoadedReturn::Amount(e, "E37"), c.partIII);
    EXPECT_EQ(LoadedReturn::Amount(e, "Line26"), c.royalties);
    EXPECT_EQ(LoadedReturn::Amount(e, "Total41"), c.line17);
    if (c.partII != 0) {
        EXPECT_EQ(LoadedReturn::Text(e, "PName"), "Issuer");
    }
    if (c.partIII != 0) {
        EXPECT_EQ(LoadedReturn::Text(e, "EName"), "Issuer");
    }
    ICalcForm* form = LoadedReturn::Copy(fed, "USF1040");
    EXPECT_EQ(LoadedReturn::Amount(form, "TaxInt"), c.line8a);
    EXPECT_EQ(LoadedReturn::Amount(form, "OrdDividends"), c.line9a);
    EXPECT_EQ(LoadedReturn::Amount(form, "QualDividends"), c.line9b);
    EXPECT_EQ(LoadedReturn::Amount(form, "CapitalGain"), c.line13);
    EXPECT_EQ(LoadedReturn::Amount(form, "OtherGains"), c.line14);
    EXPECT_EQ(LoadedReturn::Amount(form, "SchedE"), c.line17);
    EXPECT_EQ(LoadedReturn::Amount(form, "OtherInc"), c.line21);
    EXPECT_EQ(LoadedReturn::Amount(form, "SETax"), c.line57);
    if (c.line8a != 0) {
        ICalcForm* b = LoadedReturn::Copy(fed, "USSCHB");
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(LoadedReturn::Text(b, "IntPayer"), "Issuer");
    }
}

INSTANTIATE_TEST_SUITE_P(K1s2016, K1Cases, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<K1Case>& row) { return std::string(row.param.name); });

class SelfEmploymentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(r.Loaded()) << r.Error();
        LoadedReturn::SetText(LoadedReturn::Copy(r.Federal(), "USWTPINFO"), "FilingStatus", "2");
        form = LoadedReturn::Copy(r.Federal(), "USF1040");
    }
    LoadedReturn r{"1040"};
    ICalcForm* form = nullptr;
};

// Each spouse files his own Schedule SE, and the 12.4 per cent stops at the
// wage base less his own social security wages. The taxpayer: K-1 box 14
// of 100,000 (92,350 of earnings) and W-2 box 3 wages of 50,000: line 9
// 68,500, 12.4% = 8,494.00, 2.9% of 92,350 = 2,678.15: 11,172.15 -> 11,172,
// half 5,586. The spouse: Schedule C profit 10,000 (9,235): 1,145.14 +
// 267.82 = 1,412.96 -> 1,413, half 706.50 -> 707 (her wages of 20,000 leave
// the base untouched). Line 57 12,585; line 27 6,293.
TEST_F(SelfEmploymentTest, EachSpouseAgainstHisOwnWageBase)
{
    ICalcForm* w2 = LoadedReturn::AddCopy(r.Federal(), "USDW2");
    LoadedReturn::SetAmount(w2, "Wages", Dollars(50000));
    LoadedReturn::SetAmount(w2, "sswages", Dollars(50000));
    ICalcForm* spouseW2 = LoadedReturn::AddCopy(r.Federal(), "USDW2");
    LoadedReturn::SetAmount(spouseW2, "Wages", Dollars(20000));
    LoadedReturn::SetAmount(spouseW2, "sswages", Dollars(20000));
    LoadedReturn::SetCheck(spouseW2, "Spouse", true);
    ICalcForm* k1 = LoadedReturn::AddCopy(r.Federal(), "USDPARTK1");
    LoadedReturn::SetAmount(k1, "SEEarnings", Dollars(100000));
    ICalcForm* business = LoadedReturn::AddCopy(r.Federal(), "USSCHC");
    LoadedReturn::SetAmount(business, "GrossReceipts", Dollars(10000));
    LoadedReturn::SetCheck(business, "IsSpouse", true);

    ICalcForm* taxpayer = LoadedReturn::Copy(r.Federal(), "USSCHSE", 1);
    ICalcForm* spouse = LoadedReturn::Copy(r.Federal(), "USSCHSE", 2);
    ASSERT_NE(taxpayer, nullptr);
    ASSERT_NE(spouse, nullptr);
    EXPECT_EQ(LoadedReturn::Amount(taxpayer, "Line9"), Dollars(68500));
    EXPECT_EQ(LoadedReturn::Amount(taxpayer, "Line12"), Dollars(11172));
    EXPECT_EQ(LoadedReturn::Amount(taxpayer, "Line13"), Dollars(5586));
    EXPECT_EQ(LoadedReturn::Amount(spouse, "Line12"), Dollars(1413));
    EXPECT_EQ(LoadedReturn::Amount(spouse, "Line13"), Dollars(707));
    EXPECT_EQ(LoadedReturn::Amount(form, "SETax"), Dollars(12585));
    EXPECT_EQ(LoadedReturn::Amount(form, "HalfSETax"), Dollars(6293));
}

// Under $400 of earnings (433 x 92.35% = 399.88) there is no tax and the
// schedule does not print.
TEST_F(SelfEmploymentTest, NothingUnderFourHundredDollars)
{
    LoadedReturn::SetAmount(LoadedReturn::AddCopy(r.Federal(), "USDPARTK1"), "SEEarnings", Dollars(433));
    EXPECT_EQ(LoadedReturn::Amount(form, "SETax"), 0);
    ICalcForm* schedule = LoadedReturn::Copy(r.Federal(), "USSCHSE");
    EXPECT_TRUE(schedule == nullptr || LoadedReturn::Int(schedule, "Required") == 0);
}

}  // namespace
