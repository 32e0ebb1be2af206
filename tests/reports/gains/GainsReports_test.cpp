/*
 * Fills small returns form by form, hands their host to the builders of the capital gain,
 * disposal, K-1 and basis reports, and checks the HTML that comes back. Whole pages are compared
 * with golden files, while the single searches beside them pin down the rules behind a page:
 * order, escaping, links, columns and totals. A ReportReturn carries the state of a test, and
 * Loaded must be asserted before forms are added to it. The order in which forms are added
 * matters, since it gives the copy numbers that the links and later lookups use.
 */
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/constants/ReportIds.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "reports/core/ReportEntries.h"
#include "tests/reports/support/ReportReturn.h"

namespace ReportId = Reports::ReportId;

namespace {

using ReportsTest::Count;
using ReportsTest::ExpectGolden;
using ReportsTest::ReportReturn;

// Money fields hold whole cents, so Dollars(5) is 500. Figures that need cents, such as 123450 for
// 1,234.50, are passed without it.
constexpr std::int64_t Dollars(std::int64_t dollars) { return dollars * 100; }

// Five sales: three short-term (one without description), a long-term sale
// with an adjustment and a collectible held for years.
class CapitalGains : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(r.Loaded());
        // Boxes and holding periods agree throughout: A, B and C go with sales held for months, D
        // and F with sales held for years. A new sale should keep the two in step, or its page
        // becomes unclear.
        Sale("Apple & <Co>", "A", "01/05/2016", "06/10/2016", 123450, Dollars(1000), "", 0);
        Sale("banana", "D", "02/01/2010", "02/01/2016", Dollars(5000), Dollars(1000), "W", -Dollars(5));
        Sale("Cherry", "B", "01/02/2016", "03/10/2016", Dollars(700), Dollars(900), "", 0);
        Sale("", "C", "02/02/2016", "04/01/2016", Dollars(10), Dollars(5), "", 0);
        ICalcForm* coins = Sale("Coins", "F", "05/05/2005", "01/15/2016", Dollars(3000), Dollars(2000), "", 0);
        // The mark is set on the returned copy because only this sale needs it. It must not take
        // the coins off the long-term page.
        ReportReturn::Put(coins, "COLLECTIBLE", "X");
    }

    // Returns the new copy so that a test can set further fields. An empty property or code and a
    // zero adjustment are not written at all, so such a copy has no entry there instead of a blank
    // or a 0. The text pointers are dereferenced and must not be null.
    ICalcForm* Sale(const char* property, const char* box, const char* acquired, const char* sold,
                    std::int64_t sales, std::int64_t basis, const char* code, std::int64_t adjustment)
    {
        ICalcForm* copy = r.Add("USDCapGain");
        if (*property != '\0')
            ReportReturn::Put(copy, "PROPERTY", property);
        ReportReturn::Put(copy, "CHECKBOX", box);
        ReportReturn::Put(copy, "ACQUIRED", acquired);
        ReportReturn::Put(copy, "SOLD", sold);
        ReportReturn::PutCents(copy, "SALES", sales);
        ReportReturn::PutCents(copy, "BASIS", basis);
        if (*code != '\0')
            ReportReturn::Put(copy, "CODE", code);
        if (adjustment != 0)
            ReportReturn::PutCents(copy, "ADJUSTMENT", adjustment);
        return copy;
    }

    // Built anew for each test before SetUp runs, so sales do not carry over and copy numbers
    // start again.
    ReportReturn r{"1040"};
};

TEST_F(CapitalGains, EachSummaryAndOrderMatchesItsGoldenPage)
{
    struct Case {
        int report;
        int sortKey;
        const char* golden;
    };
    // Report 16 is the short-term page and 17 the long-term one. Sort key 1 orders by description,
    // 2 by date sold and 3 by date acquired.
    for (const Case& c : {Case{16, 2, "short_term_by_sold.html"}, Case{16, 1, "short_term_by_description.html"},
                          Case{16, 3, "short_term_by_acquired.html"}, Case{17, 2, "long_term_by_sold.html"}}) {
        // Names the golden page in a failure message, as the four cases share the same line.
        SCOPED_TRACE(c.golden);
        ExpectGolden("gains", c.golden, Reports::BuildCapitalGainSummary(r.host, c.report, c.sortKey));
    }
}

