/*
 * Checks the asset and gain rules on two levels: some tests call the depreciation and tax table
 * functions directly, and the others load a return, type values into its forms and read back what
 * the module calculated. In the second kind a parent form is added before its children, because
 * names, basis and totals pass along that nesting, for example from an asset to its 4562 and on to
 * Schedule C and the 1040. Amounts are whole cents throughout. Results are read right after a
 * value is set, with no separate recalculation step, and a value set later changes what the same
 * field returns next. Each test or parameter row loads its own return, so nothing carries over
 * between them.
 */
#include <cstdint>
#include <numeric>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "taxmodules/rules/AssetWorksheets.h"
#include "taxmodules/rules/FederalTaxTables.h"
#include "tests/taxmodules/rules/LoadedReturn.h"

namespace {

using TaxModules::AssetWorksheets;
using TaxModulesTest::LoadedReturn;

// Turns whole dollars into the cents that the forms and tables use, so Dollars(3000) is 300000. A
// fraction of a dollar can't be passed; such expectations are written directly in cents.
constexpr std::int64_t Dollars(std::int64_t dollars) { return dollars * 100; }

// The recovery years of the 2016 MACRS tables (per cent of the basis, three
// decimals), built by the declining-balance-to-straight-line rule.
struct RecoveryCase {
    const char* life;
    const char* method;
    const char* convention;
    int month;
    // May hold just the leading years of a longer schedule. One per cent of the basis is 100000
    // here, so 14.286 per cent is written 1428600.
    std::vector<std::int64_t> years;  // cents of a 100,000.00 basis
};

class RecoveryYears : public ::testing::TestWithParam<RecoveryCase> {};

// Compares each listed year with the calculated one, then checks the total over the whole
// schedule, including the years that a case doesn't list.
TEST_P(RecoveryYears, FollowTheTables)
{
    const RecoveryCase& c = GetParam();
    const std::vector<std::int64_t> years = AssetWorksheets::RecoveryYears(
        AssetWorksheets::ScheduleOf(c.life, c.method, c.convention, c.month), Dollars(100000));
    // Only a lower bound, because the 15-year and 39-year cases list just their first years. It
    // has to be fatal: the loop below indexes years by the case's length and would read past the
    // end of a shorter result. The tolerance of 100 cents is 0.001 per cent of the basis, the last
    // decimal of the tables.
    ASSERT_GE(years.size(), c.years.size());
    for (std::size_t i = 0; i < c.years.size(); ++i)
        EXPECT_NEAR(static_cast<double>(years[i]), static_cast<double>(c.years[i]), 100.0) << "year " << i + 1;
    // Whatever the rounding, the years add up to the basis.
    EXPECT_EQ(std::accumulate(years.begin(), years.end(), std::int64_t{0}), Dollars(100000));
}

// The first case shows the switch of method. Double declining balance over 5 years is 40 per cent
// a year, halved to 20 in the first. Then 40 per cent of 80 is 32, of 48 is 19.2 and of 28.8 is
// 11.52. The 17.28 left with one and a half years to go gives 11.52 and 5.76 in a straight line.
// In the fourth quarter the first year gets 1.5 of 12 months, 40 x 1.5 / 12 = 5, and the next 40
// per cent of 95 = 38.
INSTANTIATE_TEST_SUITE_P(
    Tables, RecoveryYears,
    ::testing::Values(
        // 5-year 200DB half-year: 20, 32, 19.2, 11.52, 11.52, 5.76.
        RecoveryCase{"5", "200DB", "HY", 6, {2000000, 3200000, 1920000, 1152000, 1152000, 576000}},
        // 7-year 200DB half-year: 14.29, 24.49, 17.49, 12.49, 8.93, 8.92, 8.93, 4.46.
        RecoveryCase{"7", "200DB", "HY", 3, {1428600, 2449000, 1749300, 1249500, 892500, 892500, 892500, 446300}},
        // 15-year 150DB half-year starts 5, 9.5, 8.55.
        RecoveryCase{"15", "150DB", "HY", 1, {500000, 950000, 855000}},
        // 5-year 200DB mid-quarter, fourth quarter: 5, 38.
        RecoveryCase{"5", "200DB", "MQ", 11, {500000, 3800000}},
        // 39-year straight line, mid-month, placed in March: 9.5 of 12
        // months of 1/39, then 1/39 a year.
        RecoveryCase{"39", "SL", "MM", 3, {202991, 256410, 256410}}));

// A blank life, a life that isn't a number and a zero basis all give an empty list rather than a
// list of zeros, so a caller must check the size before indexing.
TEST(RecoveryYears, NothingWithoutALifeOrABasis)
{
    EXPECT_TRUE(AssetWorksheets::RecoveryYears(AssetWorksheets::ScheduleOf("", "200DB", "HY", 1), Dollars(10)).empty());
    EXPECT_TRUE(AssetWorksheets::RecoveryYears(AssetWorksheets::ScheduleOf("abc", "SL", "HY", 1), Dollars(10)).empty());
    EXPECT_TRUE(AssetWorksheets::RecoveryYears(AssetWorksheets::ScheduleOf("5", "SL", "HY", 1), 0).empty());
    // The longest period a worksheet takes still recovers the whole basis.
    const std::vector<std::int64_t> longest =
        AssetWorksheets::RecoveryYears(AssetWorksheets::ScheduleOf("100", "SL", "MM", 12), Dollars(777));
    // A 100-year life touches 101 calendar years: the first holds only half of December, and the
    // rest of that year's share falls into the last one. A full year is 777 cents and the half
    // month about 32.4, so the exact total also shows that rounding loses nothing.
    EXPECT_EQ(longest.size(), 101u);
    EXPECT_EQ(std::accumulate(longest.begin(), longest.end(), std::int64_t{0}), Dollars(777));
}

// A sole proprietor with one Schedule C, its Form 4562 and an asset of each
// worksheet, as the depreciation reports read them.
struct Proprietor {
    // Declared first because the constructor takes the federal form manager from it. The form
    // pointers below come from that return's manager.
    LoadedReturn r{"1040"};
    ICalcForm* scheduleC = nullptr;
    ICalcForm* form4562 = nullptr;

