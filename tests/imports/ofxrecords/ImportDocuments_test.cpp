// The hosted import page's documents written into a 1040 return on the real
// stand-in federal module.

#include <gtest/gtest.h>

#include <string>

#include "imports/ofxrecords/ImportDocuments.h"
#include "modules/interface/ICalcField.h"
#include "tests/imports/ofxrecords/FederalReturn.h"
#include "tests/support/LogCapture.h"

namespace {

using ImportTests::FederalReturnTest;

// Each test feeds one or more JSON texts to Tax::ImportDocuments and then reads the return back,
// so what the call reports is checked against what reached the forms. The fixture resets the
// federal module first, so copy counts and the indicator start fresh for each test but carry over
// between imports inside one. Copies are read through FormLocator, by number or through Last,
// which follows the newest copy. Record amounts are whole dollars, while GetAmount answers in
// hundredths.
class ImportDocumentsTest : public FederalReturnTest {
protected:
    int Indicator() { return federal->GetNamedInt("F1099DLIndicator"); }
};

TEST_F(ImportDocumentsTest, TwoSalesADividendAndABankAccountMakeFourCopies)
{
    // The sales gain 500 and lose 300, so the return nets 200, read below as 20000 hundredths.
    const Tax::ImportDocumentsResult result = Tax::ImportDocuments(&host, R"({
        "Tax1099BDocuments": [
            {"DescriptionOfProperty": "first", "Proceeds": 1500, "CostOrOtherBasis": 1000},
            {"DescriptionOfProperty": "second", "Proceeds": 200, "CostOrOtherBasis": 500}],
        "Tax1099DivDocuments": [{"TotalOrdinaryDividends": 300, "PayerName": "Fund Co"}],
        "DirectDepositInfo": [{"InstitutionName": "First Bank"}]})");
    EXPECT_FALSE(result.refused) << result.error;
    EXPECT_EQ(4, result.copiesAdded);
    EXPECT_EQ(0, result.recordsSkipped);
    EXPECT_EQ(2, Copies("USDCapGain"));
    EXPECT_EQ(1, Copies("USD1099DIV"));
    EXPECT_EQ(1, Copies("USWBankAcct"));
    // Copies in element order, each marked imported.
    EXPECT_EQ("first", FormLocator(&host, "USDCapGain", 1, true).GetText("PROPERTY", 0));
    EXPECT_EQ("second", FormLocator(&host, "USDCapGain", 2, true).GetText("PROPERTY", 0));
    EXPECT_EQ("X", FormLocator(&host, "USDCapGain", 2, true).GetText("OFXImport", 0));
    // A bank account copy carries its import mark in Text1, where the sale copies use OFXImport.
    EXPECT_EQ("X", Last("USWBankAcct").GetText("Text1", 0));
    EXPECT_EQ(1, Indicator());
    // The net of both sales is the 1040's capital gain.
    EXPECT_EQ(20000, FormLocator(&host, "USF1040", 1, true).GetField("CapitalGain", 0)->GetAmount());
}

TEST_F(ImportDocumentsTest, AnImportAddsCopiesAndLeavesTypedOnesAlone)
{
    // The copy number is taken once, here, so this locator stays on the typed copy while later
    // imports add copies behind it; Last would move on to the imported ones.
    FormLocator typed(&host, "USD1099INT", forms->AddFormCopy(forms->GetFormId("USD1099INT"),
                                                               CalcModule::AddCopyMode::New, nullptr)
                                                   ->GetCopyNumber());
    typed.SetText("PayerName", 0, "Typed Bank");
    typed.SetText("Interest", 0, "40");

    const std::string text = R"({"Tax1099IntDocuments": [{"PayerName": "Imported Bank", "InterestIncome": 10}]})";
    Tax::ImportDocuments(&host, text);
    Tax::ImportDocuments(&host, text);

    // The same statement twice is two copies; the typed copy keeps its entries
    // and carries no import mark.
    EXPECT_EQ(3, Copies("USD1099INT"));
    EXPECT_EQ("Typed Bank", typed.GetText("PayerName", 0));
    EXPECT_EQ("40.00", typed.GetText("Interest", 0));
    EXPECT_FALSE(typed.HasValue("OFXImport", 0));
    EXPECT_EQ("Imported Bank", Last("USD1099INT").GetText("PayerName", 0));
    // The 40 typed and 10 from each of the two imports make 60, so typed and imported copies count
    // alike.
    EXPECT_EQ(6000, FormLocator(&host, "USF1040", 1, true).GetField("TaxInt", 0)->GetAmount());
}