TEST_F(CapitalGains, RowsLinkTheirCopyEscapedOnceAndTotalsAddTheCents)
{
    const std::string shortTerm = Reports::BuildCapitalGainSummary(r.host, ReportId::ShortTermGains, 2);
    EXPECT_NE(shortTerm.find("2016 Short Term Capital Gain Summary"), std::string::npos);
    EXPECT_EQ(shortTerm.find("Long Term"), std::string::npos);
    // Counting the start of the link counts the rows: the three short-term sales, without the two
    // long-term ones.
    EXPECT_EQ(Count(shortTerm, "<A HREF=\"taxform:USDCapGain,"), 3u);
    // The number in the link is the copy's number in the order of adding, not its row on the page.
    // A second escaping would turn "&amp;" into "&amp;amp;" and fail here.
    EXPECT_NE(shortTerm.find("<A HREF=\"taxform:USDCapGain,1\">Apple &amp; &lt;Co&gt;</A>"), std::string::npos);
    // The fourth sale has no description. A non-breaking blank takes its place, so the link to the
    // copy still has something to click on.
    EXPECT_NE(shortTerm.find("<A HREF=\"taxform:USDCapGain,4\">&nbsp;</A>"), std::string::npos);
    // 1,234.50 + 700 + 10 of sales; 234.50 - 200 + 5 of gain.
    EXPECT_NE(shortTerm.find(">1,944.50</font></td>"), std::string::npos);
    EXPECT_NE(shortTerm.find(">39.50</font></td></tr>"), std::string::npos);
    // Cherry's 700 less 900 is a loss of 200, and an amount without cents is shown without
    // decimals.
    EXPECT_NE(shortTerm.find(">-200</td>"), std::string::npos);
    // Nine columns on a 1040, the adjustment among them.
    EXPECT_EQ(Count(shortTerm, "<td scope=\"col\""), 9u);

    const std::string longTerm = Reports::BuildCapitalGainSummary(r.host, ReportId::LongTermGains, 0);
    EXPECT_NE(longTerm.find(">banana</A>"), std::string::npos);
    EXPECT_NE(longTerm.find(">Coins</A>"), std::string::npos);  // the 28% rate gain
    EXPECT_EQ(longTerm.find(">Cherry</A>"), std::string::npos);
    // The adjustment of the banana sale, entered as minus 500 cents.
    EXPECT_NE(longTerm.find(">-5</td>"), std::string::npos);
    // Key 0 keeps the copies' order.
    EXPECT_LT(longTerm.find(">banana<"), longTerm.find(">Coins<"));
}

TEST(CapitalGainSummary, ABusinessReturnHasNoAdjustmentColumn)
{
    ReportReturn r("1120S");
    ASSERT_TRUE(r.Loaded());
    const std::string page = Reports::BuildCapitalGainSummary(r.host, ReportId::LongTermGains, 2);
    ExpectGolden("gains", "long_term_1120S_empty.html", page);
    // One column fewer than the nine of the 1040 page, the adjustment being the one left out.
    EXPECT_EQ(Count(page, "<td scope=\"col\""), 8u);
    EXPECT_EQ(page.find("Adjustment Amount"), std::string::npos);
    // Without a single sale the page still shows its totals, as three cells of 0. The whole cell
    // is matched so that zeros inside other figures are not counted.
    EXPECT_EQ(Count(page, "<td align=\"right\"><font face=\"Arial, Helvetica, Verdana, sans-serif\">0</font></td>"), 3u);
}

