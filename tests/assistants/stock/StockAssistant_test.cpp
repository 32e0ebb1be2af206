// The stock assistant's requests on the built 1040 modules: each step's
// frame page, what it does to the capital gain copies and Schedule D, and
// the requests' bounds.
#include "assistants/stock/StockAssistant.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "assistants/stock/StockPages.h"
#include "modules/access/FormLocator.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"
#include "store/refund/RefundSnapshot.h"
#include "tests/forms/window/FormTestHost.h"

namespace {

const std::filesystem::path kData = std::filesystem::path(TAX_TEST_SOURCE_DIR) / "data";

// Binary mode keeps every byte, as the pages are compared exactly, line ends included. A file that
// cannot be opened reads as empty text.
std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The head every frame page of a 1040 return that is not joint begins with.
const std::string kHead = "<script type=\"text/javascript\">\n"
                          "  parent.bPart = false;\n"
                          "  parent.bScorp = false;\n"
                          "  parent.bCcorp = false;\n"
                          "</script>\n"
                          "<form id=\"StockForm\" METHOD=\"POST\">\n";
// The block that closes the answer of several steps; tests that expect only the head show which
// requests leave it out.
const std::string kUnlock = "<div id=\"stockDiv\"><script type=\"text/javascript\">\n"
                            "parent.stocks.unlockStockAssistant();\n</script></div>\n";

// Stands in for the screen a review would open. It keeps the copy numbers in the order they
// arrive, so a test can check several requests with one comparison.
class RecordedReviews : public Tax::IStockReview {
public:
    void ReviewCapitalGain(std::uint16_t copyNumber) override { copies.push_back(copyNumber); }
    std::vector<int> copies;
};

// Builds a fresh return for each test, with wages, a baseline in the refund history and no sales.
// Requests go in through Run, and their effects are read back through the form copies or the
// history. Two numbers must be kept apart: Sale takes a position counted from 1, which closes up
// after a deletion, while requests name a sale by its copy number.
class StockAssistantTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(built.Loaded());
        federal = built.host.GetFederalModule();
        ASSERT_NE(nullptr, federal);
        // The reset comes before the wages are entered, so that they land in the new return.
        ASSERT_EQ(1, federal->ResetForReturn());
        forms = federal->GetFormManager();
        // Wages, so that every sale moves the tax and the refund history sees it.
        built.Enter(built.Copy("FEDERAL", "USDW2"), "Wages", "60000");
        built.Enter(built.Copy("FEDERAL", "USDW2"), "FedWH", "9000");
        forms->RecalculateAll();
        built.host.SetRefundSnapshot(new RefundSnapshot(&built.host));
        // The history is emptied and given one baseline entry after the wages are calculated, so
        // later entries are measured against a finished return and not against the set-up itself.
        built.host.GetRefundSnapshot()->Clear();
        built.host.GetRefundSnapshot()->RecordChange(RefundSnapshot::MakeChange(RefundChangeEditForm, "baseline"));
        forms = federal->GetFormManager();
        // These forms are added only when the return has none, so a copy that is already there is
        // not doubled.
        for (const char* form : {"USF1040", "USWTPINFO"}) {
            if (forms->GetCopyCount(forms->GetFormId(form)) == 0) {
                ASSERT_NE(nullptr, forms->AddFormCopy(forms->GetFormId(form), CalcModule::AddCopyMode::New, nullptr));
            }
        }
        sales = forms->GetFormId("USDCapGain");
        // Sale, Text and Amount all look things up by this id, so a zero ends the set-up here.
        ASSERT_NE(0, sales);
    }

    // A new assistant serves each request and is gone when the call returns. Whatever one step
    // leaves for the next lives in the host's forms and history.
    std::string Run(const std::string& request)
    {
        const Tax::StockAssistant assistant(built.host, request, &reviews);
        return assistant.GetText();
    }
    int Copies(const char* form = "USDCapGain") { return forms->GetCopyCount(forms->GetFormId(form)); }
    ICalcForm* Sale(int position) { return forms->GetFormCopyAt(sales, position); }
    std::string Text(ICalcForm* copy, const char* field)
    {
        ICalcField* f = copy->GetField(forms->GetFieldId(sales, field, 0));
        // A missing field gives a marker of its own, so it cannot pass for a field that is there
        // but empty.
        if (f == nullptr)
            return "(none)";
        // The buffer starts zeroed and is one byte longer than the length passed on, so the text
        // is always terminated.
        char buffer[257] = {};
        f->GetText(buffer, sizeof buffer - 1);
        return buffer;
    }
    // Amounts are in cents: a basis of 1,235 dollars reads as 123500.
    std::int64_t Amount(ICalcForm* copy, const char* field)
    {
        return copy->GetField(forms->GetFieldId(sales, field, 0))->GetAmount();
    }
    // A new row typed in full and saved.
    std::string Create(int row, const std::string& cells)
    {
        // The count has to be above zero for the row to be taken as changed; the test of an
        // unchanged row shows a count of 0 saving nothing.
        return Run("step=2&number=" + std::to_string(row) + "&count=5&" + cells);
    }
    std::string Newest()
    {
        const auto& history = built.host.GetRefundSnapshot()->GetHistory();
        // An empty history gives an empty text, as taking the last entry of an empty container is
        // undefined.
        return history.empty() ? std::string() : std::string(history.back().description.c_str());
    }

    FormTest::FormTestHost built;
    CTaxModule* federal = nullptr;
    IFormManager* forms = nullptr;
    std::uint16_t sales = 0;
    RecordedReviews reviews;
};

