// The hosted page's documents written as one bulk write: the same return as
// writing each record on its own, one recalculation per module for the whole
// import, and a consistent return when a writer's caller throws.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/serial/JsonDocument.h"
#include "imports/ofxrecords/ImportDocuments.h"
#include "imports/ofxrecords/OfxRecords.h"
#include "modules/access/BulkWrite.h"
#include "modules/access/ModuleFieldSetters.h"
#include "modules/interface/ICalcField.h"
#include "tests/imports/ofxrecords/FederalReturn.h"

namespace {

using ImportTests::FederalReturnTest;

// Every field text of every copy of the federal module, in form, copy and
// field order: what a user could see anywhere in the return.
std::vector<std::string> Texts(IFormManager* forms)
{
    std::vector<std::string> texts;
    // Forms, copies and fields are all numbered from 1, so each loop includes its upper bound.
    for (int form = 1; form <= forms->GetFormCount(); ++form) {
        const auto formId = static_cast<std::uint16_t>(form);
        char name[64] = {};
        forms->GetFormName(name, sizeof name, formId);
        for (int position = 1; position <= forms->GetCopyCount(formId); ++position) {
            ICalcForm* copy = forms->GetFormCopyAt(formId, position);
            for (int field = 1; field <= forms->GetFieldCount(formId); ++field) {
                ICalcField* f = copy->GetField(static_cast<std::uint16_t>(field));
                // Fields without a value are left out. One that has a value in only one of two
                // returns therefore makes the lists differ in length.
                if (f == nullptr || f->HasValue() == 0)
                    continue;
                char text[256] = {};
                f->GetText(text, sizeof text);
                // An entry reads like "USF1040#1.7=text", for field 7 of the first copy, so a
                // failed comparison names the place that differs.
                texts.push_back(std::string(name) + "#" + std::to_string(position) + "." + std::to_string(field) +
                                "=" + text);
            }
        }
    }
    return texts;
}

// One set of documents as JSON text. Both pointers refer to string literals, so copying a row is
// cheap and nothing has to be freed.
struct Documents {
    const char* name;
    const char* text;
};

// gtest finds this by argument lookup, so it has to stay in the namespace of Documents. Without it
// a failing case would be printed as the raw bytes of two pointers.
void PrintTo(const Documents& documents, std::ostream* out)
{
    *out << documents.name;
}

class BulkImport : public FederalReturnTest, public ::testing::WithParamInterface<Documents> {
protected:
    // Gives -1 when the module is not loaded, which no real count can be; a caller can tell that
    // apart from a module not yet recalculated.
    std::int32_t Recalculations(const char* module)
    {
        CTaxModule* found = host.FindModule(module);
        return found != nullptr ? found->GetFormManager()->GetNamedInt("EngineRecalculations") : -1;
    }
    // Reads the first copy of the form, in cents. A field that is not found gives 0, so a zero
    // alone does not prove that the field exists.
    std::int64_t Amount(const char* form, const char* field)
    {
        ICalcField* f = FormLocator(&host, form, 1, true).GetField(field, 0);
        return f != nullptr ? f->GetAmount() : 0;
    }

