// The mapping blocks' readers: the accounting-records block's sections,
// classes and ordering, the K-1 block's two modes, and the blocks the
// generator wrote into the built business modules' data files.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "imports/acctg/MappingBlock.h"
#include "tests/support/TestEnvironment.h"

namespace {

using Tax::xstring;
using Texts = std::vector<xstring>;

// Small block texts are fed to the two readers, and the lists and lookups each reader offers
// afterwards are compared with what the text should give. Parsed hands every accounting case a
// fresh reader, so no section or key carries over from one text to the next. The K-1 tests build
// their readers directly, because the mode has to be chosen before the text is read. The last test
// goes through Parse instead, with a block name and a file path; its result of 1 shows that the
// file opened, not that the block was found, so the lists are checked as well.
Tax::ParseHtpBusCSV Parsed(const std::string& text)
{
    Tax::ParseHtpBusCSV block;
    block.ParseText(text);
    return block;
}

TEST(AccountingBlock, AliasSectionsUpperCaseTheirLinesAndSkipComments)
{
    // Blanks and the carriage return around a line are trimmed before it is upper-cased. The line
    // with "=" inside the Account section gives neither an alias nor a form-field key, as the last
    // check shows.
    const auto block = Parsed(
        "// the account column\n"
        "<Account>\n"
        "Account Name\r\n"
        "  ACCOUNT  \n"
        "// not an alias\n"
        "Name = not an alias either\n"
        "</Account>\n"
        "<Debit>\nDebit // a remark\n</Debit>\n"
        "<Credit>\ncredit\n\n</Credit>\n"
        "<Unknown>\n");
    EXPECT_EQ(block.GetAccountAliases(), (Texts{"ACCOUNT NAME", "ACCOUNT"}));
    EXPECT_EQ(block.GetDebitAliases(), (Texts{"DEBIT // A REMARK"})) << "a // inside a line is no comment";
    EXPECT_EQ(block.GetCreditAliases(), (Texts{"CREDIT", ""})) << "a blank line in a section is an alias";
    EXPECT_TRUE(block.GetFormFieldKeys().empty());
}

// One form-field line each: its key, target and class.
TEST(AccountingBlock, FormFieldLinesGiveTargetAndClass)
{
    struct Case {
        const char* line;
        const char* key;
        const char* target;
        const char* kind;
    };
    // The key ends at the first "=" and keeps its own colon. The class word is cut out of the
    // middle of the value and the rest joined up again, so "FORM1.OTHER(index),1,debit|FORM1.DESC"
    // gives the target "FORM1.OTHER(index),1|FORM1.DESC". Blanks around the class go, but its case
    // stays: " Debit " becomes "Debit".
    const Case cases[] = {
        {"Income: Sales = FORM1.LINE1,1,credit", "Income: Sales", "FORM1.LINE1,1", "credit"},
        {"Deductions: Other = FORM1.OTHER(index),1,debit|FORM1.DESC", "Deductions: Other",
         "FORM1.OTHER(index),1|FORM1.DESC", "debit"},
        {"Income: Rents = FORM1.RENTS,1", "Income: Rents", "FORM1.RENTS,1", ""},
        {"Rent = FORM1.RENT(2),1, Debit ", "Rent", "FORM1.RENT(2),1", "Debit"},
        // The class word inside the form's name is not the class's place.
        {"Debits: Line = DEBITFORM.LINE,1,debit", "Debits: Line", "DEBITFORM.LINE,1", "debit"},
        {"Depreciation = no value", "Depreciation", "no value", ""},
    };
    for (const Case& c : cases) {
        const auto block = Parsed(std::string("<FormFieldMapping>\n") + c.line + "\n</FormFieldMapping>\n");
        ASSERT_EQ(block.GetFormFieldKeys(), (Texts{c.key})) << c.line;
        EXPECT_EQ(block.TargetOf(c.key), c.target) << c.line;
        EXPECT_EQ(block.ClassOf(c.key), c.kind) << c.line;
        // A line without a class must leave no entry at all, not an empty one; ClassOf answers ""
        // for such a key too, so only the count tells the two apart.
        EXPECT_EQ(block.GetFormFieldClasses().count(c.key), *c.kind != 0 ? 1u : 0u) << c.line;
    }
}

TEST(AccountingBlock, TaxLinesKeepTheirLinesAndSortTheirKeysLongestFirst)
{
    const auto block = Parsed(
        "<TaxLineMapping>\n"
        "Expense = Deductions: Other\n"
        "Rent Expense = Deductions: Rent\n"
        "Fees\n"
        "Office Rent Expense=Deductions: Rent\n"
        "</TaxLineMapping>\n"
        "Outside = ignored\n");
    // The lines stay whole and in file order. "Fees" has no "=" and is dropped, and so is the line
    // after the closing tag.
    EXPECT_EQ(block.GetTaxLineLines(), (Texts{"Expense = Deductions: Other", "Rent Expense = Deductions: Rent",
                                              "Office Rent Expense=Deductions: Rent"}));
    // The keys are 19, 12 and 7 characters long. With the longest first, a search that takes the
    // first match meets "Office Rent Expense" before the shorter "Expense" it contains.
    EXPECT_EQ(block.GetTaxLineKeys(), (Texts{"Office Rent Expense", "Rent Expense", "Expense"}));
    EXPECT_EQ(block.GetTaxLineValues().front(), "Deductions: Other") << "the longest value first";
    // Two lines share the value "Deductions: Rent" and both are kept, so the values are not made
    // unique.
    EXPECT_EQ(block.GetTaxLineValues().size(), 3u);
}

// A form-field line whose key is a pre-assigned tax line read before it is
// left out; read before the tax lines, or with a blank before "=", it stays.
// A key listed twice is offered twice and its later target wins.
TEST(AccountingBlock, OrderOfSectionsDecidesWhichKeysAreOffered)
{
    // The two form-field lines differ in the blank before "=" and in their targets. F.RENT2 coming
    // back shows that the line with the blank survived, although the key it offers is trimmed to
    // the same text as the tax line's value.
    const auto taxLinesFirst = Parsed(
        "<TaxLineMapping>\nRent = Deductions: Rent\n</TaxLineMapping>\n"
        "<FormFieldMapping>\nDeductions: Rent= F.RENT,1,debit\nDeductions: Rent = F.RENT2,1,debit\n"
        "</FormFieldMapping>\n");
    EXPECT_EQ(taxLinesFirst.GetFormFieldKeys(), (Texts{"Deductions: Rent"}));
    EXPECT_EQ(taxLinesFirst.TargetOf("Deductions: Rent"), "F.RENT2,1");

    const auto formFieldsFirst = Parsed(
        "<FormFieldMapping>\nDeductions: Rent= F.RENT,1,debit\nDeductions: Rent=F.OTHER,1\n</FormFieldMapping>\n"
        "<TaxLineMapping>\nRent = Deductions: Rent\n</TaxLineMapping>\n");
    EXPECT_EQ(formFieldsFirst.GetFormFieldKeys(), (Texts{"Deductions: Rent", "Deductions: Rent"}));
    // The target and the class of one key can come from different lines: here the target is from
    // the second line and the class from the first.
    EXPECT_EQ(formFieldsFirst.TargetOf("Deductions: Rent"), "F.OTHER,1");
    EXPECT_EQ(formFieldsFirst.ClassOf("Deductions: Rent"), "debit") << "a later line without a class keeps it";
}

TEST(K1Block, FullModeKeepsNamesAndWholeLinesValuesOnlyKeepsRightHandParts)
{
    const std::string text =
        "<K1ImportNoOverwriteFields>\n"
        "usdpartk1.partname\n"
        "// a remark\n"
        "USDPARTK1.EIN\n"
        "</K1ImportNoOverwriteFields>\n"
        "Ordinary = USSCHK1.Ordinary,EACH\n";
    Tax::ParseHtpK1 full;
    full.ParseText(text);
    EXPECT_EQ(full.GetEntries(), (Texts{"Ordinary = USSCHK1.Ordinary,EACH"}));
    // The section lists this name in lower case, so names are upper-cased when they are read. The
    // lookup does not do the same for its argument, and a caller has to pass upper case.
    EXPECT_TRUE(full.IsNoOverwriteField("USDPARTK1.PARTNAME"));
    EXPECT_TRUE(full.IsNoOverwriteField("USDPARTK1.EIN,2")) << "only the first comma field is the name";
    EXPECT_FALSE(full.IsNoOverwriteField("usdpartk1.ein")) << "names compare exactly";
    // Asked in upper case because that is how a stored line would look; a reader that took the
    // closing tag for a field name would answer true.
    EXPECT_FALSE(full.IsNoOverwriteField("</K1IMPORTNOOVERWRITEFIELDS>"));

    Tax::ParseHtpK1 values;
    // Set before ParseText, since the mode decides what is stored while the lines are read.
    values.SetValuesOnly(true);
    values.ParseText(text);
    // The blank after "=" stays in front of the value, so whoever uses these entries has to allow
    // for it.
    EXPECT_EQ(values.GetEntries(), (Texts{" USSCHK1.Ordinary,EACH"}));
    EXPECT_FALSE(values.IsNoOverwriteField("USDPARTK1.EIN"));
}

// The blocks as the generator wrote them into the built data files.
TEST(ModuleBlocks, TheBusinessModulesCarryTheirBlocks)
{
    const std::filesystem::path modules(QUORIN_MODULE_DIR);
    for (const char* type : {"1065", "1120S", "1120"}) {
        const std::string path = (modules / (std::string(type) + "_FEDERAL.DAT")).string();
        Tax::ParseHtpBusCSV block;
        // The reader looks keys up in upper case.
        ASSERT_EQ(block.Parse(("accountingimport_" + std::string(type)).c_str(), path.c_str()), 1) << path;
        // An empty list is the only sign of a missing block here, because Parse also gives 1 for a
        // file without one, as the 990 case below shows.
        EXPECT_FALSE(block.GetFormFieldKeys().empty()) << type;
        EXPECT_FALSE(block.GetTaxLineKeys().empty()) << type;
        EXPECT_NE(std::find(block.GetAccountAliases().begin(), block.GetAccountAliases().end(), "ACCOUNT"),
                  block.GetAccountAliases().end())
            << type;
    }
    Tax::ParseHtpK1 k1;
    ASSERT_EQ(k1.Parse("K1IMPORT_1065", (modules / "1065_FEDERAL.DAT").string().c_str()), 1);
    EXPECT_TRUE(k1.IsNoOverwriteField("USDPARTK1.PARTNAME"));
    EXPECT_FALSE(k1.GetEntries().empty());

    // A type without a block: opened, nothing read; no file: 0.
    Tax::ParseHtpBusCSV none;
    EXPECT_EQ(none.Parse("AccountingImport_990", (modules / "990_FEDERAL.DAT").string().c_str()), 1);
    EXPECT_TRUE(none.GetFormFieldKeys().empty());
    Tax::ParseHtpBusCSV missing;
    // The file name is a real one in a new folder where nothing was written, so only the missing
    // file can account for the 0.
    const std::string absent = (TestSupport::MakeTempDir("acctg") / "1065_FEDERAL.DAT").string();
    EXPECT_EQ(missing.Parse("AccountingImport_1065", absent.c_str()), 0);
}

}  // namespace
