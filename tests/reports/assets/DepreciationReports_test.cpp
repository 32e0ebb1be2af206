#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/constants/ReportIds.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "reports/assets/AssetRows.h"
#include "reports/core/ReportCells.h"
#include "reports/core/ReportEntries.h"
#include "tests/reports/support/ReportReturn.h"

namespace ReportId = Reports::ReportId;

namespace {

using ReportsTest::Count;
using ReportsTest::ExpectGolden;
using ReportsTest::ReportReturn;

constexpr std::int64_t Dollars(std::int64_t dollars) { return dollars * 100; }

// A sole proprietor with two businesses: a bakery whose name holds "&" and
// "<", with new and older equipment, an asset kept under another method, one
// whose depreciation was typed over its cost, and start-up costs; and a
// consulting business with a laptop.
class SoleProprietor : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(r.Loaded());
        bakery = Business("Bakery & Cafe <West>");
        ICalcForm* oven = Asset("USWDEPR", bakery, "Oven", "06/15/2016", 20000);
        Method(oven, "5", "HY", "200DB");
        ReportReturn::PutCents(oven, "CYSEC179REP", Dollars(5000));
        ICalcForm* van = Asset("USWDEPR", bakery, "Van <&>", "01/10/2015", 30000);
        Method(van, "5", "HY", "200DB");
        ReportReturn::PutCents(van, "PRIOR", Dollars(6000));
        ReportReturn::Put(van, "VIEWPER", "80");
        ICalcForm* mixer = Asset("USWDEPR", bakery, "mixer", "06/15/2016", 0);
        ReportReturn::PutCents(mixer, "BASIS", 123450);
        Method(mixer, "7", "HY", "200DB");
        ICalcForm* sign = Asset("USWDEPR", bakery, "Sign", "03/01/2016", 500);
        ReportReturn::PutCents(sign, "DEPR", Dollars(800));  // typed over its cost
        ICalcForm* barn = Asset("USWACRS", bakery, "Barn", "03/01/1985", 10000);
        ReportReturn::PutCents(barn, "OTHDEPR", 1);
        ReportReturn::Put(barn, "OTHLIFE", "19");
        ReportReturn::Put(barn, "OTHCONV", "MM");
        ReportReturn::Put(barn, "OTHMETH", "SL<");
        ReportReturn::PutCents(barn, "OTHPRIOR", Dollars(9999));
        ICalcForm* startUp = Asset("USWAMORT", bakery, "Start-up costs", "07/01/2016", 18000);
        ReportReturn::Put(startUp, "LIFE", "15");
        consulting = Business("Consulting");
        ICalcForm* laptop = Asset("USWDEPR", consulting, "Laptop", "02/01/2016", 1500);
        Method(laptop, "5", "HY", "200DB");
    }

    ICalcForm* Business(const char* name)
    {
        ICalcForm* schedule = r.Add("USSCHC");
        ReportReturn::Put(schedule, "BUSNAME", name);
        return r.Add("USF4562", schedule);
    }
    ICalcForm* Asset(const char* form, ICalcForm* form4562, const char* name, const char* placed, std::int64_t dollars)
    {
        ICalcForm* asset = r.Add(form, form4562);
        ReportReturn::Put(asset, "ASSETNAME", name);
        ReportReturn::Put(asset, "DPIS", placed);
        if (dollars != 0)
            ReportReturn::PutCents(asset, "BASIS", Dollars(dollars));
        return asset;
    }
    static void Method(ICalcForm* asset, const char* life, const char* convention, const char* method)
    {
        ReportReturn::Put(asset, "LIFE", life);
        ReportReturn::Put(asset, "CONV", convention);
        ReportReturn::Put(asset, "METHOD", method);
    }

    ReportReturn r{"1040"};
    ICalcForm* bakery = nullptr;
    ICalcForm* consulting = nullptr;
};

TEST_F(SoleProprietor, EachViewMatchesItsGoldenPage)
{
    struct Case {
        int view;
        int sortKey;
        const char* golden;
    };
    for (const Case& c : {Case{ReportId::Depreciation, 2, "depreciation_view1.html"},
                          Case{ReportId::FutureDepreciation, 2, "depreciation_view2.html"},
                          Case{ReportId::StateDepreciation, 2, "depreciation_view18.html"},
                          Case{ReportId::Depreciation, 1, "depreciation_view1_by_name.html"}}) {
        SCOPED_TRACE(c.golden);
        ExpectGolden("assets", c.golden, Reports::BuildDepreciationReport(r.host, c.view, c.sortKey, false, false));
    }
    // Next year's planning page: this year's tables then the future years'
    // under one layout frame.
    const std::string both = Reports::BuildDepreciationReport(r.host, ReportId::Depreciation, 2, true, true) +
                             Reports::BuildDepreciationReport(r.host, ReportId::FutureDepreciation, 2, true, true);
    ExpectGolden("assets", "depreciation_next_year.html", both);
    EXPECT_EQ(Count(both, "<table cellpadding=\"5\" cellspacing=\"0\" border=\"0\" width=\"100%\"><tr><td>"), 1u);
}

