// The review step of the broker download: the review form's bytes, the copy
// limit it words, and the posted review written onto the real stand-in
// federal module.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "imports/brokerage/ReviewPage.h"
#include "imports/ofx/Ofx.h"
#include "tests/support/FakeOfxServer.h"
#include "modules/access/FormLocator.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"
#include "tests/forms/window/FormTestHost.h"

namespace {

// Exercises the review step from both ends: sales are turned into the text of the review form, and
// fields such as that form posts are written onto copies of USDCapGain. Sale takes its amounts in
// cents, while the page shows and posts whole dollars, so the expected texts are rounded. The page
// tests need only Sale and HiddenValue. The others use the ReviewImportTest fixture, which loads
// the host and its federal module, and they read the written copies back through FormLocator.
Tax::OfxProceedsDetail Sale(const std::string& description, std::int64_t basis, std::int64_t sales)
{
    Tax::OfxProceedsDetail r;
    r.description = description;
    r.costBasis = basis;
    r.salesProceeds = sales;
    return r;
}

// Finds the input by its name and value attributes, which have to stand side by side in that
// order, and returns the text up to the next quote. The quote after the name keeps "name1" from
// matching "name10". The value comes back still escaped.
std::string HiddenValue(const std::string& page, const std::string& name)
{
    const std::string mark = "name=\"" + name + "\" value=\"";
    const std::size_t at = page.find(mark);
    // An input that is absent has to differ from one whose value is empty, which is a normal
    // result for a blank date.
    if (at == std::string::npos) return "<missing>";
    const std::size_t start = at + mark.size();
    return page.substr(start, page.find('"', start) - start);
}

TEST(ReviewPage, OneSaleIsWrittenByteForByteWithEveryValueEscaped)
{
    // The cents become whole dollars: 123456 gives "1,235", and -49 gives "0" without a minus
    // sign. Further down, 1050 gives "11" and 250 gives "3".
    Tax::OfxProceedsDetail r = Sale("A<B \"Class A\" & Co", 123456, -49);
    r.owner = "T";
    // The same date appears in two forms: "03/07/2015" in the hidden input that is posted and
    // "3/7/2015" in the visible cell.
    r.dateAcquired = {2015, 3, 7};
    // The hidden input is then empty, and the visible cell holds a non-breaking space instead of a
    // date.
    r.dateSold = {2016, 0, 12};  // no month: not a date
    r.longShort = "SHORT";
    r.washSale = true;
    r.form8949Code = "A\"><script>";
    r.saleCode = "<b>";
    r.stateCode = "CA";
    r.stateIdNumber = "99-1";
    r.stateTaxWithheld = 1050;
    r.washSaleLossDisallowed = 250;
    // Input names such as dateAquired0 and nonCoveredSecruity0 are spelled just as the import
    // tests below post them. The page and the import have to agree on them letter for letter, so a
    // name can only change on both sides at once.
    const std::string expected =
        "<form id=\"OfxForm\" method=\"post\" action=\"../formvale.dll/OfxImport?time=300091031\">"
        "<input type=\"hidden\" name=\"action\" value=\"submitOFX\">"
        "<input type=\"hidden\" name=\"OFXCount\" value=\"1\">"
        "<div id=\"importTable\" class=\"responsive-table\"><div class=\"table-header\"><div class=\"table-row\">"
        "<div class=\"row\"><div class=\"col-lg-4 col-md-4 table-cell\">Description</div>"
        "<div class=\"col-lg-2 col-md-2 table-cell\">Date Acquired</div>"
        "<div class=\"col-lg-2 col-md-2 table-cell\">Date Sold</div>"
        "<div class=\"col-lg-2 col-md-2 table-cell\">Cost Basis</div>"
        "<div class=\"col-lg-2 col-md-2 table-cell\">Sales Proceeds</div></div></div></div>"
        "<div class=\"table-body\">"
        "<div class=\"table-row\"><div class=\"row\"><div class=\"col-lg-4 col-md-4 col-sm-12 col-xs-12 table-cell\">"
        "<input type=\"hidden\" name=\"name0\" value=\"A&lt;B &quot;Class A&quot; &amp; Co\">"
        "<input type=\"hidden\" name=\"dateAquired0\" value=\"03/07/2015\">"
        "<input type=\"hidden\" name=\"dateSold0\" value=\"\">"
        "<input type=\"hidden\" name=\"basis0\" value=\"1,235\">"
        "<input type=\"hidden\" name=\"sales0\" value=\"0\">"
        "<input type=\"hidden\" name=\"adjAmt0\" value=\"0\">"
        "<input type=\"hidden\" name=\"basisNotShown0\" value=\"N\">"
        "<input type=\"hidden\" name=\"csvLongShort0\" value=\"\">"
        "<input type=\"hidden\" name=\"fedTaxWH0\" value=\"0\">"
        "<input type=\"hidden\" name=\"form1099BNotReceived0\" value=\"N\">"
        "<input type=\"hidden\" name=\"longShort0\" value=\"SHORT\">"
        "<input type=\"hidden\" name=\"nonCoveredSecruity0\" value=\"N\">"
        "<input type=\"hidden\" name=\"owner0\" value=\"T\">"
        "<input type=\"hidden\" name=\"reportingCategory0\" value=\"\">"
        "<input type=\"hidden\" name=\"stateCode0\" value=\"CA\">"
        "<input type=\"hidden\" name=\"stateIDNum0\" value=\"99-1\">"
        "<input type=\"hidden\" name=\"stateTaxWithheld0\" value=\"11\">"
        "<input type=\"hidden\" name=\"various0\" value=\"\">"
        "<input type=\"hidden\" name=\"washSale0\" value=\"1\">"
        "<input type=\"hidden\" name=\"washSaleLossDisallowed0\" value=\"3\">"
        "<input type=\"hidden\" name=\"form8949Code0\" value=\"A&quot;&gt;&lt;script&gt;\">"
        "<input type=\"hidden\" name=\"saleCode0\" value=\"&lt;b&gt;\">"
        "<input type=\"hidden\" name=\"lossNotAllowed0\" value=\"0\">"
        "A&lt;B &quot;Class A&quot; &amp; Co</div>"
        "<div class=\"col-lg-2 col-md-2 col-sm-6 col-xs-6 table-cell\"><div class=\"description\">Date Acquired</div>"
        "3/7/2015</div>"
        "<div class=\"col-lg-2 col-md-2 col-sm-6 col-xs-6 table-cell\"><div class=\"description\">Date Sold</div>"
        "&nbsp;</div>"
        "<div class=\"col-lg-2 col-md-2 col-sm-6 col-xs-6 table-cell\"><div class=\"description\">Cost Basis</div>"
        "1,235</div>"
        "<div class=\"col-lg-2 col-md-2 col-sm-6 col-xs-6 table-cell\"><div class=\"description\">Sales Proceeds</div>"
        "0</div>"
        "</div></div>"
        "</div></div></form>";
    EXPECT_EQ(Tax::ReviewPageText({r}), expected);
}

// Whole dollars, half away from zero: the page shows and posts the same text.
TEST(ReviewPage, FourSalesRoundToWholeDollarsAwayFromZero)
{
    // Each pair sits on or next to a half dollar: 12,345.50 rounds to 12,346 and 12,345.49 to
    // 12,345, while -0.50 gives -1 and -0.49 gives 0. The last basis, 123456789050 cents, does not
    // fit in 32 bits although its rounded dollars would.
    const std::vector<Tax::OfxProceedsDetail> sales = {
        Sale("half up", 1234550, 1234549),
        Sale("negative half", -50, -49),
        Sale("just under half", 49, 51),
        Sale("millions", 123456789050, -150),
    };
    const std::string page = Tax::ReviewPageText(sales);
    EXPECT_EQ(HiddenValue(page, "OFXCount"), "4");
    const struct {
        const char* basis;
        const char* sales;
    } expected[] = {{"12,346", "12,345"}, {"-1", "0"}, {"0", "1"}, {"1,234,567,891", "-2"}};
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(sales[i].description);
        EXPECT_EQ(HiddenValue(page, "basis" + std::to_string(i)), expected[i].basis);
        EXPECT_EQ(HiddenValue(page, "sales" + std::to_string(i)), expected[i].sales);
        // The table's heading also contains "Cost Basis", but there another tag follows the
        // closing div, so only a sale's own cell can match.
        EXPECT_NE(page.find(std::string("Cost Basis</div>") + expected[i].basis + "</div>"), std::string::npos);
        EXPECT_NE(page.find(std::string("Sales Proceeds</div>") + expected[i].sales + "</div>"), std::string::npos);
    }
    // Inputs are numbered from 0, so four sales end at name3.
    EXPECT_EQ(HiddenValue(page, "name4"), "<missing>");
}