// Disposals under two businesses' worksheets and two sales of assets the
// return does not depreciate.
class Disposals : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(r.Loaded());
        ICalcForm* bakery = Business("Bakery & Co");
        ICalcForm* oven = Asset(bakery, "Oven", 4000, 2500);
        ICalcForm* mixer = Asset(bakery, "Mixer", 1000, 400);
        // The second business is created only now, after the bakery and its assets, which makes
        // its Schedule C copy number 2 in the links.
        ICalcForm* laptop = Asset(Business("Consulting"), "Laptop", 1500, 900);
        // Each sale hangs under its asset, the asset under a Form 4562 and that under a Schedule
        // C, and this chain is how a sale belongs to a business. The oven is entered first but
        // sold last, so order of entry and order by date differ.
        Sold(r.Add("USDBUSASSDEPR", oven), "10/01/2016", 2000);
        Sold(r.Add("USDBUSASSDEPR", mixer), "02/01/2016", 450);
        Sold(r.Add("USDBUSASSDEPR", laptop), "05/05/2016", 650);
        // The land has no asset above it, so it carries its own name, date and basis.
        ICalcForm* land = r.Add("USDBUSASS");
        ReportReturn::Put(land, "PROPERTY", "Land <lot 4>");
        ReportReturn::Put(land, "ACQUIRED", "01/01/2001");
        ReportReturn::PutCents(land, "BASIS", Dollars(10000));
        Sold(land, "07/07/2016", 15000);
        // Has neither name nor basis: it tests the empty link, and its price of 1 is all gain.
        Sold(r.Add("USDBUSASS"), "08/08/2016", 1);
    }

    // Returns the Form 4562 and not the Schedule C, because the assets are added under the former.
    // The name goes on the schedule, where the group heading finds it.
    ICalcForm* Business(const char* name)
    {
        ICalcForm* schedule = r.Add("USSCHC");
        ReportReturn::Put(schedule, "BUSNAME", name);
        return r.Add("USF4562", schedule);
    }
    // Takes whole dollars and turns them into cents here. The depreciation all goes into earlier
    // years and this year's is 0, so the oven is left with 4,000 - 2,500 = 1,500 to set against
    // its price.
    ICalcForm* Asset(ICalcForm* form4562, const char* name, std::int64_t basis, std::int64_t depreciation)
    {
        ICalcForm* asset = r.Add("USWDEPR", form4562);
        ReportReturn::Put(asset, "ASSETNAME", name);
        ReportReturn::Put(asset, "DPIS", "03/03/2013");
        ReportReturn::PutCents(asset, "BASIS", Dollars(basis));
        ReportReturn::PutCents(asset, "PRIOR", Dollars(depreciation));
        ReportReturn::PutCents(asset, "DEPR", 0);
        return asset;
    }
    static void Sold(ICalcForm* sale, const char* date, std::int64_t price)
    {
        ReportReturn::Put(sale, "SOLD", date);
        ReportReturn::PutCents(sale, "SALES", Dollars(price));
    }

    ReportReturn r{"1040"};
};

TEST_F(Disposals, GroupsWithSubtotalsThenTheOtherAssetsThenTheTotals)
{
    // Key 2 orders by date sold, 1 by name and 3 by entry. std::pair deduces a char pointer for
    // each literal whatever its length, so the three pairs share one type and can stand in one
    // list.
    for (const auto& [key, golden] : {std::pair{2, "disposals_by_sold.html"}, std::pair{1, "disposals_by_name.html"},
                                      std::pair{3, "disposals_by_entry.html"}}) {
        SCOPED_TRACE(golden);
        ExpectGolden("gains", golden, Reports::BuildDisposalSummary(r.host, ReportId::Disposals, key, false));
    }
    const std::string page = Reports::BuildDisposalSummary(r.host, ReportId::Disposals, 2, false);
    // Two group headings linked to their Schedule C, three subtotals (two
    // groups and the other assets) and the totals.
    EXPECT_NE(page.find("<a HREF=\"taxform:USSCHC,1\">Bakery &amp; Co</a>"), std::string::npos);
    EXPECT_NE(page.find("<a HREF=\"taxform:USSCHC,2\">Consulting</a>"), std::string::npos);
    EXPECT_EQ(Count(page, "<strong>SUBTOTALS</strong>"), 3u);
    EXPECT_EQ(Count(page, "</tr>\r\n"), 3u);
    // The land and the unnamed sale come under this heading, as no Form 4562 stands above them.
    EXPECT_NE(page.find("Assets Not Entered in Depreciation Forms"), std::string::npos);
    // Within the bakery by date sold: the mixer before the oven.
    EXPECT_LT(page.find(">Mixer</a>"), page.find(">Oven</a>"));
    // The empty name of the second section is an empty link; names escaped once.
    EXPECT_NE(page.find("<a HREF=\"taxform:USDBUSASS,2\"></a>"), std::string::npos);
    EXPECT_NE(page.find(">Land &lt;lot 4&gt;</a>"), std::string::npos);
    // Gains: 2,000 - 1,500; 450 - 600; 650 - 600; 15,000 - 10,000; 1 - 0.
    EXPECT_NE(page.find(">5,401</font></td></tr>"), std::string::npos);
}