TEST_F(SoleProprietor, RowsAreGroupedByBusinessEscapedOnceAndLimitedToTheirCost)
{
    const std::string page = Reports::BuildDepreciationReport(r.host, ReportId::Depreciation, 2, false, false);
    // Two businesses, each with its heading and subtotals, then the totals.
    EXPECT_EQ(Count(page, "<strong>SUBTOTALS</strong>"), 3u);  // two groups and the amortization table's
    EXPECT_EQ(Count(page, "<strong>TOTALS</strong>"), 2u);
    EXPECT_NE(page.find(">Bakery &amp; Cafe &lt;West&gt;</a>"), std::string::npos);
    EXPECT_NE(page.find(">Van &lt;&amp;&gt;</a>"), std::string::npos);
    EXPECT_EQ(page.find("&amp;amp;"), std::string::npos);
    // A method text is written as the module gives it.
    EXPECT_NE(page.find(">SL<</font>"), std::string::npos);
    // Whole dollars lose ".00"; cents stay.
    EXPECT_NE(page.find(">1,234.50</font>"), std::string::npos);
    EXPECT_EQ(page.find(".00<"), std::string::npos);
    // The sign's 800 of depreciation shows as its 500 of cost.
    const std::size_t sign = page.find(">Sign</a>");
    ASSERT_NE(sign, std::string::npos);
    const std::string row = page.substr(sign, page.find("</tr>", sign) - sign);
    EXPECT_EQ(Count(row, ">500</font>"), 2u) << row;
    EXPECT_EQ(row.find(">800<"), std::string::npos);
    // The ACRS barn shows its other method.
    EXPECT_NE(page.find(">19</font>"), std::string::npos);
    EXPECT_NE(page.find(">0.01</font>"), std::string::npos);
}

TEST_F(SoleProprietor, FutureYearsOfAnAssetWithoutYearsLeft)
{
    // The sign has no recovery period: its report copy holds no years left,
    // so its five years show blank and 0 years remain; the ACRS barn has no
    // report copy and shows its (zero) amounts.
    const std::string page = Reports::BuildDepreciationReport(r.host, ReportId::FutureDepreciation, 2, false, false);
    const auto row = [&](const char* name) {
        const std::size_t at = page.find(name);
        return at == std::string::npos ? std::string() : page.substr(at, page.find("</tr>", at) - at);
    };
    const std::string blank = "<td align=\"center\"><font face=\"Arial, Helvetica, Verdana, sans-serif\">&nbsp;</font></td>";
    EXPECT_EQ(Count(row(">Sign<"), blank), 6u);  // the five years and its empty life
    EXPECT_EQ(Count(row(">Barn<"), blank), 0u);
    EXPECT_NE(row(">Barn<").find(">0</font></td><td align=\"center\">"), std::string::npos);
    // The van's 2017 to 2020: 19.2, 11.52, 11.52 and 5.76 per cent of 24,000.
    EXPECT_NE(row(">Van &lt;").find(">4,608</font></td><td align=\"right\"><font face=\"Arial, Helvetica, Verdana, "
                                    "sans-serif\">2,764.80<"),
              std::string::npos);
}

TEST_F(SoleProprietor, DatesOrderEachBusinessAndKeyZeroKeepsTheEntryOrder)
{
    // Collected: Oven, Van, mixer, Sign, Laptop, then the ACRS Barn; by date
    // the bakery's come Barn, Van, Sign, Oven, mixer.
    const std::string page = Reports::BuildDepreciationReport(r.host, ReportId::Depreciation, 2, false, false);
    std::vector<std::size_t> at;
    for (const char* name : {">Barn<", ">Van &lt;", ">Sign<", ">Oven<", ">mixer<", ">Laptop<"}) {
        at.push_back(page.find(name));
        ASSERT_NE(at.back(), std::string::npos) << name;
    }
    for (std::size_t i = 1; i < at.size(); ++i)
        EXPECT_LT(at[i - 1], at[i]) << i;
    // Sort key 0 keeps the collected order: the worksheets, then ACRS.
    const std::string unsorted = Reports::BuildDepreciationReport(r.host, ReportId::Depreciation, 0, false, false);
    EXPECT_LT(unsorted.find(">Oven<"), unsorted.find(">Van &lt;"));
    EXPECT_LT(unsorted.find(">Laptop<"), unsorted.find(">Barn<"));
    // Every sort key keeps the businesses in the order of their schedules.
    for (int key : {1, 2, 3}) {
        const std::string sorted = Reports::BuildDepreciationReport(r.host, ReportId::Depreciation, key, false, false);
        EXPECT_LT(sorted.find(">Bakery"), sorted.find(">Consulting<")) << key;
    }
}