    Proprietor()
    {
        IFormManager& fed = r.Federal();
        scheduleC = LoadedReturn::AddCopy(fed, "USSCHC");
        LoadedReturn::SetText(scheduleC, "BUSNAME", "Main Street Bakery");
        LoadedReturn::SetAmount(scheduleC, "GrossReceipts", Dollars(90000));
        LoadedReturn::SetAmount(scheduleC, "Expenses", Dollars(30000));
        // Nested under the Schedule C, which ties the 4562 and the assets below it to this
        // business: the assets show its BUSNAME, and the 4562's total lowers its net profit.
        form4562 = LoadedReturn::AddCopy(fed, "USF4562", scheduleC);
    }

    // Adds a worksheet under the 4562 and fills in only what the kinds of asset share. Life,
    // convention, method and earlier depreciation are left to the test. The basis is in cents.
    ICalcForm* Asset(const char* form, const char* name, const char* placed, std::int64_t basis)
    {
        ICalcForm* asset = LoadedReturn::AddCopy(r.Federal(), form, form4562);
        LoadedReturn::SetText(asset, "ASSETNAME", name);
        LoadedReturn::SetText(asset, "DPIS", placed);
        LoadedReturn::SetAmount(asset, "BASIS", basis);
        return asset;
    }
};

// Follows two assets up the whole chain: worksheet, 4562, Schedule C, 1040 and the named snapshot
// amounts. A change to one input here moves nearly all of the later figures, so they have to be
// reworked together.
TEST(SoleProprietor, DepreciationFlowsThroughScheduleCToTheReturn)
{
    Proprietor p;
    ASSERT_TRUE(p.r.Loaded()) << p.r.Error();
    IFormManager& fed = p.r.Federal();
    ICalcForm* oven = p.Asset("USWDEPR", "Oven", "06/15/2016", Dollars(20000));
    LoadedReturn::SetText(oven, "LIFE", "5");
    LoadedReturn::SetText(oven, "CONV", "HY");
    LoadedReturn::SetText(oven, "METHOD", "200DB");
    // Section 179 comes off the basis before the yearly percentages apply, and it reaches the 4562
    // on a line of its own.
    LoadedReturn::SetAmount(oven, "CYSEC179REP", Dollars(5000));
    ICalcForm* startUp = p.Asset("USWAMORT", "Start-up costs", "07/01/2016", Dollars(18000));
    LoadedReturn::SetText(startUp, "LIFE", "15");

    // Oven: 15,000 left after section 179, 20 per cent = 3,000; 2017-2021
    // 32, 19.2, 11.52, 11.52 and 5.76 per cent.
    EXPECT_EQ(LoadedReturn::Amount(oven, "DEPR"), Dollars(3000));
    // Row 0 is the year after the return's. With the 3,000 of 2016 these five add up to the 15,000
    // that section 179 left.
    const std::int64_t future[] = {Dollars(4800), Dollars(2880), Dollars(1728), Dollars(1728), Dollars(864)};
    for (std::uint16_t row = 0; row < 5; ++row)
        EXPECT_EQ(LoadedReturn::Amount(oven, "NYDEPR", row), future[row]) << row;
    // The half-year convention uses up half a year in 2016, which leaves 4.5 of 5.
    EXPECT_EQ(LoadedReturn::Text(oven, "YRSREMAIN"), "4.5");
    EXPECT_EQ(LoadedReturn::Text(oven, "BUSNAME"), "Main Street Bakery");
    // Start-up costs: 18,000 over 180 months, six of them in 2016.
    EXPECT_EQ(LoadedReturn::Amount(startUp, "AMORT"), Dollars(600));
    // The first full year: twelve months at 100 each. Six months are used in 2016, so 14.5 of the
    // 15 years remain.
    EXPECT_EQ(LoadedReturn::Amount(startUp, "NYAMORT", 0), Dollars(1200));
    EXPECT_EQ(LoadedReturn::Text(startUp, "YRSREMAIN"), "14.5");

    EXPECT_EQ(LoadedReturn::Amount(p.form4562, "Section179"), Dollars(5000));
    // 5,000 of section 179, 3,000 for the oven and 600 of amortization. Schedule C then shows
    // 90,000 - 30,000 - 8,600 = 51,400.
    EXPECT_EQ(LoadedReturn::Amount(p.form4562, "Total"), Dollars(8600));
    EXPECT_EQ(LoadedReturn::Amount(p.scheduleC, "NetProfit"), Dollars(51400));
    ICalcForm* form = LoadedReturn::Copy(fed, "USF1040");
    EXPECT_EQ(LoadedReturn::Amount(form, "BusinessInc"), Dollars(51400));
    // Schedule SE: 92.35 per cent = 47,467.90; 15.3 per cent = 7,262.59.
    EXPECT_EQ(LoadedReturn::Amount(form, "SETax"), Dollars(7263));
    EXPECT_EQ(LoadedReturn::Amount(form, "OtherTaxes"), Dollars(7263));
    // Half of the rounded 7,263 is 3,631.50, which goes up to 3,632. Halving the unrounded
    // 7,262.59 would give 3,631, so the order of rounding matters here.
    EXPECT_EQ(LoadedReturn::Amount(form, "HalfSETax"), Dollars(3632));
    EXPECT_EQ(LoadedReturn::Amount(form, "AGI"), Dollars(51400 - 3632));
    EXPECT_EQ(fed.GetNamedAmount("IncomeSnapShot"), Dollars(51400));
    EXPECT_EQ(fed.GetNamedAmount("OthTaxSnapShot"), Dollars(7263));
    // Compared with the form's own field instead of a fixed figure, since the total also holds the
    // income tax. The test thus ties the snapshot to the form without repeating the tax tables.
    EXPECT_EQ(fed.GetNamedAmount("TotTaxSnapShot"), LoadedReturn::Amount(form, "TotalTax"));
    EXPECT_EQ(fed.GetNamedAmount("FedRefundSnapShot"), fed.GetNamedAmount("RefundOwe"));
}

// Covers the report copy's life: it is found through its asset, carries the asset's values, stays
// the same object on later calls, and is refused for whatever isn't an asset of the right kind in
// this module.
TEST(SoleProprietor, TheModuleKeepsAReportCopyOfEachDepreciatedAsset)
{
    Proprietor p;
    ASSERT_TRUE(p.r.Loaded()) << p.r.Error();
    IFormManager& fed = p.r.Federal();
    // The name holds markup characters on purpose. They have to arrive in the report copy as
    // typed, not escaped.
    ICalcForm* van = p.Asset("USWDEPR", "Van <&>", "01/10/2015", Dollars(30000));
    LoadedReturn::SetText(van, "LIFE", "5");
    LoadedReturn::SetText(van, "CONV", "HY");
    LoadedReturn::SetText(van, "METHOD", "200DB");
    LoadedReturn::SetAmount(van, "PRIOR", Dollars(6000));
    ICalcForm* old = p.Asset("USWACRS", "Barn", "03/01/1985", Dollars(10000));

    const std::uint16_t reportForm = fed.GetFormId("USWDEPRREPORT");
    // GetFormId gives 0 for a name it doesn't know. The check has to stop the test, since a
    // request with form 0 returns null further down.
    ASSERT_NE(reportForm, 0);
    ICalcForm* report = fed.GetReportCopy(reportForm, van);
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->GetParentForm(), van);
    EXPECT_EQ(fed.GetReportCopy(reportForm, van), report);  // one copy, kept
    EXPECT_EQ(LoadedReturn::Text(report, "ASSETNAME"), "Van <&>");
    EXPECT_EQ(LoadedReturn::Text(report, "DPIS"), "01/10/2015");
    EXPECT_EQ(LoadedReturn::Text(report, "BUSNAME"), "Main Street Bakery");
    // The worksheet's PRIOR, typed on the van, appears on the report copy under another field
    // name.
    EXPECT_EQ(LoadedReturn::Amount(report, "PRIORSTATEDEPRREP"), Dollars(6000));
    // The second recovery year is 2016: 32 per cent; 2017 is 19.2.
    EXPECT_EQ(LoadedReturn::Amount(van, "DEPR"), Dollars(9600));
    // Row 0 is 2017: 19.2 per cent of 30,000. Half of 2015 and all of 2016 are used by then, which
    // leaves 3.5 of 5 years.
    EXPECT_EQ(LoadedReturn::Amount(report, "NYDEPR", 0), Dollars(5760));
    EXPECT_EQ(LoadedReturn::Text(report, "YRSREMAIN"), "3.5");
    // Only USWDEPR assets have one; a copy of another module has none.
    EXPECT_EQ(fed.GetReportCopy(reportForm, old), nullptr);
    EXPECT_EQ(fed.GetReportCopy(reportForm, nullptr), nullptr);
    // Builds a form copy that belongs to another form manager. The federal manager has to return
    // null for it instead of attaching a report copy to a foreign form.
    IFormManager* california = p.r.AddState("CA");
    ASSERT_NE(california, nullptr);
    ICalcForm* stateForm = LoadedReturn::Copy(*california, "CA540");
    ASSERT_NE(stateForm, nullptr);
    EXPECT_EQ(fed.GetReportCopy(reportForm, stateForm), nullptr);
    EXPECT_EQ(fed.GetReportCopy(0, van), nullptr) << "no report form";
    fed.FinishReport();
    // FinishReport doesn't drop the copy: the same pointer comes back, so pointers taken before
    // the call still match.
    EXPECT_EQ(fed.GetReportCopy(reportForm, van), report);
}