// A new 1040 on the built stand-in modules, loaded by the real host.
class ReviewImportTest : public ::testing::Test {
protected:
    // The fixture stops here if the modules did not load, because the tests use forms without
    // checking it. The form manager is fetched only after the federal module has been reset for a
    // return.
    void SetUp() override
    {
        ASSERT_TRUE(built.Loaded());
        CTaxModule* federal = host.GetFederalModule();
        ASSERT_NE(nullptr, federal);
        ASSERT_EQ(1, federal->ResetForReturn());
        forms = federal->GetFormManager();
        // A copy is added only if the reset left none, so the return has a USF1040 copy 1 for the
        // capital gain to be read from.
        if (Copies("USF1040") == 0) {
            ASSERT_NE(nullptr, forms->AddFormCopy(forms->GetFormId("USF1040"), CalcModule::AddCopyMode::New, nullptr));
        }
    }
    int Copies(const char* form) { return forms->GetCopyCount(forms->GetFormId(form)); }
    // Copies are numbered from 1, so the number of copies is also the number of the last one.
    FormLocator Last(const char* form)
    {
        return FormLocator(&host, form, static_cast<std::uint16_t>(Copies(form)), true);
    }
    std::uint16_t SaleForm() { return forms->GetFormId("USDCapGain"); }
    // Only adds copies and never removes any, so within a test the counts asked for have to rise.
    // A failed assertion leaves this helper but not the test that called it.
    void FillSalesTo(int count)
    {
        while (Copies("USDCapGain") < count)
            ASSERT_NE(nullptr, forms->AddFormCopy(SaleForm(), CalcModule::AddCopyMode::New, nullptr));
    }