// ----- the request -----

struct ParamCase {
    // The key includes its equals sign, as the assistant's own lookups pass it.
    const char* name;
    const char* request;
    const char* key;
    const char* value;
};

class StockRequestParam : public ::testing::TestWithParam<ParamCase> {};

TEST_P(StockRequestParam, ReadsTheValueOfAWholeFieldName)
{
    // The qualified GetParam is the assistant's parser; the plain one is the test framework's and
    // returns the current row.
    EXPECT_EQ(Tax::StockAssistant::GetParam(GetParam().request, GetParam().key), GetParam().value);
}

// An escape cut short spoils the whole value: in "50%25%2" the first escape would decode to a
// percent sign, but the unfinished second one makes the answer empty instead of "50%". When a
// field is given twice the first one counts. The name of each row becomes part of its test's name.
INSTANTIATE_TEST_SUITE_P(
    Requests, StockRequestParam,
    ::testing::Values(ParamCase{"Plain", "step=3&number=2", "number=", "2"},
                      ParamCase{"LastField", "step=3&number=2", "step=", "3"},
                      ParamCase{"Decoded", "description=A%26B+Co%3D1&x=1", "description=", "A&B Co=1"},
                      ParamCase{"Missing", "step=3", "count=", ""},
                      ParamCase{"BrokenEscapeIsEmpty", "description=50%25%2&step=1", "description=", ""},
                      // "owner=" is a field of its own, never the end of "mainOwner=".
                      ParamCase{"NotInsideALongerName", "mainOwner=Spouse&owner=T", "owner=", "T"},
                      ParamCase{"OnlyTheLongerName", "mainOwner=Spouse", "owner=", ""},
                      ParamCase{"FirstOfTwo", "delete0=4&delete0=5", "delete0=", "4"}),
    [](const ::testing::TestParamInfo<ParamCase>& row) { return std::string(row.param.name); });

TEST(StockRequest, NumbersAreTheLeadingDigitsHeldToAnInt)
{
    // Text without leading digits gives 0, so named steps such as close_SA are handled like step 0
    // and answer with the head alone.
    EXPECT_EQ(Tax::StockAssistant::GetNumber("step=close_SA", "step="), 0);
    EXPECT_EQ(Tax::StockAssistant::GetNumber("step=HelpSA", "step="), 0);
    EXPECT_EQ(Tax::StockAssistant::GetNumber("step=11abc", "step="), 11);
    // A number too large for an int stops at its maximum, which keeps a huge count from turning
    // negative.
    EXPECT_EQ(Tax::StockAssistant::GetNumber("deleteTotal=99999999999999999999", "deleteTotal="), 2147483647);
    EXPECT_EQ(Tax::StockAssistant::GetNumber("deleteTotal=-5", "deleteTotal="), -5);
}