TEST(DisposalSummary, AGroupWithoutAFormAboveItNamesItsBusinessWithoutALink)
{
    // On a 990 Form 4562 stands alone: the sale's group form has no parent.
    ReportReturn r("990");
    ASSERT_TRUE(r.Loaded());
    ReportReturn::Put(r.At("USWBASICINFO"), "EntityName", "Food & Shelter");
    // Added without a parent, which is what separates this case from the businesses above.
    ICalcForm* form4562 = r.Add("USF4562");
    ICalcForm* van = r.Add("USWDEPR", form4562);
    ReportReturn::Put(van, "ASSETNAME", "Van");
    ReportReturn::PutCents(van, "BASIS", Dollars(20000));
    ICalcForm* sale = r.Add("USDBUSASSDEPR", van);
    ReportReturn::Put(sale, "SOLD", "12/01/2016");
    ReportReturn::PutCents(sale, "SALES", Dollars(5000));

    const std::string page = Reports::BuildDisposalSummary(r.host, ReportId::Disposals, 2, false);
    ExpectGolden("gains", "disposals_990.html", page);
    // The heading takes the entity name from the basic information, since there is no schedule to
    // name the group. It is escaped like the linked names.
    EXPECT_NE(page.find("<strong>Food &amp; Shelter</strong>"), std::string::npos);
    EXPECT_EQ(page.find("taxform:USF4562"), std::string::npos);
    // A link built from an empty form name and copy 0 would look like this. Together with the line
    // above it shows that the heading is plain text and does not fall back to linking the Form
    // 4562.
    EXPECT_EQ(page.find("taxform:,0"), std::string::npos);
}

TEST(DisposalSummary, WithoutSalesOnlyTheHeaderAndZeroTotals)
{
    ReportReturn r("1040");
    ASSERT_TRUE(r.Loaded());
    const std::string page = Reports::BuildDisposalSummary(r.host, ReportId::Disposals, 2, false);
    // The totals row does not depend on there being groups: no subtotal appears, but the totals
    // do, once.
    EXPECT_EQ(Count(page, "SUBTOTALS"), 0u);
    EXPECT_EQ(Count(page, "<strong>TOTALS</strong>"), 1u);
    EXPECT_EQ(page.find("Assets Not Entered"), std::string::npos);
}

}  // namespace