    FormTest::FormTestHost built;
    // Refers into built and therefore has to be declared after it, since members are initialised
    // in the order of their declaration.
    CTaxModuleManager& host = built.host;
    IFormManager* forms = nullptr;
};

// A sign-on whose reply held `count` sales (read without a limit).
std::unique_ptr<Tax::Ofx> SignOnWith(int count)
{
    TestSupport::OfxStatement statement;
    for (int i = 0; i < count; ++i)
        statement.push_back({{"SECNAME", "S" + std::to_string(i)}, {"COSTBASIS", "1.00"}, {"SALESPR", "2.00"}});
    // The reply text is parsed directly, so the records are filled without a connection to a
    // server.
    auto ofx = std::make_unique<Tax::Ofx>();
    ofx->ParseTax1099Reply(TestSupport::FakeOfxServer::SalesReply(std::vector<TestSupport::OfxStatement>{statement}),
                           "T", nullptr);
    // EXPECT and not ASSERT, because a fatal assertion can only be used in a function that returns
    // void.
    EXPECT_EQ(ofx->Records().size(), static_cast<std::size_t>(count));
    return ofx;
}

// The review form is offered when the new sales exactly fill the form; one
// more and the page gets the limit's text instead.
TEST_F(ReviewImportTest, TheCopyLimitCountsPresentAndNewSales)
{
    const int most = forms->GetMaxCopies(SaleForm());
    // Keeps most - 4 above zero, so the return holds at least one sale before the new ones are
    // counted.
    ASSERT_GT(most, 4);
    // With most - 4 copies present and 4 new sales the total is exactly the limit, which is still
    // allowed.
    FillSalesTo(most - 4);
    const std::unique_ptr<Tax::Ofx> fits = SignOnWith(4);
    Tax::BuildReviewPage(*fits, forms);
    EXPECT_FALSE(fits->HasError());
    // Searching backwards from position 0 can only match at the very start, so this tests how the
    // text begins.
    EXPECT_EQ(fits->GetResultText().rfind("<form id=\"OfxForm\"", 0), 0u);

    // One more copy is present now, so 4 new sales would make most + 1. A new sign-on is used
    // because the first already holds its result.
    FillSalesTo(most - 3);
    const std::unique_ptr<Tax::Ofx> over = SignOnWith(4);
    Tax::BuildReviewPage(*over, forms);
    EXPECT_TRUE(over->HasError());
    // The parts after "Error" are the limit, the copies already present and the new sales, in that
    // order.
    EXPECT_EQ(over->GetResultText(),
              "Error|" + std::to_string(most) + "|" + std::to_string(most - 3) + "|4");
}