    // Each record of each list written on its own, the return recalculated
    // and a total read after every one: no scope wider than one copy.
    void WriteOneByOne(const char* text)
    {
        const Tax::JsonDocument document{std::string(text)};
        // An assertion in a helper leaves only the helper. The calling test goes on and is still
        // reported as failed.
        ASSERT_FALSE(document.HasError());
        const Json::Value& root = document.Root();
        WriteEach<Tax::Ofx1099B>(root, "Tax1099BDocuments");
        WriteEach<Tax::Ofx1099DIV>(root, "Tax1099DivDocuments");
        WriteEach<Tax::Ofx1099OID>(root, "Tax1099OidDocuments");
        WriteEach<Tax::Ofx1099INT>(root, "Tax1099IntDocuments");
        WriteEach<Tax::Ofx1099R>(root, "Tax1099RDocuments");
        WriteEach<Tax::OfxBankInfo>(root, "DirectDepositInfo");
        ModuleAccess::SetFieldText(federal, "F1099DLIndicator", "1", 1);
    }
    // Record needs a default constructor, a >> from a JSON value and WriteToReturn().
    template <typename Record>
    void WriteEach(const Json::Value& root, const char* member)
    {
        // A kind that the documents do not mention gives a null value of size 0, so the loop is
        // skipped and WriteOneByOne() can name every kind for every row.
        const Json::Value& list = root[member];
        for (Json::ArrayIndex i = 0; i < list.size(); ++i) {
            // Made anew for each item, so a member missing from one document cannot keep the value
            // of the one before.
            Record record;
            list[i] >> record;
            ASSERT_TRUE(record.WriteToReturn(&host)) << member << " " << i;
            forms->RecalculateAll();
            // The result is dropped on purpose: the read itself is the step wanted between two
            // writes.
            Amount("USF1040", "TotalInc");
        }
    }
};

// The names end the test names. The last row is also used by position, as kDocuments[4], in
// AnImportRecalculatesEachModuleOnce, which relies on its five documents and its gain of 700 -
// 100; add new rows after it.
const Documents kDocuments[] = {
    {"SalesShortAndLong", R"({"Tax1099BDocuments": [
        {"DescriptionOfProperty": "10 sh A", "Proceeds": 1500, "CostOrOtherBasis": 1000, "LongShortTerm": "SHORT",
         "ApplicableCheckBoxOnForm8949": "A", "StateName": ["CA"], "StateTaxWithheld": [12]},
        {"DescriptionOfProperty": "20 sh B", "Proceeds": 200, "CostOrOtherBasis": 900, "LongShortTerm": "LONG",
         "ApplicableCheckBoxOnForm8949": "D", "WashSaleLossDisallowed": 50},
        {"DescriptionOfProperty": "coins", "Proceeds": 4000, "CostOrOtherBasis": 1000, "LongShortTerm": "LONG",
         "ProceedsFromCollectible": "Y"}]})"},
    {"Dividends", R"({"Tax1099DivDocuments": [
        {"PayerName": "Fund Co", "TotalOrdinaryDividends": 300, "QualifiedDividends": 200,
         "TotalCapitalGainDistributions": 75, "FederalIncomeTaxWithheld": 30},
        {"PayerName": "Other Fund", "TotalOrdinaryDividends": 40}]})"},
    {"InterestAndOid", R"({"Tax1099IntDocuments": [{"PayerName": "Bank", "InterestIncome": 125,
                           "TaxExemptInterest": 10}],
                           "Tax1099OidDocuments": [{"PayerName": "Bond Co", "OriginalIssueDiscount": 60}]})"},
    {"Retirement", R"({"Tax1099RDocuments": [{"PayerName": "Plan", "GrossDistribution": 5000,
                       "TaxableAmount": 4000, "FederalIncomeTaxWithheld": 400, "StateName": ["CA", "NY"],
                       "StateDistribution": [4000, 1000]}]})"},
    {"EveryKindAndABankAccount", R"({
        "Tax1099BDocuments": [{"DescriptionOfProperty": "x", "Proceeds": 700, "CostOrOtherBasis": 100}],
        "Tax1099DivDocuments": [{"TotalOrdinaryDividends": 90}],
        "Tax1099IntDocuments": [{"InterestIncome": 11}],
        "Tax1099RDocuments": [{"GrossDistribution": 100, "TaxableAmount": 100}],
        "DirectDepositInfo": [{"InstitutionName": "First Bank", "RoutingNumber": "123456789"}]})"},
};