namespace {

// An S corporation with three shareholders, and a partnership and an estate
// with two owners each; names hold blanks, "&" and "<" where it matters.
void Owner(ICalcForm* k1, const char* nameField, const char* name, const char* cityField, double percent)
{
    // The names of the name and city fields are passed in because shareholders and partners keep
    // them in different fields; street and share use the same ones for both.
    ReportReturn::Put(k1, nameField, name);
    ReportReturn::Put(k1, "Street", "1 Main St");
    ReportReturn::Put(k1, cityField, "Springfield, IL 62701");
    // std::to_string writes six decimals, so 33.3333 is stored as "33.333300". The list shows four
    // of them again.
    ReportReturn::Put(k1, "StockOwnership", std::to_string(percent));
}

TEST(K1Reports, ShareholdersListAndDistributiveShares)
{
    ReportReturn r("1120S");
    ASSERT_TRUE(r.Loaded());
    ReportReturn::Put(r.At("USWBASICINFO"), "EntityName", "Acme & Sons <Inc>");
    ICalcForm* form = r.At("USF1120S");
    ReportReturn::PutCents(form, "GrossReceipts", Dollars(100000));
    // Given in cents so that both a share and the total have to be rounded to whole dollars.
    ReportReturn::PutCents(form, "KInterest", 123456);
    ICalcForm* form4562 = r.Add("USF4562", form);
    ReportReturn::PutCents(form4562, "Section179", Dollars(3000));
    ReportReturn::PutCents(r.At("USSchK"), "RealEstate", -Dollars(2500));
    Owner(r.Add("USSCHK1"), "Shareholder", "carter", "CityStZipShareholder", 33.3333);
    Owner(r.Add("USSCHK1"), "Shareholder", "Adams", "CityStZipShareholder", 33.3333);
    // The odd last digit makes the three shares add up to exactly 100.0000, the total the list is
    // checked for.
    Owner(r.Add("USSCHK1"), "Shareholder", "baker john", "CityStZipShareholder", 33.3334);

    const std::string list = Reports::BuildShareholderK1Report(r.host, ReportId::RecipientList);
    const std::string shares = Reports::BuildShareholderK1Report(r.host, ReportId::DistributiveShare);
    ExpectGolden("gains", "shareholder_list.html", list);
    ExpectGolden("gains", "shareholder_distributive_share.html", shares);
    EXPECT_NE(list.find("2016 Shareholder List for Acme &amp; Sons &lt;Inc&gt; </H2>"), std::string::npos);
    EXPECT_LT(list.find(">Adams <br>"), list.find(">baker john <br>"));
    EXPECT_LT(list.find(">baker john <br>"), list.find(">carter <br>"));
    EXPECT_NE(list.find("33.3333%</TD>"), std::string::npos);
    EXPECT_NE(list.find("100.0000 %</TD>"), std::string::npos);
    // The share page joins the words of a name with non-breaking blanks, while the list above
    // keeps ordinary ones, so the same owner is searched for in two spellings.
    EXPECT_NE(shares.find(">baker&nbsp;john</P>"), std::string::npos);
    EXPECT_EQ(shares.find("Guaranteed"), std::string::npos);
    // Each shareholder's third of the 1,234.56 of interest in whole dollars;
    // the totals row holds Schedule K's own (whole-dollar) figure, and the
    // section 179 total the sum of the rows.
    EXPECT_EQ(Count(shares, "<TD ALIGN=\"right\">412</TD>"), 3u);
    // The rows alone would add up to 3 x 412 = 1,236. The expected 1,235 is 1,234.56 rounded once,
    // so a total summed from the rows would fail.
    EXPECT_NE(shares.find("<TD ALIGN=\"right\">1,235</TD>"), std::string::npos);
    EXPECT_NE(shares.find("<TD ALIGN=\"right\">-2,500</TD>"), std::string::npos);
    // The end of the table is part of the text, which ties the 3,000 to the last row: three
    // rounded shares of 1,000 each. A match elsewhere on the page would prove nothing about the
    // total.
    EXPECT_NE(shares.find("<TD ALIGN=\"right\">3,000</TD><TD ALIGN=\"right\">0</TD></TR></TABLE>"), std::string::npos);
}

TEST(K1Reports, PartnersAndBeneficiaries)
{
    ReportReturn partnership("1065");
    ASSERT_TRUE(partnership.Loaded());
    ReportReturn::Put(partnership.At("USWBASICINFO"), "EntityName", "Smith Partners");
    ICalcForm* first = partnership.Add("USSCHK1");
    // Zed is added before Amy, so the name order checked below cannot come from the order of
    // entry.
    Owner(first, "Partner", "Zed", "CityStZipPartner", 60);
    ReportReturn::PutCents(first, "EndCapital", Dollars(60000));
    ReportReturn::PutCents(first, "Guaranteed", Dollars(1000));
    ICalcForm* second = partnership.Add("USSCHK1");
    Owner(second, "Partner", "Amy", "CityStZipPartner", 40);
    ReportReturn::PutCents(second, "EndCapital", Dollars(40000));
    const std::string list = Reports::BuildPartnerK1Report(partnership.host, ReportId::RecipientList);
    ExpectGolden("gains", "partner_list.html", list);
    ExpectGolden("gains", "partner_distributive_share.html",
                 Reports::BuildPartnerK1Report(partnership.host, ReportId::DistributiveShare));
    // The two ending capitals, 60,000 and 40,000, added up in the last cell of the row.
    EXPECT_NE(list.find("<TD ALIGN=\"right\">100,000</TD></TR>"), std::string::npos);
    EXPECT_LT(list.find(">Amy <br>"), list.find(">Zed <br>"));

    ReportReturn estate("1041");
    ASSERT_TRUE(estate.Loaded());
    ReportReturn::Put(estate.At("USWBASICINFO"), "EntityName", "Estate of J. Doe");
    ICalcForm* heir = estate.Add("USSCHK1");
    ReportReturn::Put(heir, "BenComb", "Mary Doe");
    // No share is entered for a beneficiary. The percentage comes from the distributions: 2,500 of
    // 2,500 + 7,500 is 25.0000%.
    ReportReturn::PutCents(heir, "TotDist", Dollars(2500));
    ReportReturn::PutCents(heir, "Interest", Dollars(100));
    ICalcForm* other = estate.Add("USSCHK1");
    ReportReturn::Put(other, "BenComb", "Tom Doe");
    ReportReturn::PutCents(other, "TotDist", Dollars(7500));
    const std::string beneficiaries = Reports::BuildBeneficiaryK1Report(estate.host, ReportId::RecipientList);
    ExpectGolden("gains", "beneficiary_list.html", beneficiaries);
    ExpectGolden("gains", "beneficiary_distributive_share.html",
                 Reports::BuildBeneficiaryK1Report(estate.host, ReportId::DistributiveShare));
    EXPECT_NE(beneficiaries.find("<TD ALIGN=CENTER>$2,500</TD><TD ALIGN=CENTER>25.0000%</TD>"), std::string::npos);
    // Unlike the list of partners, the one of beneficiaries ends without a totals row.
    EXPECT_EQ(beneficiaries.find("TOTALS"), std::string::npos);
    EXPECT_NE(beneficiaries.find("</FONT>\r\n</CENTER>\r\n"), std::string::npos);
}

TEST(BasisReports, OwnersInNameOrderWithTheirBasis)
{
    ReportReturn r("1065");
    ASSERT_TRUE(r.Loaded());
    ReportReturn::Put(r.At("USWBASICINFO"), "EntityName", "Smith Partners");
    ICalcForm* form = r.At("USF1065");
    ReportReturn::PutCents(form, "GrossReceipts", Dollars(10000));
    ReportReturn::PutCents(form, "Salaries", Dollars(40000));  // a 30,000 loss
    // In plain byte order "alpha trust" would come last, after both capitals. The page is expected
    // to start with it, so the sort has to ignore case.
    for (const auto& [name, basis, distributions] :
         std::vector<std::tuple<const char*, std::int64_t, std::int64_t>>{
             {"Zeta Corp", 20000, 0}, {"alpha trust", 5000, 1000}, {"Beta LLC", 10000, 12000}}) {
        ICalcForm* k1 = r.Add("USSCHK1");
        ReportReturn::Put(k1, "Partner", name);
        ReportReturn::Put(k1, "StockOwnership", "33.3333");
        // The test never adds a basis sheet itself: adding the K-1 brings one along. Copies are
        // numbered from 1, so the count is also the number of the newest sheet.
        ICalcForm* sheet = r.Federal().GetFormCopyAt(r.Federal().GetFormId("USWBasis"),
                                                     r.Federal().GetCopyCount(r.Federal().GetFormId("USWBasis")));
        ASSERT_NE(sheet, nullptr);
        // Makes sure the sheet is the one of the K-1 just added. Otherwise the amounts below would
        // go to another partner and the figures at the end would be wrong for no visible reason.
        ASSERT_EQ(sheet->GetParentForm(), k1);
        ReportReturn::PutCents(sheet, "BasisBOY", Dollars(basis));
        ReportReturn::PutCents(sheet, "Distributions", Dollars(distributions));
    }
    const std::string page = Reports::BuildPartnerBasisReport(r.host, 40);
    ExpectGolden("gains", "partner_basis.html", page);
    EXPECT_LT(page.find(">alpha&nbsp;trust</P>"), page.find(">Beta&nbsp;LLC</P>"));
    EXPECT_LT(page.find(">Beta&nbsp;LLC</P>"), page.find(">Zeta&nbsp;Corp</P>"));
    // The blank after "for" belongs to the partner heading. The shareholder heading checked at the
    // end has none, so the two texts are not interchangeable.
    EXPECT_NE(page.find("Partner Basis Summary Report<br>for <br>Smith Partners"), std::string::npos);
    // Each partner's share of the 30,000 loss is 10,000 in whole dollars.
    // Beta: 10,000 less 12,000 distributed: 2,000 in excess, then the whole
    // loss disallowed. Alpha: 5,000 - 1,000 leaves 4,000 of the loss allowed.
    ICalcForm* beta = r.At("USWBasis", 3);
    EXPECT_EQ(ReportReturn::Amount(beta, "CapGain"), Dollars(2000));
    EXPECT_EQ(ReportReturn::Amount(beta, "BasisEOY"), 0);
    EXPECT_EQ(ReportReturn::Amount(beta, "LossCO"), Dollars(10000));
    ICalcForm* alpha = r.At("USWBasis", 2);
    EXPECT_EQ(ReportReturn::Amount(alpha, "BasisEOY"), 0);
    // Of the 10,000 share of the loss 4,000 uses up the basis, and the other 6,000 are carried
    // over, which leaves the 0 checked above.
    EXPECT_EQ(ReportReturn::Amount(alpha, "LossCO"), Dollars(6000));

    ReportReturn corporation("1120S");
    ASSERT_TRUE(corporation.Loaded());
    // Neither a shareholder nor an entity name has been entered, and the report still gives a page
    // with its heading.
    const std::string empty = Reports::BuildShareholderBasisReport(corporation.host, 40);
    ExpectGolden("gains", "shareholder_basis_empty.html", empty);
    EXPECT_NE(empty.find("Shareholder Basis Summary Report<br>for<br>"), std::string::npos);
}

}  // namespace