// A sale added under an asset worksheet takes its description, date, basis and depreciation from
// that parent. One added without a parent relies on its own fields.
TEST(SoleProprietor, ASaleUnderAnAssetStartsFromItsWorksheet)
{
    Proprietor p;
    ASSERT_TRUE(p.r.Loaded()) << p.r.Error();
    IFormManager& fed = p.r.Federal();
    ICalcForm* mixer = p.Asset("USWDEPR", "Mixer", "02/01/2014", Dollars(4000));
    LoadedReturn::SetAmount(mixer, "PRIOR", Dollars(2000));
    // Typed straight into the worksheet, as no life is given. The sale takes both amounts
    // together, 2,000 of earlier years and 500 of this one, as its depreciation of 2,500.
    LoadedReturn::SetAmount(mixer, "DEPR", Dollars(500));
    ICalcForm* sale = LoadedReturn::AddCopy(fed, "USDBUSASSDEPR", mixer);
    ASSERT_NE(sale, nullptr);
    LoadedReturn::SetText(sale, "SOLD", "09/30/2016");
    LoadedReturn::SetAmount(sale, "SALES", Dollars(2000));
    EXPECT_EQ(LoadedReturn::Text(sale, "PROPERTY"), "Mixer");
    EXPECT_EQ(LoadedReturn::Text(sale, "ACQUIRED"), "02/01/2014");
    EXPECT_EQ(LoadedReturn::Amount(sale, "DEPR"), Dollars(2500));
    // 2,000 - (4,000 - 2,500).
    EXPECT_EQ(LoadedReturn::Amount(sale, "GAIN"), Dollars(500));

    // With no asset above it the typed basis counts. The loss of 800 stays whole at this level.
    ICalcForm* loose = LoadedReturn::AddCopy(fed, "USDBUSASS");
    LoadedReturn::SetAmount(loose, "SALES", Dollars(100));
    LoadedReturn::SetAmount(loose, "BASIS", Dollars(900));
    EXPECT_EQ(LoadedReturn::Amount(loose, "GAIN"), -Dollars(800));
}