TEST(StockRequest, AmountsAreRoundedToWholeDollarsHalvesAwayFromZero)
{
    // 1,234.50 rounds to 1,235 dollars, or 123500 cents. A half goes away from zero on the
    // negative side too: -10.50 becomes -11 dollars, or -1100 cents.
    EXPECT_EQ(Tax::StockAssistant::RoundedCents("1,234.50"), 123500);
    EXPECT_EQ(Tax::StockAssistant::RoundedCents("-10.50"), -1100);
    EXPECT_EQ(Tax::StockAssistant::RoundedCents("0.49"), 0);
    EXPECT_EQ(Tax::StockAssistant::RoundedCents("$12.49"), 1200);
    EXPECT_EQ(Tax::StockAssistant::RoundedCents(""), 0);
    // The largest amount saturates instead of wrapping round.
    EXPECT_GT(Tax::StockAssistant::RoundedCents("99999999999999999999999"), 0);
    EXPECT_LT(Tax::StockAssistant::RoundedCents("-99999999999999999999999"), 0);
}

TEST(StockRequest, TheNewRowsOwnerComesFromItsLetter)
{
    EXPECT_EQ(Tax::StockAssistant::ParseNewStock("owner=S"), "Spouse");
    EXPECT_EQ(Tax::StockAssistant::ParseNewStock("owner=J"), "Joint");
    // A letter other than S or J, or no owner field at all, falls back to the taxpayer. The longer
    // name mainOwner does not count as owner.
    EXPECT_EQ(Tax::StockAssistant::ParseNewStock("owner=X"), "Taxpayer");
    EXPECT_EQ(Tax::StockAssistant::ParseNewStock("mainOwner=Spouse"), "Taxpayer");
}

// ----- loading -----

TEST_F(StockAssistantTest, LoadingAReturnWithoutSalesListsNoRowAndLeavesNoCopy)
{
    // Listing the codes needs a copy of the sales form to read them from, so loading makes one
    // even for an empty return and has to remove it again.
    const std::string page = Run("step=1");
    EXPECT_EQ(page, kHead + ReadFile(kData / "load-empty.htm"));
    EXPECT_EQ(Copies(), 0) << "the copy made for the code list is gone again";
}

TEST_F(StockAssistantTest, LoadingTwoSalesGivesTheirRowsWithTabsRunningOn)
{
    Create(1, "description=Acme+%3Cb%3E%22Tools%22+%26+Co&owner=T&reportingCategory=A&acquired=01/15/2015"
              "&sold=03/01/2016&basis=1,000&proceeds=1,500.50");
    Create(2, "description=Beta&owner=S&reportingCategory=D&sold=06/30/2016&proceeds=200&just=25&eCode=2"
              "&incomeOrd=true");
    // Asserted first, so that a failed creation is not reported as a difference in the page.
    ASSERT_EQ(Copies(), 2);
    EXPECT_EQ(Run("step=1"), kHead + ReadFile(kData / "load-two.htm"));
}

// ----- creating and changing rows -----