TEST(DepreciationOrder, EqualKeysFollowTheExchangeWalk)
{
    // B1 and B2 placed the same day, then A placed earlier: A, B2, B1.
    ReportReturn r("1040");
    ASSERT_TRUE(r.Loaded());
    ICalcForm* schedule = r.Add("USSCHC");
    ICalcForm* form4562 = r.Add("USF4562", schedule);
    for (const auto& [name, placed] : std::vector<std::pair<const char*, const char*>>{
             {"B1", "05/01/2016"}, {"B2", "05/01/2016"}, {"A", "01/01/2016"}}) {
        ICalcForm* asset = r.Add("USWDEPR", form4562);
        ReportReturn::Put(asset, "ASSETNAME", name);
        ReportReturn::Put(asset, "DPIS", placed);
    }
    std::vector<Reports::AssetRow> rows = Reports::CollectAssets(r.Federal(), {"USWDEPR"});
    Reports::SortAssets(rows, 2);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].name, "A");
    EXPECT_EQ(rows[1].name, "B2");
    EXPECT_EQ(rows[2].name, "B1");
    // Names that differ only in case are equal under key 1.
    Reports::AssetRow lower = rows[0];
    Reports::AssetRow upper = rows[0];
    lower.name = "truck";
    upper.name = "TRUCK";
    EXPECT_EQ(Reports::CompareAssetByName(lower, upper), 0);
}

// Whatever the rows, each key's sort gives the order of the walk by the
// rows' own comparison: groups, equal dates and places, the widest dates,
// and rows without a group copy (which go after every row, themselves too).
TEST(DepreciationOrder, EveryKeyKeepsTheWalkByTheRowsComparison)
{
    std::mt19937 random(90);
    constexpr std::int32_t kDates[] = {0, 1, -1, 2147483647, -2147483647 - 1, 42000, 42001};
    for (int round = 0; round < 80; ++round) {
        std::vector<Reports::AssetRow> rows;
        const int size = static_cast<int>(random() % 40);
        const bool someUngrouped = round % 4 == 3;
        for (int i = 0; i < size; ++i) {
            Reports::AssetRow row;
            row.formId = static_cast<std::uint16_t>(100 + random() % 3);
            row.number = static_cast<std::uint16_t>(random() % 4 == 0 ? 65535 : 1 + random() % 5);
            row.group.present = !(someUngrouped && random() % 5 == 0);
            if (row.group.present) {
                row.group.formId = static_cast<std::uint16_t>(random() % 2 == 0 ? 7 : 65535);
                row.group.number = static_cast<std::uint16_t>(1 + random() % 3);
            }
            row.date = kDates[random() % 7];
            row.name = std::string(1, static_cast<char>('a' + random() % 3)) + std::to_string(i);
            rows.push_back(row);
        }
        for (const auto& [key, compare] : std::vector<std::pair<int, int (*)(const Reports::AssetRow&,
                                                                            const Reports::AssetRow&)>>{
                 {1, Reports::CompareAssetByName}, {2, Reports::CompareAssetByDate}, {3, Reports::CompareAssetByEntry}}) {
            std::vector<Reports::AssetRow> walked = rows;
            Reports::ExchangeSort(walked, compare);
            std::vector<Reports::AssetRow> sorted = rows;
            Reports::SortAssets(sorted, key);
            ASSERT_EQ(sorted.size(), walked.size());
            for (std::size_t i = 0; i < sorted.size(); ++i)
                EXPECT_EQ(sorted[i].name, walked[i].name) << "round " << round << ", key " << key << ", row " << i;
        }
    }
}

TEST(DepreciationReport, AnEmptyReturnShowsHeadingsAndZeroTotals)
{
    ReportReturn r("1040");
    ASSERT_TRUE(r.Loaded());
    const std::string page = Reports::BuildDepreciationReport(r.host, ReportId::Depreciation, 2, false, false);
    EXPECT_EQ(Count(page, "<strong>SUBTOTALS</strong>"), 0u);
    EXPECT_EQ(Count(page, "<strong>TOTALS</strong>"), 1u);
    EXPECT_EQ(page.find("Amortization Summary"), std::string::npos);
    EXPECT_NE(page.find(">0</font></td></tr></tbody>"), std::string::npos);
    // A worksheet copy without a form above it is left out, yet ends a group.
    ICalcForm* loose = r.Add("USWDEPR");
    ReportReturn::Put(loose, "ASSETNAME", "Loose");
    const std::string withLoose = Reports::BuildDepreciationReport(r.host, ReportId::Depreciation, 2, false, false);
    EXPECT_EQ(withLoose.find("Loose"), std::string::npos);
    EXPECT_EQ(Count(withLoose, "<strong>SUBTOTALS</strong>"), 1u);
}