// Which of the three term fields a sale fills, and with what.
struct SaleCase {
    const char* acquired;
    const char* sold;
    const char* box;
    bool collectible;
    // Compared by content, as a string, with each field name. The fields that don't match must be
    // zero.
    const char* filled;  // STGAIN, MIDLTGAIN or LONGLTGAIN
};

class CapitalGainTerm : public ::testing::TestWithParam<SaleCase> {};

// Loads a return for each row, enters one sale and checks that the gain lands in exactly one of
// the three term fields. The adjustment is signed and added: 5,000 - 3,000 - 250 = 1,750.
TEST_P(CapitalGainTerm, HeldMoreThanOneYearIsLongTerm)
{
    const SaleCase& c = GetParam();
    LoadedReturn r("1040");
    ASSERT_TRUE(r.Loaded()) << r.Error();
    ICalcForm* sale = LoadedReturn::AddCopy(r.Federal(), "USDCapGain");
    LoadedReturn::SetText(sale, "PROPERTY", "100 sh. XYZ");
    // A blank date or box is not set at all, so the field stays as a new copy has it.
    if (*c.acquired != '\0')
        LoadedReturn::SetText(sale, "ACQUIRED", c.acquired);
    LoadedReturn::SetText(sale, "SOLD", c.sold);
    if (*c.box != '\0')
        LoadedReturn::SetText(sale, "CHECKBOX", c.box);
    LoadedReturn::SetCheck(sale, "COLLECTIBLE", c.collectible);
    LoadedReturn::SetAmount(sale, "SALES", Dollars(5000));
    LoadedReturn::SetAmount(sale, "BASIS", Dollars(3000));
    LoadedReturn::SetAmount(sale, "ADJUSTMENT", -Dollars(250));

    EXPECT_EQ(LoadedReturn::Amount(sale, "HTMLGAIN"), Dollars(1750));
    for (const char* field : {"STGAIN", "MIDLTGAIN", "LONGLTGAIN"})
        EXPECT_EQ(LoadedReturn::Amount(sale, field), std::string(field) == c.filled ? Dollars(1750) : 0) << field;
}

// The leap day rows fix the anniversary where the next year has no 29 February: a sale on 28
// February 2013 is still short-term, one on 1 March is long-term. The two collectible rows show
// that the flag only moves a long-term gain, from LONGLTGAIN to MIDLTGAIN, and leaves a short-term
// one in STGAIN. Box E stands for long-term and B for short-term when there is no purchase date.
INSTANTIATE_TEST_SUITE_P(
    Sales, CapitalGainTerm,
    ::testing::Values(SaleCase{"03/15/2015", "03/15/2016", "", false, "STGAIN"},      // exactly one year
                      SaleCase{"03/15/2015", "03/16/2016", "", false, "LONGLTGAIN"},  // one day more
                      SaleCase{"02/29/2012", "02/28/2013", "", false, "STGAIN"},
                      SaleCase{"02/29/2012", "03/01/2013", "", false, "LONGLTGAIN"},
                      SaleCase{"01/05/2010", "06/01/2016", "A", true, "MIDLTGAIN"},   // dates beat the box
                      SaleCase{"", "06/01/2016", "E", false, "LONGLTGAIN"},            // inherited: box decides
                      SaleCase{"", "06/01/2016", "B", true, "STGAIN"}));

// A sale a broker's import brought: its box, dates and term in the import's
// own fields, which count where the typed ones are blank.
struct ImportedSaleCase {
    const char* acquired;
    const char* sold;
    const char* box;
    const char* term;
    const char* filled;
};

class ImportedCapitalGainTerm : public ::testing::TestWithParam<ImportedSaleCase> {};

// The typed dates and box are never set here, so the term can only come from the import's fields.
// The amounts are typed, giving a gain of 500 in each row.
TEST_P(ImportedCapitalGainTerm, TheBrokersDatesBoxAndTermCount)
{
    const ImportedSaleCase& c = GetParam();
    LoadedReturn r("1040");
    ASSERT_TRUE(r.Loaded()) << r.Error();
    ICalcForm* sale = LoadedReturn::AddCopy(r.Federal(), "USDCapGain");
    LoadedReturn::SetText(sale, "PROPERTY", "10 sh. AT&T");
    LoadedReturn::SetText(sale, "OFXDTAqd", c.acquired);
    LoadedReturn::SetText(sale, "OFXDTSale", c.sold);
    LoadedReturn::SetText(sale, "OFXForm8949Code", c.box);
    LoadedReturn::SetText(sale, "OFXLongShort", c.term);
    LoadedReturn::SetAmount(sale, "SALES", Dollars(1500));
    LoadedReturn::SetAmount(sale, "BASIS", Dollars(1000));

    for (const char* field : {"STGAIN", "LONGLTGAIN"})
        EXPECT_EQ(LoadedReturn::Amount(sale, field), std::string(field) == c.filled ? Dollars(500) : 0) << field;
}

// The rows fix the order of precedence: both dates first, then the box, then the term. In the last
// row the date can't be read and counts as missing, and box A then wins over the term LONG, so the
// gain is short-term.
INSTANTIATE_TEST_SUITE_P(
    Sales, ImportedCapitalGainTerm,
    ::testing::Values(ImportedSaleCase{"01/02/2015", "06/30/2016", "", "", "LONGLTGAIN"},  // the broker's dates
                      ImportedSaleCase{"01/02/2016", "06/30/2016", "D", "LONG", "STGAIN"},  // dates beat box and term
                      ImportedSaleCase{"", "06/30/2016", "D", "", "LONGLTGAIN"},            // no date bought: the box
                      ImportedSaleCase{"", "06/30/2016", "", "LONG", "LONGLTGAIN"},         // nor a box: the term
                      ImportedSaleCase{"", "06/30/2016", "", "SHORT", "STGAIN"},
                      ImportedSaleCase{"junk", "06/30/2016", "A", "LONG", "STGAIN"}));      // a date that does not read

