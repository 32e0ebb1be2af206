// Sales of 2016 on Form 8949 by box, Schedule D, the capital loss limit and
// the Capital Loss Carryover Worksheet of the 2016 Schedule D instructions.
// The figures are worked by hand from those instructions.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "tests/taxmodules/rules/LoadedReturn.h"
#include "tests/taxmodules/rules/SingleFilerReturn.h"

namespace {

using TaxModulesTest::LoadedReturn;

constexpr std::int64_t Dollars(std::int64_t dollars) { return dollars * 100; }

class ScheduleDTest : public TaxModulesTest::SingleFilerReturn {
protected:
    void Wages(std::int64_t wages)
    {
        LoadedReturn::SetAmount(LoadedReturn::AddCopy(r.Federal(), "USDW2"), "Wages", wages);
    }

    ICalcForm* Sale(const char* box, const char* acquired, const char* sold, std::int64_t proceeds, std::int64_t basis)
    {
        ICalcForm* sale = LoadedReturn::AddCopy(r.Federal(), "USDCapGain");
        LoadedReturn::SetText(sale, "PROPERTY", box[0] != '\0' ? (std::string("Shares ") + box).c_str() : "Shares");
        if (box[0] != '\0')
            LoadedReturn::SetText(sale, "CHECKBOX", box);
        if (acquired[0] != '\0')
            LoadedReturn::SetText(sale, "ACQUIRED", acquired);
        if (sold[0] != '\0')
            LoadedReturn::SetText(sale, "SOLD", sold);
        LoadedReturn::SetAmount(sale, "SALES", proceeds);
        LoadedReturn::SetAmount(sale, "BASIS", basis);
        return sale;
    }

    // The Form 8949 copies by their box: box -> total gain (line 2, column h).
    std::map<std::string, std::int64_t> Forms8949()
    {
        std::map<std::string, std::int64_t> boxes;
        for (int position = 1; ICalcForm* copy = LoadedReturn::Copy(r.Federal(), "USF8949", position); ++position) {
            const std::string box = LoadedReturn::Text(copy, "Box");
            if (!box.empty())
                boxes[box] = LoadedReturn::Amount(copy, "TotGain");
        }
        return boxes;
    }