TEST_F(StockAssistantTest, ANewRowBecomesACopyFilledInTheSameRequest)
{
    const std::string page = Create(1, "description=Acme&owner=S&reportingCategory=b&acquired=01/15/2015"
                                       "&sold=03/01/2016&basis=1,234.50&proceeds=-10.50&ltst=LT&wash=12"
                                       "&marketaccrued=0.49&lCollectibles=true&type=W");
    ASSERT_EQ(Copies(), 1);
    ICalcForm* sale = Sale(1);
    EXPECT_EQ(Text(sale, "PROPERTY"), "Acme");
    EXPECT_EQ(Text(sale, "SPOUSE"), "X");
    EXPECT_EQ(Text(sale, "TAXPAYER"), "");
    // The request sends a small b and the form holds the capital letter.
    EXPECT_EQ(Text(sale, "CHECKBOX"), "B") << "the posted letter in either case";
    EXPECT_EQ(Text(sale, "ACQUIRED"), "01/15/2015");
    EXPECT_EQ(Amount(sale, "BASIS"), 123500);
    EXPECT_EQ(Amount(sale, "SALES"), -1100);
    EXPECT_EQ(Amount(sale, "OFXWashSaleLossDisallowed"), 1200);
    // 0.49 rounds down to nothing, the same whole dollar rule that turned the other amounts above
    // into 123500, -1100 and 1200.
    EXPECT_EQ(Amount(sale, "AccMktDisc"), 0);
    EXPECT_EQ(Text(sale, "COLLECTIBLE"), "X");
    EXPECT_EQ(Text(sale, "TermLT"), "X");
    EXPECT_EQ(Text(sale, "AdjustCode"), "W") << "matched by the code's value";
    EXPECT_EQ(Text(sale, "StockAssistant"), "X");
    EXPECT_EQ(forms->GetFormCopy(forms->GetFormId("USSCHD"), 1) != nullptr, true) << "the sales' totals have a home";

    // The scripts address the row by this copy number, while c1 is the row's place on the page.
    // The totals are in whole dollars: proceeds of -11 less a basis of 1,235 give -1,246. The wash
    // sale amount of 12 does not enter this gain.
    const std::string copy = std::to_string(sale->GetCopyNumber());
    // The row's update block, then the creation script: never one inside the other.
    EXPECT_EQ(page, kHead + "<div id=\"stockDiv\"><script type=\"text/javascript\">\n"
                            "var copyID = parent.document.getElementById(\"c1\");if (copyID) {copyID.value = " +
                        copy +
                        ";}\n"
                        "parent.stocks.updateTotals('1,235', '-11', '0', '-1,246', '1 Transaction');\n"
                        "  parent.stocks.updateStlt(" +
                        copy +
                        ", \"LT\");\n"
                        "parent.stocks.updateGain(" +
                        copy + ", '-1,246');\nparent.stocks.updateAddlInfoGraphic(" + copy +
                        ", '1');\n</script></div>\n"
                        "<script type=\"text/javascript\">\n"
                        "  var copyID = parent.document.getElementById(\"c1\");\n  if (copyID) {\n    copyID.value = " +
                        copy +
                        ";\n  }\n  var totalCopies = parent.document.getElementById(\"totalCopies\");\n"
                        "  if (totalCopies) {\n    totalCopies.value = 1;\n  }\n"
                        "parent.stocks.updateGain(" +
                        copy + ", '-1,246');\n</script>\n" + kUnlock);
    // The entry names the sale by its description, so the text must already be in the copy when
    // the change is recorded.
    EXPECT_EQ(Newest(), "Stock Assistant - Edit - Federal Capital gain or loss - Acme");
}

TEST_F(StockAssistantTest, AnUnchangedRowIsNotSaved)
{
    // A count of 0 means nothing was typed, so even with a row number and a description no copy is
    // made.
    EXPECT_EQ(Run("step=5&number=1&count=0&description=Acme"), kHead);
    EXPECT_EQ(Copies(), 0);
    EXPECT_EQ(Run("step=5&count=2&description=Acme"), kHead) << "no row number, no copy";
    EXPECT_EQ(Copies(), 0);
    // With both a row number and a count, the same step saves the row before closing.
    Run("step=5&number=1&count=2&description=Acme");
    EXPECT_EQ(Copies(), 1) << "closing saves the pending row";
}

TEST_F(StockAssistantTest, ModifyingARowRewritesEveryCellAndKeepsTheModulesCategory)
{
    // The adjustment of 7 and category A are set here so that the next request, which sends no
    // adjustment and an unknown category, can show that both survive.
    Create(1, "description=Acme&reportingCategory=A&sold=03/01/2016&proceeds=500&basis=100&just=7");
    const std::string copy = std::to_string(Sale(1)->GetCopyNumber());
    const std::string page =
        Run("step=3&number=1&count=3&modifyid=" + copy + "&description=Acme+2&owner=J&sold=garbage&proceeds=600"
            "&reportingCategory=Z&eCode=99x&ltst=LTSBS");
    ICalcForm* sale = Sale(1);
    EXPECT_EQ(Text(sale, "PROPERTY"), "Acme 2");
    EXPECT_EQ(Text(sale, "JOINT"), "X");
    EXPECT_EQ(Text(sale, "SOLD"), "") << "a date that does not parse clears the date";
    EXPECT_EQ(Text(sale, "ACQUIRED"), "") << "an absent date writes a blank one";
    EXPECT_EQ(Amount(sale, "BASIS"), 0) << "an absent amount writes zero";
    // Unlike the basis, an adjustment missing from the request is not written as zero: the 7
    // dollars from the creation remain, as 700 cents.
    EXPECT_EQ(Amount(sale, "ADJUSTMENT"), 700) << "an empty adjustment leaves it";
    EXPECT_EQ(Text(sale, "CHECKBOX"), "A") << "only the Form 8949 boxes A to F are taken";
    EXPECT_EQ(Text(sale, "LTSBS"), "") << "small business stock belongs to 1120S and 1065 returns";
    // The new totals follow from what was kept and what was cleared: 600 in proceeds, less a basis
    // of 0, plus the adjustment of 7, make 607.
    EXPECT_NE(page.find("parent.stocks.updateTotals('0', '600', '7', '607', '1 Transaction');"), std::string::npos)
        << page;
    // Z is not a box letter, so the category does not change and the page must not be told that it
    // did.
    EXPECT_EQ(page.find("updateReportCat"), std::string::npos) << page;

    // A copy that is gone is skipped without a word.
    EXPECT_EQ(Run("step=3&number=1&count=3&modifyid=999&description=Gone"), kHead + kUnlock);
}