// A sale a CSV file brought: its amounts, dates, category and term in the
// CSV fields, which count where the typed ones are blank.
struct CsvSaleCase {
    // Becomes part of the test's name through the generator below the table, so it must be unique
    // and made of letters and digits only.
    const char* name;
    const char* acquired;
    const char* category;
    const char* term;
    std::int64_t typedSales;  // whole dollars; 0 leaves SALES blank
    const char* filled;
    std::int64_t gain;  // whole dollars
};

// GoogleTest finds this overload through the type's namespace and prints the row's name instead of
// its raw bytes. It must stay in the same namespace as the struct.
void PrintTo(const CsvSaleCase& c, std::ostream* os)
{
    *os << c.name;
}

class CsvCapitalGain : public ::testing::TestWithParam<CsvSaleCase> {};

// Fills the CSV fields in each row and types SALES only where the row asks for it, so that each
// field falls back by itself.
TEST_P(CsvCapitalGain, TheFilesFieldsCountWhereTheTypedOnesAreBlank)
{
    const CsvSaleCase& c = GetParam();
    LoadedReturn r("1040");
    ASSERT_TRUE(r.Loaded()) << r.Error();
    ICalcForm* sale = LoadedReturn::AddCopy(r.Federal(), "USDCapGain");
    LoadedReturn::SetText(sale, "CSVAcquired", c.acquired);
    LoadedReturn::SetText(sale, "CSVSold", "06/30/2016");
    LoadedReturn::SetText(sale, "CSVRepCat", c.category);
    LoadedReturn::SetText(sale, "CSVHoldingPer", c.term);
    LoadedReturn::SetAmount(sale, "CSVSales", Dollars(1500));
    LoadedReturn::SetAmount(sale, "CSVBasis", Dollars(1000));
    // A typed amount replaces only its own counterpart: 1,200 typed less the file's basis of 1,000
    // gives 200.
    if (c.typedSales != 0) LoadedReturn::SetAmount(sale, "SALES", Dollars(c.typedSales));

    EXPECT_EQ(LoadedReturn::Amount(sale, "HTMLGAIN"), Dollars(c.gain));
    for (const char* field : {"STGAIN", "LONGLTGAIN"})
        EXPECT_EQ(LoadedReturn::Amount(sale, field), std::string(field) == c.filled ? Dollars(c.gain) : 0) << field;
}

// The precedence runs from dates to category to term. "Various" isn't a date, so category E
// decides there. The last row has none of the three, and its gain counts as short-term.
INSTANTIATE_TEST_SUITE_P(
    Sales, CsvCapitalGain,
    ::testing::Values(CsvSaleCase{"TheFilesDates", "01/02/2015", "", "", 0, "LONGLTGAIN", 500},
                      CsvSaleCase{"DatesBeatCategoryAndTerm", "01/02/2016", "D", "L", 0, "STGAIN", 500},
                      CsvSaleCase{"VariousLeavesTheCategory", "Various", "E", "", 0, "LONGLTGAIN", 500},
                      CsvSaleCase{"NorACategoryTheTerm", "", "", "L", 0, "LONGLTGAIN", 500},
                      CsvSaleCase{"ShortTerm", "", "", "S", 0, "STGAIN", 500},
                      CsvSaleCase{"TypedProceedsBeatTheFiles", "", "", "", 1200, "STGAIN", 200}),
    [](const ::testing::TestParamInfo<CsvSaleCase>& row) { return std::string(row.param.name); });

TEST(ReportStandIns, EveryReturnTypeCarriesWhatTheReportsRead)
{
    // The forms and switches of the Reports menu, and the figures of the
    // refund snapshot and the tax summary.
    LoadedReturn individual("1040");
    ASSERT_TRUE(individual.Loaded()) << individual.Error();
    IFormManager& fed = individual.Federal();
    for (const char* page : {"USWFilingInst", "uswcarescope", "USWAverages", "USWEFQual", "USWPrepCarry",
                             "USWFAFSAIntro", "USWJtVsSep", "USWPriorYr", "USWTaxCalc", "USWPrepSumm", "USDW4"}) {
        // Looks the page up by name and then asks for copy 1, which must exist without the test
        // adding it. The fatal check keeps an unknown name from reaching the copy lookup as 0.
        const std::uint16_t id = fed.GetFormId(page);
        ASSERT_NE(id, 0) << page;
        EXPECT_NE(fed.GetFormCopyAt(id, 1), nullptr) << page << " has the copy the report viewer opens";
    }
    // Only the presence of each name is checked, before any income is entered. The values follow
    // once the W-2 is in.
    for (const char* name : {"IncomeSnapShot", "DedSnapShot", "TaxIncSnapShot", "TaxSnapShot", "NonRefCredSnapShot",
                             "OthTaxSnapShot", "TotTaxSnapShot", "PaymentSnapShot", "FedRefundSnapShot"})
        EXPECT_NE(fed.GetNameValuePair(name), nullptr) << name;
    ICalcForm* w2 = LoadedReturn::AddCopy(fed, "USDW2");
    LoadedReturn::SetAmount(w2, "Wages", Dollars(40000));
    LoadedReturn::SetAmount(w2, "FedWH", Dollars(5000));
    EXPECT_EQ(fed.GetNamedAmount("IncomeSnapShot"), Dollars(40000));
    EXPECT_EQ(fed.GetNamedAmount("DedSnapShot"), LoadedReturn::Amount(LoadedReturn::Copy(fed, "USF1040"), "Deduction"));
    EXPECT_EQ(fed.GetNamedAmount("PaymentSnapShot"), Dollars(5000));
    EXPECT_EQ(LoadedReturn::Amount(LoadedReturn::Copy(fed, "USWPrepSumm"), "FedWH"), Dollars(5000));

    // Loads a separate return for each business type. The messages carry the type and form because
    // a failure in the loop would not show them otherwise.
    for (const char* type : {"1120S", "1120", "1065", "990"}) {
        LoadedReturn business(type);
        ASSERT_TRUE(business.Loaded()) << business.Error();
        for (const char* form : {"USWDEPR", "USWACRS", "USWAMORT", "USWDEPRREPORT", "USWDEPRSTATE", "USDBUSASSDEPR",
                                 "USDBUSASS"})
            EXPECT_NE(business.Federal().GetFormId(form), 0) << type << " " << form;
        EXPECT_NE(business.Federal().GetNameValuePair("RefundOwe"), nullptr) << type;
    }
    LoadedReturn corporation("1120S");
    ASSERT_TRUE(corporation.Loaded()) << corporation.Error();
    IFormManager* california = corporation.AddState("CA");
    ASSERT_NE(california, nullptr);
    EXPECT_EQ(california->GetNamedInt("ShowStateRefund"), 1);
}