    ICalcForm* ScheduleD() { return LoadedReturn::Copy(r.Federal(), "USSCHD"); }

};

// One sale in each box. Short-term: A +200, B -500, C +400 (line 7: 100);
// long-term: D +6,000, E -300, F +1,000 with a wash-sale adjustment of 50
// (line 15: 6,750); line 16 and Form 1040 line 13: 6,850. Wages 50,000: AGI
// 56,850, taxable 46,500. Worksheet: line 3 = 6,750 (the smaller of lines
// 15 and 16), line 7 39,750 (tax 5,183.75 + 25% x 2,125 = 5,715.00), 15% of
// 6,750 = 1,012.50; 6,727.50 -> 6,728, below 7,403 on 46,500 by the table.
TEST_F(ScheduleDTest, EachBoxHasItsFormAndItsLine)
{
    Wages(Dollars(50000));
    Sale("A", "01/10/2016", "06/10/2016", Dollars(1000), Dollars(800));
    Sale("B", "02/01/2016", "07/01/2016", Dollars(2000), Dollars(2500));
    Sale("C", "03/01/2016", "08/01/2016", Dollars(500), Dollars(100));
    Sale("D", "01/05/2014", "03/05/2016", Dollars(10000), Dollars(4000));
    Sale("E", "01/05/2014", "03/05/2016", Dollars(3000), Dollars(3300));
    ICalcForm* washed = Sale("F", "01/05/2014", "03/05/2016", Dollars(1200), Dollars(200));
    LoadedReturn::SetText(washed, "CODE", "W");
    LoadedReturn::SetAmount(washed, "ADJUSTMENT", Dollars(50));

    const std::map<std::string, std::int64_t> expected = {{"A", Dollars(200)},  {"B", -Dollars(500)},
                                                          {"C", Dollars(400)},  {"D", Dollars(6000)},
                                                          {"E", -Dollars(300)}, {"F", Dollars(1050)}};
    EXPECT_EQ(Forms8949(), expected);
    ICalcForm* d = ScheduleD();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(LoadedReturn::Amount(d, "TOTSTA"), Dollars(200));
    EXPECT_EQ(LoadedReturn::Amount(d, "TOTSTB"), -Dollars(500));
    EXPECT_EQ(LoadedReturn::Amount(d, "TOTSTC"), Dollars(400));
    EXPECT_EQ(LoadedReturn::Amount(d, "NetST"), Dollars(100));
    EXPECT_EQ(LoadedReturn::Amount(d, "TOTLTA"), Dollars(6000));
    EXPECT_EQ(LoadedReturn::Amount(d, "TOTLTB"), -Dollars(300));
    EXPECT_EQ(LoadedReturn::Amount(d, "TOTLTC"), Dollars(1050));
    EXPECT_EQ(LoadedReturn::Amount(d, "NetLT"), Dollars(6750));
    EXPECT_EQ(LoadedReturn::Amount(d, "NetGain"), Dollars(6850));
    EXPECT_NE(LoadedReturn::Int(d, "Required"), 0);
    EXPECT_EQ(LoadedReturn::Amount(form, "CapitalGain"), Dollars(6850));
    EXPECT_EQ(LoadedReturn::Amount(form, "Tax"), Dollars(6728));
    // The box F form shows the sale's row as Form 8949 does.
    for (int position = 1; ICalcForm* copy = LoadedReturn::Copy(r.Federal(), "USF8949", position); ++position) {
        if (LoadedReturn::Text(copy, "Box") != "F")
            continue;
        EXPECT_EQ(LoadedReturn::Text(copy, "Description"), "Shares F");
        EXPECT_EQ(LoadedReturn::Text(copy, "Acquired"), "01/05/2014");
        EXPECT_EQ(LoadedReturn::Text(copy, "AdjCode"), "W");
        EXPECT_EQ(LoadedReturn::Amount(copy, "Adjustment"), Dollars(50));
        EXPECT_EQ(LoadedReturn::Text(copy, "Part"), "Part II, long-term");
    }
}

// A sale as the CSV import writes it (its own fields, whole dollars) is
// named by its description and counts in the box of its term: held from
// 05/02/2012 to 11/20/2016, long-term; imported with basis, box D; 5,000 -
// 1,500 = 3,500 on line 8b.
TEST_F(ScheduleDTest, ASaleTheCsvImportWroteIsNamedAndCounted)
{
    ICalcForm* sale = LoadedReturn::AddCopy(r.Federal(), "USDCapGain");
    LoadedReturn::SetCheck(sale, "CSVImport", true);
    LoadedReturn::SetText(sale, "CSVDescription", "Gamma Inc 10");
    LoadedReturn::SetText(sale, "CSVAcquired", "05/02/2012");
    LoadedReturn::SetText(sale, "CSVSold", "11/20/2016");
    LoadedReturn::SetText(sale, "CSVSales", "5000");
    LoadedReturn::SetText(sale, "CSVBasis", "1500");
    EXPECT_EQ(LoadedReturn::Text(sale, "PROPERTY"), "Gamma Inc 10") << "the copy's name in the lists";
    EXPECT_EQ(Forms8949(), (std::map<std::string, std::int64_t>{{"D", Dollars(3500)}}));
    EXPECT_EQ(LoadedReturn::Amount(ScheduleD(), "TOTLTA"), Dollars(3500));
    // The user's own name for the sale stands.
    LoadedReturn::SetText(sale, "PROPERTY", "Gamma shares");
    EXPECT_EQ(LoadedReturn::Text(sale, "PROPERTY"), "Gamma shares");
}

// A sale without a box takes the box of its term and of what the broker
// reported: basis not reported to the IRS is box B or E, an imported sale
// with basis reported A or D, a sale typed without a Form 1099-B C or F.
// Fifteen sales in one box need two copies of the form.
TEST_F(ScheduleDTest, BoxesOfSalesWithoutOneAndAPageOfFourteen)
{
    ICalcForm* noBasis = Sale("", "", "", Dollars(900), Dollars(1000));
    LoadedReturn::SetText(noBasis, "OFXLongShort", "LONG");
    LoadedReturn::SetCheck(noBasis, "OFXBasisNotShown", true);
    ICalcForm* imported = Sale("", "", "", Dollars(700), Dollars(600));
    LoadedReturn::SetText(imported, "OFXLongShort", "SHORT");
    LoadedReturn::SetCheck(imported, "OFXImport", true);
    Sale("", "05/01/2016", "09/01/2016", Dollars(300), Dollars(200));
    for (int i = 0; i < 15; ++i)
        Sale("D", "01/05/2010", "03/05/2016", Dollars(110), Dollars(100));
    const std::map<std::string, std::int64_t> expected = {
        {"A", Dollars(100)}, {"C", Dollars(100)}, {"D", Dollars(10)}, {"E", -Dollars(100)}};
    EXPECT_EQ(Forms8949(), expected) << "the second box D copy holds one sale";
    EXPECT_EQ(LoadedReturn::Amount(ScheduleD(), "TOTLTA"), Dollars(150));
    int boxD = 0;
    for (int position = 1; ICalcForm* copy = LoadedReturn::Copy(r.Federal(), "USF8949", position); ++position)
        boxD += LoadedReturn::Text(copy, "Box") == "D" ? 1 : 0;
    EXPECT_EQ(boxD, 2);
    // Fewer sales later: the copy left over is emptied and no longer prints.
    for (int i = 0; i < 15; ++i)
        r.Federal().DeleteFormCopy(LoadedReturn::Copy(r.Federal(), "USDCapGain", 4), 0);
    const std::map<std::string, std::int64_t> fewer = {{"A", Dollars(100)}, {"C", Dollars(100)}, {"E", -Dollars(100)}};
    EXPECT_EQ(Forms8949(), fewer);
}

// The loss limit of line 21 and the carryover to 2017 by the worksheet:
// single, wages 40,000, a short-term loss of 10,000: line 21 (3,000); 2016
// line 41 30,700 (37,000 - 6,300) + 3,000 = 33,700, line 4 3,000, line 8
// 10,000 - 3,000 = 7,000 carried over. Married filing separately: (1,500)
// and 8,500. A loss of 2,000 is all allowed. With no income a long-term
// loss of 5,000 gives no benefit: line 41 (9,300), lines 3 and 4 zero, the
// whole 5,000 carried.
struct LossCase {
    const char* name;
    const char* status;
    std::int64_t wages;
    const char* box;
    std::int64_t loss;
    std::int64_t line13;
    std::int64_t carryover;
};
void PrintTo(const LossCase& row, std::ostream* os) { *os << row.name; }

class CapitalLossCases : public ScheduleDTest, public ::testing::WithParamInterface<LossCase> {};

TEST_P(CapitalLossCases, LimitAndCarryover)
{
    const LossCase& c = GetParam();
    LoadedReturn::SetText(info, "FilingStatus", c.status);
    if (c.wages != 0)
        Wages(c.wages);
    const bool longTerm = c.box[0] >= 'D';
    Sale(c.box, longTerm ? "01/05/2012" : "01/05/2016", "06/05/2016", Dollars(1000), Dollars(1000) + c.loss);
    EXPECT_EQ(LoadedReturn::Amount(ScheduleD(), "NetGain"), -c.loss);
    EXPECT_EQ(LoadedReturn::Amount(form, "CapitalGain"), c.line13);
    EXPECT_EQ(LoadedReturn::Amount(ScheduleD(), "LossAllowed"), c.line13);
    EXPECT_EQ(LoadedReturn::Amount(ScheduleD(), "CarryoverTo2017"), c.carryover);
    EXPECT_EQ(LoadedReturn::Amount(LoadedReturn::Copy(r.Federal(), "USWPrepCarry"), "CapLossCarry"), c.carryover);
    // The preparer's carryover report is offered only with a carryover.
    EXPECT_EQ(r.Federal().GetNamedInt("CarryoverReport"), c.carryover > 0 ? 1 : 0);
}

const LossCase kLosses[] = {
    {"SingleAboveTheLimit", "1", Dollars(40000), "C", Dollars(10000), -Dollars(3000), Dollars(7000)},
    {"SeparateAboveTheLimit", "3", Dollars(40000), "C", Dollars(10000), -Dollars(1500), Dollars(8500)},
    {"BelowTheLimit", "1", Dollars(40000), "A", Dollars(2000), -Dollars(2000), 0},
    {"NoIncomeToOffset", "1", 0, "F", Dollars(5000), -Dollars(3000), Dollars(5000)},
};

INSTANTIATE_TEST_SUITE_P(Losses2016, CapitalLossCases, ::testing::ValuesIn(kLosses),
                         [](const ::testing::TestParamInfo<LossCase>& row) { return std::string(row.param.name); });

// 2015's carryover worksheet figures (line 41 20,000; Schedule D line 21
// (3,000), line 7 (5,000), line 15 (2,000)): line 4 3,000, short-term
// carryover 5,000 - 3,000 = 2,000 (line 6), long-term 2,000 - 0 = 2,000
// (line 14). With a long-term gain of 10,000: line 7 (2,000), line 15
// 8,000, line 16 and Form 1040 line 13 6,000.
TEST_F(ScheduleDTest, CarryoverFromLastYear)
{
    Wages(Dollars(40000));
    ICalcForm* lastYear = LoadedReturn::Copy(r.Federal(), "USWCapLCO");
    if (lastYear == nullptr)
        lastYear = LoadedReturn::AddCopy(r.Federal(), "USWCapLCO");
    LoadedReturn::SetAmount(lastYear, "1040Line41", Dollars(20000));
    LoadedReturn::SetAmount(lastYear, "CapLoss", Dollars(3000));
    LoadedReturn::SetAmount(lastYear, "NetSTCapLoss", Dollars(5000));
    LoadedReturn::SetAmount(lastYear, "NetLTCapLoss", Dollars(2000));
    Sale("D", "01/05/2012", "06/05/2016", Dollars(12000), Dollars(2000));
    ICalcForm* d = ScheduleD();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(LoadedReturn::Amount(d, "STCarryover"), Dollars(2000));
    EXPECT_EQ(LoadedReturn::Amount(d, "LTCarryover"), Dollars(2000));
    EXPECT_EQ(LoadedReturn::Amount(d, "NetST"), -Dollars(2000));
    EXPECT_EQ(LoadedReturn::Amount(d, "NetLT"), Dollars(8000));
    EXPECT_EQ(LoadedReturn::Amount(form, "CapitalGain"), Dollars(6000));
}

}  // namespace