TEST(StateDepreciationReport, OneSectionPerStateWithItsOwnAssets)
{
    ReportReturn r("1065");
    ASSERT_TRUE(r.Loaded());
    ReportReturn::Put(r.At("USWBASICINFO"), "EntityName", "Smith & Jones");
    ICalcForm* form4562 = r.Add("USF4562", r.At("USF1065"));
    const auto asset = [&](const char* name, const char* placed, std::int64_t dollars) {
        ICalcForm* copy = r.Add("USWDEPR", form4562);
        ReportReturn::Put(copy, "ASSETNAME", name);
        ReportReturn::Put(copy, "DPIS", placed);
        ReportReturn::Put(copy, "LIFE", "7");
        ReportReturn::Put(copy, "CONV", "HY");
        ReportReturn::Put(copy, "METHOD", "200DB");
        ReportReturn::PutCents(copy, "BASIS", Dollars(dollars));
        // The state worksheet is the module's, kept under each asset.
        IFormManager& federal = r.Federal();
        return federal.GetChildCopyOfForm(copy, federal.GetFormId("USWDEPRSTATE"), 1);
    };
    ICalcForm* press = asset("Press", "04/01/2016", 70000);
    ASSERT_NE(press, nullptr);
    ReportReturn::Put(press, "CAYES", "X");
    ReportReturn::Put(press, "NYYES", "X");
    ReportReturn::PutCents(press, "CASTATEDEPR", Dollars(90000));  // more than the cost, shown as is
    ICalcForm* lathe = asset("Lathe", "01/15/2016", 14000);
    ASSERT_NE(lathe, nullptr);
    ReportReturn::Put(lathe, "NYYES", "X");
    ReportReturn::PutCents(lathe, "NYSTATEPRIORSEC179", Dollars(1000));

    const std::string page = Reports::BuildStateDepreciationReport(r.host, 2, {"CA", "NY"}, false);
    ExpectGolden("assets", "state_depreciation_1065.html", page);
    const std::size_t ny = page.find("NY 2016 State Depreciation Summary");
    ASSERT_NE(ny, std::string::npos);
    const std::string california = page.substr(0, ny);
    const std::string newYork = page.substr(ny);
    EXPECT_EQ(california.find(">Lathe<"), std::string::npos);  // not marked for CA
    EXPECT_NE(california.find(">Smith &amp; Jones</a>"), std::string::npos);
    EXPECT_NE(california.find(">90,000</font>"), std::string::npos);
    EXPECT_LT(newYork.find(">Lathe<"), newYork.find(">Press<"));  // by date
    EXPECT_EQ(Count(page, "<strong>TOTALS</strong>"), 2u);
    // Without states nothing is written.
    EXPECT_EQ(Reports::BuildStateDepreciationReport(r.host, 2, {}, false), "");
}

}  // namespace

namespace {

// The business types: a 990's Form 4562 stands alone and heads its own
// assets; a 1120's amortization heading drops "No Parent Form - ".
TEST(DepreciationReport, BusinessReturnsGroupTheirOwnWay)
{
    struct Case {
        const char* type;
        int view;
        const char* heading;
    };
    for (const Case& c : {Case{"990", ReportId::Depreciation,
                               "<a href=\"taxform:USF4562,1\">No Parent Form - Main</a>"},
                          Case{"1120", ReportId::Depreciation, "<a HREF=\"taxform:USF1120,1\">Main</a>"},
                          Case{"1120S", ReportId::Depreciation,
                               "<a HREF=\"taxform:USF1120S,1\">No Parent Form - Main</a>"}}) {
        SCOPED_TRACE(c.type);
        ReportReturn r(c.type);
        ASSERT_TRUE(r.Loaded());
        const std::string returnForm = std::string("USF") + c.type;
        ICalcForm* form4562 = r.Add("USF4562", std::string(c.type) == "990" ? nullptr : r.At(returnForm.c_str()));
        ReportReturn::Put(form4562, "Activity", "No Parent Form - Main");
        ICalcForm* asset = r.Add("USWDEPR", form4562);
        ReportReturn::Put(asset, "ASSETNAME", "Truck");
        ICalcForm* cost = r.Add("USWAMORT", form4562);
        ReportReturn::Put(cost, "ASSETNAME", "Start-up");
        const std::string page = Reports::BuildDepreciationReport(r.host, c.view, 2, false, false);
        EXPECT_NE(page.find(c.heading), std::string::npos) << page;
        EXPECT_NE(page.find(">Truck</a>"), std::string::npos);
    }
}

}  // namespace