TEST_P(BulkImport, TheReturnIsTheSameAsWritingEachRecordOnItsOwn)
{
    const Documents& documents = GetParam();
    WriteOneByOne(documents.text);
    // The texts are copies, so they outlive the reset of the return below.
    const std::vector<std::string> oneByOne = Texts(forms);
    const std::int64_t gain = Amount("USF1040", "CapitalGain");
    const std::int64_t income = Amount("USF1040", "TotalInc");

    // A new return for the same documents in one import.
    forms->Reset();
    // gtest calls SetUp() once before the test body, so the second return has to be prepared by
    // hand. Both ways of writing must start from the same state, or the lists would differ for
    // another reason.
    SetUp();
    const Tax::ImportDocumentsResult result = Tax::ImportDocuments(&host, documents.text);
    ASSERT_FALSE(result.refused) << result.error;
    const std::vector<std::string> imported = Texts(forms);
    EXPECT_EQ(oneByOne, imported);
    EXPECT_EQ(gain, Amount("USF1040", "CapitalGain"));
    EXPECT_EQ(income, Amount("USF1040", "TotalInc"));
    EXPECT_GT(oneByOne.size(), 20u);  // the return held the import, not nothing

    // Nothing was left for a later recalculation to change.
    forms->RecalculateAll();
    // If the import had skipped a dependent field, this further recalculation would change its
    // text and the lists would no longer match.
    EXPECT_EQ(imported, Texts(forms));
}

INSTANTIATE_TEST_SUITE_P(Writers, BulkImport, ::testing::ValuesIn(kDocuments),
                         [](const ::testing::TestParamInfo<Documents>& row) { return std::string(row.param.name); });

using BulkImportCount = BulkImport;

// An alias of the same fixture, run without parameters, so GetParam() may not be called here.
TEST_F(BulkImportCount, AnImportRecalculatesEachModuleOnce)
{
    // Counts are compared with a starting value because preparing the return may already have
    // recalculated it.
    const std::int32_t federalBefore = Recalculations("FEDERAL");
    const std::int32_t stateBefore = Recalculations("CA");
    const Tax::ImportDocumentsResult result = Tax::ImportDocuments(&host, kDocuments[4].text);
    // One sale, one dividend, one interest, one retirement document and one bank account make five
    // copies.
    EXPECT_EQ(5, result.copiesAdded);
    EXPECT_EQ(federalBefore + 1, Recalculations("FEDERAL"));
    // The count is -1 when the CA module is not loaded, and there is then nothing to compare.
    if (stateBefore >= 0) {
        EXPECT_EQ(stateBefore + 1, Recalculations("CA"));
    }
    // The one recalculation saw every copy: the sale's 600 reaches the 1040.
    EXPECT_EQ(60000, Amount("USF1040", "CapitalGain"));
}

TEST_F(BulkImportCount, AThrowInsideTheScopeStillRecalculatesAndLeavesAConsistentReturn)
{
    const std::int32_t before = Recalculations("FEDERAL");
    try {
        // Declared inside the try block, so the exception destroys it before the handler is
        // entered. Its end of scope does the delayed recalculation, which the checks after the
        // handler depend on.
        ModuleAccess::BulkWrite bulk(&host);
        Tax::Ofx1099B sale;
        sale.DescriptionOfProperty = "one";
        sale.Proceeds = 2500;
        sale.CostOrOtherBasis = 500;
        ASSERT_TRUE(sale.WriteToReturn(&host));
        // Writing the same record again adds a second sale and does not replace the first.
        ASSERT_TRUE(sale.WriteToReturn(&host));
        // Two records are written, yet the count has not moved while the scope is open.
        EXPECT_EQ(before, Recalculations("FEDERAL"));
        throw std::runtime_error("the import stops part way");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(before + 1, Recalculations("FEDERAL"));
    // Both sales written before the throw are counted: 2 x (2500 - 500) is 4000, or 400000 cents.
    EXPECT_EQ(400000, Amount("USF1040", "CapitalGain"));
    const std::vector<std::string> after = Texts(forms);
    forms->RecalculateAll();
    EXPECT_EQ(after, Texts(forms));
    // Past the scope each commit recalculates again.
    const std::int32_t outside = Recalculations("FEDERAL");
    // Raises the proceeds of the first sale from 2500 to 3500. Its gain becomes 3000, and with the
    // 2000 of the second sale the total is 5000. The count was read afresh just before, since
    // RecalculateAll() may have moved it.
    FormLocator(&host, "USDCapGain", 1, true).SetText("SALES", 0, "3500");
    EXPECT_EQ(outside + 1, Recalculations("FEDERAL"));
    EXPECT_EQ(500000, Amount("USF1040", "CapitalGain"));
}

}  // namespace