// The posted review of two sales: every field of the table lands on its own
// new copy, marked imported; the sales reach the 1040.
TEST_F(ReviewImportTest, PostedSalesAreWrittenOntoNewMarkedCopies)
{
    // The flags are posted with mixed spellings on purpose: "1" and "Y" set their fields, "y" is
    // stored as "Y", and "TRUE" for lossNotAllowed0 and "n" for basisNotShown0 leave theirs blank.
    // Amounts arrive with thousands commas, as the page writes them.
    const Tax::ReviewedFields posted = {
        {"action", "submitOFX"}, {"OFXCount", "2"},
        {"name0", "Acme <Class A>"}, {"dateAquired0", "03/07/2015"}, {"dateSold0", "11/02/2016"},
        {"basis0", "1,000"}, {"sales0", "12,346"}, {"fedTaxWH0", "15"}, {"longShort0", "SHORT"},
        {"form8949Code0", "A"}, {"various0", "y"}, {"washSale0", "1"}, {"lossNotAllowed0", "TRUE"},
        {"nonCoveredSecruity0", "Y"}, {"basisNotShown0", "n"}, {"stateCode0", "CA"},
        {"stateIDNum0", "99-1"}, {"stateTaxWithheld0", "7"}, {"saleCode0", "B"}, {"adjAmt0", "250"},
        {"washSaleLossDisallowed0", "90"},
        {"name1", "Beta"}, {"dateAquired1", "02/30/2016"}, {"basis1", "500"}, {"sales1", "200"},
        {"various1", "yes"}, {"washSale1", "1"}, {"adjAmt1", "0"}, {"washSaleLossDisallowed1", "1,200"},
        // Inputs of no sale are passed over.
        {"name2", "not counted"}, {"sales2", "999"}, {"unknownInput0", "x"},
    };
    const int before = Copies("USDCapGain");
    // The counter is a running total, so it is noted first and only the difference is judged.
    const std::int32_t recalculations = forms->GetNamedInt("EngineRecalculations");
    const Tax::ReviewedImportResult result = Tax::ImportReviewed(posted, &host);
    EXPECT_EQ(forms->GetNamedInt("EngineRecalculations"), recalculations + 1) << "one for every sale and field";
    EXPECT_EQ(result.copiesAdded, 2);
    EXPECT_EQ(result.salesSkipped, 0);
    // Fatal, because the copies below are addressed by number and have to exist.
    ASSERT_EQ(Copies("USDCapGain"), before + 2);

    // New copies go behind those present, in the order of the posted index: sale 0 is on before +
    // 1 and sale 1 on the last copy.
    FormLocator first(&host, "USDCapGain", static_cast<std::uint16_t>(before + 1), true);
    const struct {
        const char* field;
        const char* text;
    } fields[] = {
        {"OFXImport", "X"},        {"PROPERTY", "Acme <Class A>"}, {"OFXDTAqd", "03/07/2015"},
        {"OFXDTSale", "11/02/2016"}, {"BASIS", "1000.00"},         {"SALES", "12346.00"},
        {"WH", "15.00"},           {"OFXLongShort", "SHORT"},      {"OFXForm8949Code", "A"},
        {"OFXDTVar", "Y"},         {"WashSale", "X"},              {"OFXLossNotAllowed", ""},
        {"OFXNonCoveredSecurity", "X"}, {"OFXBasisNotShown", ""},  {"St", "CA"},
        {"StID", "99-1"},          {"STWh", "7.00"},               {"OFXSaleCode", "B"},
        {"OFXAdjustmentAmt", "250.00"},
    };
    for (const auto& f : fields)
        EXPECT_EQ(first.GetText(f.field, 0), f.text) << f.field;

    FormLocator second = Last("USDCapGain");
    EXPECT_EQ(second.GetText("PROPERTY", 0), "Beta");
    EXPECT_EQ(second.GetText("OFXDTAqd", 0), "") << "a date that is no calendar date is blank";
    EXPECT_EQ(second.GetText("OFXDTVar", 0), "N") << "only \"Y\" is yes";
    EXPECT_EQ(second.GetText("OFXImport", 0), "X");
    // Sale 0 posted an adjustment of 250 and a disallowed loss of 90 and kept 250, so the loss
    // stands in for an adjustment of 0 and is not added to one.
    EXPECT_EQ(second.GetText("OFXAdjustmentAmt", 0), "1200.00") << "the disallowed loss where no adjustment came";
    // (12,346 - 1,000 + 250) + (200 - 500 + 1,200).
    EXPECT_EQ(FormLocator(&host, "USF1040", 1, true).GetField("CapitalGain", 0)->GetAmount(), 1249600);
}