TEST_F(ImportDocumentsTest, TextsThatWriteNothing)
{
    // The cases share one return and nothing resets it between them. The one case that raises the
    // indicator must therefore stay last, or the zeros expected by the others would fail.
    struct Case {
        const char* name;
        std::string text;
        bool refused;
        int indicator;
    } cases[] = {
        {"empty text", "", false, 0},
        {"not JSON", "{\"Tax1099BDocuments\": [{\"Proceeds\": 1}", true, 0},
        {"not an object", "[{\"Proceeds\": 1}]", true, 0},
        {"too deep", std::string(100, '[') + std::string(100, ']'), true, 0},
        {"empty lists still mark the return", "{\"Tax1099BDocuments\": []}", false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Tax::ImportDocumentsResult result = Tax::ImportDocuments(&host, c.text);
        EXPECT_EQ(c.refused, result.refused);
        // The error text is filled exactly when the import is refused, so the empty text must
        // leave it empty.
        EXPECT_EQ(c.refused, !result.error.empty());
        EXPECT_EQ(0, result.copiesAdded);
        EXPECT_EQ(0, Copies("USDCapGain"));
        EXPECT_EQ(c.indicator, Indicator());
    }
}

TEST_F(ImportDocumentsTest, TooLongATextIsRefused)
{
    // The blanks alone are as long as the limit, so the whole text is over it. It is otherwise
    // valid JSON, which leaves length as the reason for the refusal.
    const std::string text = "{\"DirectDepositInfo\": []," + std::string(Tax::kMaxImportDocumentsBytes, ' ') + "}";
    const Tax::ImportDocumentsResult result = Tax::ImportDocuments(&host, text);
    EXPECT_TRUE(result.refused);
    EXPECT_NE(std::string::npos, result.error.find("16 MB"));
    // An empty list would mark the return if it were read, so a zero shows the text was turned
    // away first.
    EXPECT_EQ(0, Indicator());
}

TEST_F(ImportDocumentsTest, WrongTypesNeverEndTheImportHalfDone)
{
    TestSupport::LogCapture log;
    const Tax::ImportDocumentsResult result = Tax::ImportDocuments(&host, R"({
        "Tax1099BDocuments": "not a list",
        "Tax1099DivDocuments": [7, {"TotalOrdinaryDividends": "lots", "PayerName": "Fund Co"}],
        "Tax1099RDocuments": [{"StateName": "IA", "GrossDistribution": 100}],
        "DirectDepositInfo": [{"InstitutionName": 12345}]})");
    EXPECT_FALSE(result.refused);
    EXPECT_EQ(0, Copies("USDCapGain"));
    EXPECT_TRUE(log.Contains(2, "\"Tax1099BDocuments\" is not a list")) << log.Dump();
    // A bad element is a copy of defaults; a bad member its default.
    EXPECT_EQ(2, Copies("USD1099DIV"));
    // The text "lots" is not turned into a number, yet the payer name after it in the same element
    // is still read.
    EXPECT_FALSE(Last("USD1099DIV").HasValue("OrdDiv", 0));
    EXPECT_EQ("Fund Co", Last("USD1099DIV").GetText("PayerName", 0));
    EXPECT_EQ("100.00", Last("USD1099R").GetText("Gross", 0));
    // StateName must be a list; the bare text "IA" fills no state box.
    EXPECT_FALSE(Last("USD1099R").HasValue("St1", 0));
    // A number is accepted where a text is expected and is stored as its digits.
    EXPECT_EQ("12345", Last("USWBankAcct").GetText("BankName", 0));
    // Two dividend copies, one retirement copy and one bank account; the sales member that is no
    // list adds none.
    EXPECT_EQ(4, result.copiesAdded);
    EXPECT_EQ(1, Indicator());
}

TEST_F(ImportDocumentsTest, RecordsPastAFullFormAreCountedAsSkipped)
{
    // The loop below runs to most inclusive and so builds one bank record more than the form can
    // hold.
    const int most = forms->GetMaxCopies(forms->GetFormId("USWBankAcct"));
    std::string list;
    for (int i = 0; i <= most; ++i)
        list += std::string(i == 0 ? "" : ",") + "{\"InstitutionName\": \"bank " + std::to_string(i) + "\"}";
    const Tax::ImportDocumentsResult result =
        Tax::ImportDocuments(&host, "{\"DirectDepositInfo\": [" + list + "], \"Tax1099RDocuments\": [{}]}");
    // The full bank form takes most copies and the retirement record one more, so a skipped record
    // does not stop the lists of other forms.
    EXPECT_EQ(most + 1, result.copiesAdded);
    EXPECT_EQ(1, result.recordsSkipped);
    EXPECT_EQ(most, Copies("USWBankAcct"));
    EXPECT_EQ(1, Copies("USD1099R"));
}

// The sale worksheet's own limit (2,000 sales) stops a broker's sales too:
// a return one sale short of it takes one more and skips the rest.
TEST_F(ImportDocumentsTest, SalesPastTheSaleWorksheetsLimitAreSkipped)
{
    const std::uint16_t sales = forms->GetFormId("USDCapGain");
    const int most = forms->GetMaxCopies(sales);
    ASSERT_GT(most, 1);
    // The assertion also ends the loop: if a copy could not be added, the count would stop growing
    // and the condition would stay true.
    while (Copies("USDCapGain") < most - 1)
        ASSERT_NE(nullptr, forms->AddFormCopy(sales, CalcModule::AddCopyMode::New, nullptr));
    const Tax::ImportDocumentsResult result = Tax::ImportDocuments(
        &host, R"({"Tax1099BDocuments": [{"DescriptionOfProperty": "first"}, {"DescriptionOfProperty": "second"}]})");
    EXPECT_EQ(1, result.copiesAdded);
    EXPECT_EQ(1, result.recordsSkipped);
    EXPECT_EQ(most, Copies("USDCapGain"));
    // The newest copy holds the first sale, so the records were taken in order and the second was
    // the one skipped.
    EXPECT_EQ("first", Last("USDCapGain").GetText("PROPERTY", 0));
}

}  // namespace