// Checks what a state worksheet takes from its federal asset, and that a value typed on the state
// side isn't overwritten by it.
TEST(ReportStandIns, StateWorksheetStartsFromTheFederalAsset)
{
    LoadedReturn r("1065");
    ASSERT_TRUE(r.Loaded()) << r.Error();
    IFormManager& fed = r.Federal();
    // There is no Schedule C in this return, so the asset's business name comes from the entity
    // name instead.
    LoadedReturn::SetText(LoadedReturn::Copy(fed, "USWBASICINFO"), "EntityName", "Smith & Jones");
    ICalcForm* form4562 = LoadedReturn::AddCopy(fed, "USF4562", LoadedReturn::Copy(fed, "USF1065"));
    ICalcForm* truck = LoadedReturn::AddCopy(fed, "USWDEPR", form4562);
    LoadedReturn::SetText(truck, "ASSETNAME", "Truck");
    LoadedReturn::SetText(truck, "LIFE", "5");
    LoadedReturn::SetAmount(truck, "BASIS", Dollars(25000));
    LoadedReturn::SetAmount(truck, "DEPR", Dollars(5000));
    // The module keeps one state worksheet under each asset.
    ICalcForm* state = fed.GetChildCopyOfForm(truck, fed.GetFormId("USWDEPRSTATE"), 1);
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(fed.GetChildCopiesOf(truck, fed.GetFormId("USWDEPRSTATE")), 1);
    // The California life, basis and depreciation are read after this switch is on, and they match
    // the federal worksheet. A checked box reads back as the text "X".
    LoadedReturn::SetCheck(state, "CAYES", true);
    LoadedReturn::SetAmount(state, "NYSTATEDEPR", Dollars(4000));

    EXPECT_EQ(LoadedReturn::Text(truck, "BUSNAME"), "Smith & Jones");
    EXPECT_EQ(LoadedReturn::Text(state, "BUSNAME"), "Smith & Jones");
    EXPECT_EQ(LoadedReturn::Text(state, "ASSETNAME"), "Truck");
    EXPECT_EQ(LoadedReturn::Text(state, "CAYES"), "X");
    EXPECT_EQ(LoadedReturn::Text(state, "CALIFE"), "5");
    EXPECT_EQ(LoadedReturn::Amount(state, "CABASIS"), Dollars(25000));
    EXPECT_EQ(LoadedReturn::Amount(state, "CASTATEDEPR"), Dollars(5000));
    EXPECT_EQ(LoadedReturn::Amount(state, "NYSTATEDEPR"), Dollars(4000));  // typed over
}

}  // namespace

namespace {

// Salaries without income give a loss of 30,000, all of it the sole shareholder's. It uses up the
// 10,000 of stock basis, then the 15,000 of debt basis, and the remaining 5,000 is carried over.
// Neither basis goes below zero.
TEST(OwnerBasis, AShareholdersLossUsesStockThenDebtBasis)
{
    LoadedReturn r("1120S");
    ASSERT_TRUE(r.Loaded()) << r.Error();
    IFormManager& fed = r.Federal();
    ICalcForm* form = LoadedReturn::Copy(fed, "USF1120S");
    LoadedReturn::SetAmount(form, "Salaries", Dollars(30000));
    ICalcForm* k1 = LoadedReturn::AddCopy(fed, "USSCHK1");
    LoadedReturn::SetText(k1, "Shareholder", "Pat");
    LoadedReturn::SetReal(k1, "StockOwnership", 100.0);
    // The module supplies this worksheet under the K-1, so the K-1 has to be added before it is
    // looked up.
    ICalcForm* basis = LoadedReturn::Copy(fed, "USWBasis");
    ASSERT_NE(basis, nullptr);
    EXPECT_EQ(basis->GetParentForm(), k1);
    EXPECT_EQ(LoadedReturn::Text(basis, "Shareholder"), "Pat");
    LoadedReturn::SetAmount(basis, "BasisBOY", Dollars(10000));
    LoadedReturn::SetAmount(basis, "DebtBasisBOY", Dollars(15000));

    EXPECT_EQ(LoadedReturn::Amount(k1, "Ordinary"), -Dollars(30000));
    EXPECT_EQ(LoadedReturn::Amount(basis, "StkNetAdj"), -Dollars(10000));
    EXPECT_EQ(LoadedReturn::Amount(basis, "StkBasisEOY"), 0);
    EXPECT_EQ(LoadedReturn::Amount(basis, "DebtNetAdj"), -Dollars(15000));
    EXPECT_EQ(LoadedReturn::Amount(basis, "DebtBasisEOY"), 0);
    EXPECT_EQ(LoadedReturn::Amount(basis, "LossCO"), Dollars(5000));
    EXPECT_EQ(LoadedReturn::Amount(LoadedReturn::Copy(fed, "USSchK"), "Ordinary"), -Dollars(30000));
    EXPECT_EQ(LoadedReturn::Text(LoadedReturn::Copy(fed, "USSchK"), "EndK1CapPerc"), "100.0000");
}

TEST(OwnerBasis, ABeneficiarysShareOfTheDistributions)
{
    LoadedReturn r("1041");
    ASSERT_TRUE(r.Loaded()) << r.Error();
    IFormManager& fed = r.Federal();
    ICalcForm* first = LoadedReturn::AddCopy(fed, "USSCHK1");
    LoadedReturn::SetAmount(first, "TotDist", Dollars(2500));
    LoadedReturn::SetAmount(first, "Interest", Dollars(40));
    ICalcForm* second = LoadedReturn::AddCopy(fed, "USSCHK1");
    LoadedReturn::SetAmount(second, "TotDist", Dollars(7500));
    LoadedReturn::SetAmount(second, "Interest", Dollars(60));
    LoadedReturn::SetAmount(second, "Realestate", Dollars(5));
    // The share is this K-1's part of the distributions on all K-1s, 2,500 of 10,000, as text with
    // six decimals. It is read after the second K-1 is filled in, because that one changes the
    // total.
    EXPECT_EQ(LoadedReturn::Text(first, "Shares"), "0.250000");
    ICalcForm* totals = LoadedReturn::Copy(fed, "USWK1TotalAllo");
    EXPECT_EQ(LoadedReturn::Amount(totals, "USInterest"), Dollars(100));
    EXPECT_EQ(LoadedReturn::Amount(totals, "RealEstate"), Dollars(5));
}

}  // namespace