// ----- deleting -----

TEST_F(StockAssistantTest, DeletingTheListedCopiesLeavesTheOthers)
{
    for (int row = 1; row <= 3; ++row)
        Create(row, "description=Sale" + std::to_string(row) + "&proceeds=100");
    // The copy number is taken before the request, because positions shift once a copy is gone:
    // what was third then answers to position 2.
    const std::string second = std::to_string(Sale(2)->GetCopyNumber());
    const std::string page = Run("step=6&deleteTotal=1&delete0=" + second);
    ASSERT_EQ(Copies(), 2);
    EXPECT_EQ(Text(Sale(1), "PROPERTY"), "Sale1");
    EXPECT_EQ(Text(Sale(2), "PROPERTY"), "Sale3");
    // Two sales of 100 remain, so proceeds and gain are both 200.
    EXPECT_EQ(page, kHead +
                        "<div id=\"totalDiv\"><script type=\"text/javascript\">\nparent.stocks.modified = true;"
                        "parent.stocks.updateTotals('0', '200', '0', '200', '2 Transactions');\n</script></div>\n" +
                        kUnlock);
    // The deleted sale's description still appears in the history, so it has to be read before the
    // copy is removed.
    EXPECT_EQ(Newest(), "Stock Assistant - Delete - Federal Capital gain or loss - Sale2");
}

TEST_F(StockAssistantTest, DeletingAllAndHugeCountsStayWithinTheCopies)
{
    for (int row = 1; row <= 3; ++row)
        Create(row, "description=Sale" + std::to_string(row) + "&proceeds=100");
    // More keys claimed than copies exist: only as many are read.
    Run("step=6&deleteTotal=2000000000&delete0=1&delete1=99999&delete2=-4");
    // Three copies exist, so no more than three keys are read whatever the claimed total. Of
    // those, 99999 and -4 match no copy, and only one sale goes.
    EXPECT_EQ(Copies(), 2);
    const std::string page = Run("step=6&deleteAll=1");
    EXPECT_EQ(Copies(), 0);
    EXPECT_NE(page.find("updateTotals('0', '0', '0', '0', '0 Transactions');"), std::string::npos) << page;
}

// ----- owners and categories -----

TEST_F(StockAssistantTest, OwnersChangeForAllOrTheListedCopies)
{
    for (int row = 1; row <= 3; ++row)
        Create(row, "description=Sale" + std::to_string(row) + "&proceeds=100");
    // Step 7 changes every sale without a list; step 9 below changes only the listed ones.
    EXPECT_EQ(Run("step=7&mainOwner=Spouse"), kHead + kUnlock);
    for (int position = 1; position <= 3; ++position)
        EXPECT_EQ(Text(Sale(position), "SPOUSE"), "X") << position;

    const std::string third = std::to_string(Sale(3)->GetCopyNumber());
    // The claimed total of 5 exceeds the two keys sent, and 777 names no copy. Both are passed
    // over without hindering the change to the third sale.
    Run("step=9&mainOwner=Joint&OwnerTotal=5&owner0=" + third + "&owner1=777");
    EXPECT_EQ(Text(Sale(3), "JOINT"), "X");
    // The three owner boxes exclude one another: setting Joint has to clear the Spouse box left by
    // the earlier request.
    EXPECT_EQ(Text(Sale(3), "SPOUSE"), "");
    EXPECT_EQ(Text(Sale(1), "SPOUSE"), "X");
    Run("step=7&mainOwner=Nobody");
    EXPECT_EQ(Text(Sale(1), "SPOUSE"), "X") << "an unknown owner sets no box";
}