// Whatever the post lacks or adds, nothing is written that was not asked
// for and nothing fails half way.
TEST_F(ReviewImportTest, PostsWithMissingOrOddFields)
{
    // The count has to be a number as a whole: "2x" is not read as 2, and twenty nines, too large
    // for 64 bits, add nothing. A count of 1 without any inputs is still honoured and gives one
    // copy.
    const struct Case {
        const char* name;
        Tax::ReviewedFields posted;
        int added;
    } cases[] = {
        {"no count", {{"name0", "x"}}, 0},
        {"count not a number", {{"OFXCount", "2x"}, {"name0", "x"}}, 0},
        {"negative count", {{"OFXCount", "-1"}}, 0},
        {"huge count", {{"OFXCount", "99999999999999999999"}}, 0},
        {"count without inputs", {{"OFXCount", "1"}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Taken anew for each case, because all cases run on the same return and the last one
        // leaves a copy behind.
        const int before = Copies("USDCapGain");
        EXPECT_EQ(Tax::ImportReviewed(c.posted, &host).copiesAdded, c.added);
        EXPECT_EQ(Copies("USDCapGain"), before + c.added);
    }
    // This is the copy from the case without inputs: it carries the import mark, and the sale
    // amount that was not posted stays blank instead of becoming 0.
    FormLocator blank = Last("USDCapGain");
    EXPECT_EQ(blank.GetText("OFXImport", 0), "X");
    EXPECT_EQ(blank.GetText("PROPERTY", 0), "");
    EXPECT_EQ(blank.GetText("SALES", 0), "");
}

// The form may fill between the review and the post: each copy is checked.
TEST_F(ReviewImportTest, APostPastTheLimitStopsAtTheLastCopy)
{
    const int most = forms->GetMaxCopies(SaleForm());
    // Leaves room for exactly one more copy.
    FillSalesTo(most - 1);
    const Tax::ReviewedImportResult result =
        Tax::ImportReviewed({{"OFXCount", "3"}, {"name0", "fits"}, {"name1", "no room"}}, &host);
    EXPECT_EQ(result.copiesAdded, 1);
    // The third sale has no inputs at all and still counts as skipped, since the number comes from
    // OFXCount and not from the fields found.
    EXPECT_EQ(result.salesSkipped, 2);
    EXPECT_EQ(Copies("USDCapGain"), most);
    EXPECT_EQ(Last("USDCapGain").GetText("PROPERTY", 0), "fits");
}

}  // namespace