namespace {

using TaxModules::FederalTaxTables;
using TaxModules::FilingStatus;

// The capital gain worksheet: the gain on top of the ordinary income, at
// 0 per cent up to the status's threshold, then 15 and 20 per cent.
TEST(CapitalGainTax, TheGainTakesTheLowerRatesOnTopOfTheOrdinaryIncome)
{
    // Amounts are whole dollars. The ordinary part is the taxable income less the gain, but not
    // below zero. The rest, less what the zero rate covers, is split between the next two fields.
    struct Case {
        FilingStatus status;
        std::int64_t taxable;
        std::int64_t gain;
        std::int64_t ordinaryPart;
        std::int64_t atFifteen;
        std::int64_t atTwenty;
    };
    // With 35,000 of ordinary income the zero rate covers the gain up to 37,650, so 2,650 is free
    // and 7,350 falls under 15 per cent. In the joint case the gain runs from 400,000 to 500,000
    // and crosses 466,950, which splits it into 66,950 and 33,050. In the last case the gain
    // exceeds the taxable income, so only 60,000 is taxed: 50,400 at zero and 9,600 at 15.
    for (const Case& c : {Case{FilingStatus::Single, 30000, 10000, 20000, 0, 0},
                          Case{FilingStatus::Single, 49650, 10000, 39650, 10000, 0},
                          Case{FilingStatus::Single, 45000, 10000, 35000, 7350, 0},  // 2,650 at 0
                          Case{FilingStatus::MarriedJointly, 500000, 100000, 400000, 66950, 33050},
                          Case{FilingStatus::HeadOfHousehold, 60000, 80000, 0, 9600, 0}}) {  // 50,400 at 0
        // The result is the smaller of the regular tax and the split calculation. Adding 50 before
        // dividing by 100 rounds the cents to a whole dollar, with a half going up. Both sides use
        // Form1040Tax, so this checks how the gain is layered, not the tables themselves.
        const std::int64_t expected = std::min(
            FederalTaxTables::Form1040Tax(c.status, Dollars(c.taxable)),
            (FederalTaxTables::Form1040Tax(c.status, Dollars(c.ordinaryPart)) + Dollars(c.atFifteen) * 15 / 100 +
             Dollars(c.atTwenty) * 20 / 100 + 50) / 100 * 100);
        EXPECT_EQ(FederalTaxTables::Form1040TaxWithGains(c.status, Dollars(c.taxable), Dollars(c.gain)), expected)
            << c.taxable << " " << c.gain;
    }
    // Without a net gain the tax is the regular tax.
    EXPECT_EQ(FederalTaxTables::Form1040TaxWithGains(FilingStatus::Single, Dollars(50000), -Dollars(100)),
              FederalTaxTables::Form1040Tax(FilingStatus::Single, Dollars(50000)));
}

TEST(CapitalGainTax, SalesReachLine13WithTheLossLimited)
{
    LoadedReturn r("1040");
    ASSERT_TRUE(r.Loaded()) << r.Error();
    IFormManager& fed = r.Federal();
    LoadedReturn::SetText(LoadedReturn::Copy(fed, "USWTPINFO"), "FilingStatus", "1");
    ICalcForm* w2 = LoadedReturn::AddCopy(fed, "USDW2");
    LoadedReturn::SetAmount(w2, "Wages", Dollars(60000));
    ICalcForm* form = LoadedReturn::Copy(fed, "USF1040");
    // Read before the sale is added. The later check can then isolate the tax on the gain without
    // knowing the tax on the wages.
    const std::int64_t taxWithoutSales = LoadedReturn::Amount(form, "Tax");
    ICalcForm* sale = LoadedReturn::AddCopy(fed, "USDCapGain");
    LoadedReturn::SetText(sale, "ACQUIRED", "01/01/2010");
    LoadedReturn::SetText(sale, "SOLD", "06/01/2016");
    LoadedReturn::SetAmount(sale, "SALES", Dollars(12000));
    LoadedReturn::SetAmount(sale, "BASIS", Dollars(2000));
    EXPECT_EQ(LoadedReturn::Amount(form, "CapitalGain"), Dollars(10000));
    EXPECT_EQ(LoadedReturn::Amount(form, "TotalInc"), Dollars(70000));
    // The 10,000 long-term gain is taxed at 15 per cent.
    EXPECT_EQ(LoadedReturn::Amount(form, "Tax"), taxWithoutSales + Dollars(1500));

    LoadedReturn::SetAmount(sale, "SALES", 0);
    EXPECT_EQ(LoadedReturn::Amount(form, "CapitalGain"), -Dollars(2000));
    LoadedReturn::SetAmount(sale, "BASIS", Dollars(9000));
    EXPECT_EQ(LoadedReturn::Amount(form, "CapitalGain"), -Dollars(3000));
    EXPECT_EQ(LoadedReturn::Amount(LoadedReturn::Copy(fed, "USWPrepCarry"), "CapLossCarry"), Dollars(6000));
}

// A broker's sale with the code(s) and adjustment it sent: they fill Form
// 8949's columns (f) and (g) and change the gain, unless typed ones stand.
struct BrokerAdjustmentCase {
    const char* name;
    const char* saleCode;
    std::int64_t brokerAdjustment;  // whole dollars; 0 leaves the field at 0
    bool washSale;
    std::int64_t disallowed;        // the 1099-B's box 1g, whole dollars
    std::int64_t typedAdjustment;   // 0 leaves ADJUSTMENT blank
    const char* code;               // column (f)
    std::int64_t adjustment;        // column (g)
};

void PrintTo(const BrokerAdjustmentCase& c, std::ostream* os)
{
    *os << c.name;
}

class BrokerAdjustment : public ::testing::TestWithParam<BrokerAdjustmentCase> {};

// Enters a short-term sale with a loss of 2,000 before adjustment, then follows the code and
// amount to the 8949, the sale's gain and the 1040.
TEST_P(BrokerAdjustment, TheBrokersCodeAndAmountReachForm8949AndTheGain)
{
    const BrokerAdjustmentCase& c = GetParam();
    LoadedReturn r("1040");
    ASSERT_TRUE(r.Loaded()) << r.Error();
    IFormManager& fed = r.Federal();
    ICalcForm* form = LoadedReturn::Copy(fed, "USF1040");
    const std::int64_t gainBefore = LoadedReturn::Amount(form, "CapitalGain");
    ICalcForm* sale = LoadedReturn::AddCopy(fed, "USDCapGain");
    LoadedReturn::SetText(sale, "PROPERTY", "100 sh. Acme");
    LoadedReturn::SetText(sale, "OFXDTAqd", "03/01/2016");
    LoadedReturn::SetText(sale, "OFXDTSale", "09/01/2016");
    LoadedReturn::SetAmount(sale, "SALES", Dollars(1000));
    LoadedReturn::SetAmount(sale, "BASIS", Dollars(3000));
    LoadedReturn::SetText(sale, "OFXSaleCode", c.saleCode);
    LoadedReturn::SetAmount(sale, "OFXAdjustmentAmt", Dollars(c.brokerAdjustment));
    LoadedReturn::SetCheck(sale, "WashSale", c.washSale);
    // Set only when the row has an amount, unlike the broker's adjustment above, which is also set
    // to 0. A zero there counts as no adjustment and lets the disallowed loss take its place.
    if (c.disallowed != 0) LoadedReturn::SetAmount(sale, "OFXWashSaleLossDisallowed", Dollars(c.disallowed));
    if (c.typedAdjustment != 0) LoadedReturn::SetAmount(sale, "ADJUSTMENT", Dollars(c.typedAdjustment));

    const std::int64_t gain = Dollars(1000 - 3000 + c.adjustment);
    EXPECT_EQ(LoadedReturn::Amount(sale, "HTMLGAIN"), gain);
    EXPECT_EQ(LoadedReturn::Amount(sale, "STGAIN"), gain);
    ICalcForm* form8949 = LoadedReturn::Copy(fed, "USF8949");
    EXPECT_EQ(LoadedReturn::Text(form8949, "AdjCode"), c.code);
    EXPECT_EQ(LoadedReturn::Amount(form8949, "Adjustment"), Dollars(c.adjustment));
    EXPECT_EQ(LoadedReturn::Amount(form8949, "Gain"), gain);
    // Holds only while the loss stays within the 3,000 that the 1040 allows. The largest here is
    // 2,040; an adjustment below -1,000 would be cut off on the form and break this check.
    EXPECT_EQ(LoadedReturn::Amount(form, "CapitalGain") - gainBefore, gain);
}

// The code keeps only its letters, in upper case, so " w,e " becomes "WE", and the wash sale flag
// adds no second W. Without a code the flag alone supplies W. A typed amount replaces the broker's
// 500 with 250 but leaves code B standing.
INSTANTIATE_TEST_SUITE_P(
    Sales, BrokerAdjustment,
    ::testing::Values(BrokerAdjustmentCase{"CodeAndAmount", "B", 500, false, 0, 0, "B", 500},
                      BrokerAdjustmentCase{"CodeLettersOnlyUpperCased", " w,e ", 1200, true, 0, 0, "WE", 1200},
                      BrokerAdjustmentCase{"WashSaleWithoutACode", "", 1200, true, 0, 0, "W", 1200},
                      BrokerAdjustmentCase{"NoAmountTheDisallowedLoss", "", 0, true, 700, 0, "W", 700},
                      BrokerAdjustmentCase{"TypedAmountStands", "B", 500, false, 0, 250, "B", 250},
                      BrokerAdjustmentCase{"NegativeAdjustment", "E", -40, false, 0, 0, "E", -40},
                      BrokerAdjustmentCase{"Nothing", "", 0, false, 0, 0, "", 0}),
    [](const ::testing::TestParamInfo<BrokerAdjustmentCase>& row) { return std::string(row.param.name); });

}  // namespace