TEST_F(StockAssistantTest, CategoriesChangeForAllOrTheListedCopies)
{
    Create(1, "description=One&proceeds=100&reportingCategory=A");
    Create(2, "description=Two&proceeds=100&reportingCategory=A");
    const std::string second = std::to_string(Sale(2)->GetCopyNumber());
    // Step 10 goes by the list, so the first sale keeps A. The small e is stored as a capital, as
    // it is when a row is created.
    EXPECT_EQ(Run("step=10&reportingCategory=e&CategoryTotal=1&category0=" + second), kHead + kUnlock);
    EXPECT_EQ(Text(Sale(1), "CHECKBOX"), "A");
    EXPECT_EQ(Text(Sale(2), "CHECKBOX"), "E");
    // The value decodes to a script tag. Step 8 would write it to every sale, so it has to be
    // refused before the first copy is touched.
    Run("step=8&reportingCategory=%3Cscript%3E");
    EXPECT_EQ(Text(Sale(1), "CHECKBOX"), "A") << "no text other than a box letter is written";
    Run("step=8&reportingCategory=F");
    EXPECT_EQ(Text(Sale(1), "CHECKBOX"), "F");
    EXPECT_EQ(Text(Sale(2), "CHECKBOX"), "F");
}

// ----- reviews, codes and the other steps -----

TEST_F(StockAssistantTest, AReviewOpensTheCopysQuestionOrSaysTheFormIsGone)
{
    Create(1, "description=One&proceeds=100");
    const std::uint16_t copy = Sale(1)->GetCopyNumber();
    const std::string review = "<script type=\"text/javascript\">\n\tparent.stocks.unlockStockAssistant();\n"
                               "  var doDate = new Date();\n  var strDate = doDate.getTime();\n";
    // For a copy that exists the script ends without an alert, because the review itself goes
    // through the interface and not through the page.
    EXPECT_EQ(Run("step=4&reviewid=" + std::to_string(copy)), kHead + review + "</script>");
    // A number without a copy and a missing number get the same alert, and the page is unlocked in
    // both cases.
    EXPECT_EQ(Run("step=4&reviewid=555"), kHead + review + "alert('This form no longer exists.');\n</script>");
    EXPECT_EQ(Run("step=4"), kHead + review + "alert('This form no longer exists.');\n</script>");
    // The row under review is the one this request saves.
    Run("step=4&review=1&number=2&count=2&description=Two");
    ASSERT_EQ(Copies(), 2);
    // Four requests leave three records. Of the two that found no copy, one reaches the reviewer,
    // with the number 0, and the other does not. The last record is the copy saved by its own
    // request, so saving has to come before the review.
    EXPECT_EQ(reviews.copies, (std::vector<int>{copy, 0, Sale(2)->GetCopyNumber()}));
}

TEST_F(StockAssistantTest, TheCodeListOfAMissingCopyComesFromACopyMadeForIt)
{
    const std::string list = Run("step=11&copyId=42&reportingCategory=A");
    // A search for the text at position 0 only works as a test for how the list begins. Each entry
    // is a label and its code joined by a caret, and a bar separates the entries.
    EXPECT_EQ(list.rfind("B - basis reported to the IRS is incorrect^B|T - ", 0), 0u) << list;
    EXPECT_EQ(list.substr(list.size() - 3), "|-1") << list;
    EXPECT_EQ(list.find("<script"), std::string::npos) << "no head for the code list";
    // As with loading, the copy made to read the codes must not stay behind in the return.
    EXPECT_EQ(Copies(), 0);
}

TEST_F(StockAssistantTest, OtherStepsWriteTheHeadOnlyAndStillRecordTheChange)
{
    // Covers named steps, zero, a number past the last step and a request without any step.
    for (const char* request : {"step=close_SA", "step=HelpSA", "step=0", "step=12", "nothing"})
        EXPECT_EQ(Run(request), kHead) << request;
    Create(1, "description=One&proceeds=5000");
    // The refund moved since the last record: the plain request records it.
    FormLocator(&built.host, "USDCapGain", Sale(1)->GetCopyNumber()).SetText("SALES", 0, "9000");
    // The amount was changed on the form directly, past the assistant, so the return is
    // recalculated here to let the refund move before the next request.
    forms->RecalculateAll();
    Run("step=HelpSA");
    // A step that edits no sale still compares the refund and records the difference, under the
    // plain name without a sale's description.
    EXPECT_EQ(Newest(), "Stock Assistant");
}

}  // namespace
