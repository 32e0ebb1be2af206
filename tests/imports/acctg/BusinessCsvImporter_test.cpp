// The accounting-records import: the trial balance's match table (headings,
// rows left out, cleaned cells, pre-assigned tax lines, escaping, refused
// files), the post reader, the sums by normal balance, and the writes into
// the built stand-in modules (a list target on the 1040's other-income
// statement; the whole import on a 1065 with its own block).
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "imports/acctg/BusinessCsvImporter.h"
#include "modules/access/FormLocator.h"
#include "modules/host/CTaxModule.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/IFormManager.h"
#include "store/refund/RefundSnapshot.h"
#include "tests/forms/window/FormTestHost.h"
#include "tests/modules/e2e/RealModuleHost.h"

namespace {

using Tax::BusinessCSVImporter;
using Tax::xstring;

// The order matters to the tests below: a key's position, counted from 1, is its choice number, so
// Sales is 1, Rent 2, Other 3, Depreciation 4 and Late 5. "Expense" stands before "Rent Expense"
// so that taking the first matching ending would give the wrong line, and Late follows
// Depreciation so that it falls into the manual group.
constexpr const char* kBlock =
    "<Account>\nAccount\nAccount Name\n</Account>\n"
    "<Debit>\nDebit\n</Debit>\n"
    "<Credit>\nCredit\n</Credit>\n"
    "<FormFieldMapping>\n"
    "Income: Sales = FORM1.SALES,1,credit\n"
    "Deductions: Rent = FORM1.RENT,1,debit\n"
    "Deductions: Other = FORM1.OTHER(index),1,debit|FORM1.DESC\n"
    "Depreciation = no value\n"
    "Deductions: Late <fee> = FORM1.LATE,1,debit\n"
    "</FormFieldMapping>\n"
    "<TaxLineMapping>\n"
    "Expense = Deductions: Other\n"
    "Rent Expense = Deductions: Rent\n"
    "Sales = Income: Sales\n"
    "</TaxLineMapping>\n";

Tax::ParseHtpBusCSV Block(const char* text = kBlock)
{
    Tax::ParseHtpBusCSV block;
    block.ParseText(text);
    return block;
}

// The three results of BuildMatchTable: its return value and the two texts it fills. A refused
// file has built false, a message and no html.
struct Table {
    bool built = false;
    std::string html;
    std::string message;
};

Table Build(const std::string& csv, const Tax::ParseHtpBusCSV& block = Block())
{
    Table table;
    table.built = BusinessCSVImporter::BuildMatchTable(table.html, block, csv, table.message);
    return table;
}

// The value of the hidden input `name`, or "(none)".
std::string Input(const std::string& html, const std::string& name)
{
    std::smatch match;
    // The pattern fixes the order of the attributes and their quotes, so a change in the mark-up
    // shows up as "(none)", while an input that is there but empty gives "". The name goes into
    // the pattern unescaped and must hold no special characters.
    if (!std::regex_search(html, match, std::regex("name=\"" + name + "\" id=\"" + name + "\" type='hidden' value=\"([^\"]*)\"")))
        return "(none)";
    return match[1];
}

// The value of the option selected in row i's list, or "" when none is.
std::string Selected(const std::string& html, int i)
{
    // The closing quote is part of the search, so that row 1 does not find formMap10.
    const std::size_t start = html.find("id=\"formMap" + std::to_string(i) + "\"");
    if (start == std::string::npos) return "(no row)";
    const std::size_t end = html.find("</select>", start);
    std::smatch match;
    // Cutting out this row's list keeps a later row's selection from being reported for a row that
    // has none. The piece needs a name of its own because the match refers into it and is read
    // afterwards.
    const std::string list = html.substr(start, end - start);
    if (!std::regex_search(list, match, std::regex("value=\"([0-9]+)\" selected=\"selected\""))) return "";
    return match[1];
}

std::vector<std::string> Headings(const std::string& html)
{
    std::vector<std::string> out;
    // Each heading comes back as width and text, such as "40:Account". The pattern is a named
    // object because the iterators keep pointing to it during the loop.
    const std::regex heading("<th width=\"([0-9]+)%\">([^<]*)</th>");
    for (auto it = std::sregex_iterator(html.begin(), html.end(), heading); it != std::sregex_iterator(); ++it)
        out.push_back((*it)[1].str() + ":" + (*it)[2].str());
    return out;
}

TEST(AcctgMatchTable, HeadingsTakeTheirWidthsAndTheTaxLineColumn)
{
    struct Case {
        const char* header;
        std::vector<std::string> headings;
    };
    // The widths of each table add up to 100, for example 20 + 30 + 10 + 10 + 30. An empty first
    // heading is shown as Account. Of six headings the first five are shown, and the tax line
    // column takes the place after them.
    const Case cases[] = {
        {"Account,Debit,Credit", {"40:Account", "10:Debit", "10:Credit", "40:Tax Line"}},
        {",Debit,Credit", {"40:Account", "10:Debit", "10:Credit", "40:Tax Line"}},
        {"Number,Account,Debit,Credit", {"20:Number", "30:Account", "10:Debit", "10:Credit", "30:Tax Line"}},
        {"Number,Account,Debit,Credit,Memo,Class",
         {"10:Number", "30:Account", "10:Debit", "10:Credit", "10:Memo", "30:Tax Line"}},
    };
    for (const Case& c : cases) {
        const bool numbered = std::string(c.header).starts_with("Number");
        // The data row must have its account in the same column as the heading, second when a
        // number comes first. Its cells beyond the heading's width do not refuse the file.
        const Table table =
            Build(std::string(c.header) + (numbered ? "\n1,Rent Expense,100.00,,y,z\n" : "\nRent Expense,100.00,,x,y,z\n"));
        ASSERT_TRUE(table.built) << c.header << ": " << table.message;
        EXPECT_EQ(Headings(table.html), c.headings) << c.header;
    }
    // The sixth column's cell is not shown.
    const Table six = Build("Number,Account,Debit,Credit,Memo,Class\n1,Rent,5,,note,HIDDEN\n");
    EXPECT_EQ(six.html.find("HIDDEN"), std::string::npos);
}

TEST(AcctgMatchTable, RowsBeforeTheHeadingBlankRowsAndEverythingFromTheTotalAreLeftOut)
{
    // The title line has as many cells as the heading line, so it is the words and not the count
    // of cells that make a heading. After the repeated heading the next row is read as credit,
    // debit, account, which puts 300 into the debit.
    const Table table = Build(
        "Example Company,Trial Balance,2016\n"
        "Account,Debit,Credit\n"
        "Sales,,\"1,500.00\"\n"
        " , ,\n"
        "Credit,Debit,Account\n"  // a repeated heading line moves the columns
        ",300,Office Rent Expense\n"
        "TOTAL,300,1500\n"
        "After,1,2\n");
    ASSERT_TRUE(table.built) << table.message;
    EXPECT_EQ(Input(table.html, "account0"), "Sales");
    EXPECT_EQ(Input(table.html, "credit0"), "1500.00") << "the comma of the thousands is dropped";
    EXPECT_EQ(Input(table.html, "debit0"), "");
    EXPECT_EQ(Input(table.html, "account1"), "Office Rent Expense");
    EXPECT_EQ(Input(table.html, "debit1"), "300");
    EXPECT_EQ(Input(table.html, "credit1"), "") << "the repeated heading moved the columns";
    EXPECT_EQ(Input(table.html, "account2"), "(none)") << "the TOTAL row and what follows are left out";
    EXPECT_EQ(Input(table.html, "columnNum"), "1") << "the blank row took no number";
    EXPECT_EQ(table.html.find("Example Company"), std::string::npos);
    EXPECT_EQ(table.html.find("After"), std::string::npos);

    // A total before the heading ends the table at once.
    const Table early = Build("totals,,\nAccount,Debit,Credit\nSales,,5\n");
    ASSERT_TRUE(early.built);
    // columnNum is the number of the last row, not a count: two rows give 1 and an empty table
    // gives -1. A table without rows still counts as built.
    EXPECT_EQ(Input(early.html, "columnNum"), "-1");
    // "Total:" in the second cell ends it too.
    const Table second = Build("Account,Debit,Credit\nSales,,5\n ,total:,\nRent,5,\n");
    EXPECT_EQ(Input(second.html, "columnNum"), "0");
}

TEST(AcctgMatchTable, AmountCellsKeepTwoDecimalsAndBadAmountsRefuseTheFile)
{
    struct Case {
        const char* cell;
        const char* shown;  // nullptr: the file is refused
    };
    // An amount with a point is brought to two decimals, so "12." becomes "12.00", while one
    // without a point stays as it is. A second point, a currency sign, letters or a number too
    // large for a double refuse the whole file, not just the row.
    const Case cases[] = {
        {"1234.5", "1234.50"}, {"12.", "12.00"}, {"3.14159", "3.14"}, {"7", "7"},
        {"-20.1", "-20.10"},   {"", ""},         {"1.2.3", nullptr},  {"$5.00", nullptr},
        {"abc", nullptr},      {"1e999", nullptr},
    };
    for (const Case& c : cases) {
        const Table table = Build(std::string("Account,Debit,Credit\nRent,") + c.cell + ",\n");
        if (c.shown == nullptr) {
            EXPECT_FALSE(table.built) << c.cell;
            EXPECT_EQ(table.message, BusinessCSVImporter::kNotRecognized) << c.cell;
            continue;
        }
        ASSERT_TRUE(table.built) << c.cell << ": " << table.message;
        EXPECT_EQ(Input(table.html, "debit0"), c.shown) << c.cell;
    }
}

TEST(AcctgMatchTable, FilesThatCannotBeMatchedAreRefusedWithTheirMessage)
{
    struct Case {
        const char* csv;
        const char* message;
    };
    // Too few columns, a repeated heading among four and a missing Credit column all give the same
    // message. Only the last file has a usable heading, and its short row is reported as invalid
    // records instead.
    const Case cases[] = {
        {"", BusinessCSVImporter::kNotRecognized},
        {"just,two\n", BusinessCSVImporter::kNotRecognized},
        {"Account,Debit,Credit,Debit\nRent,1,,2\n", BusinessCSVImporter::kNotRecognized},
        {"Account,Debit,Memo\nRent,1,x\n", BusinessCSVImporter::kNotRecognized},
        {"Account,Debit,Credit\nRent,1,\nshort line\n", BusinessCSVImporter::kInvalidRecords},
    };
    for (const Case& c : cases) {
        const Table table = Build(c.csv);
        EXPECT_FALSE(table.built) << c.csv;
        EXPECT_EQ(table.message, c.message) << c.csv;
        // This matters most for the last case, where a good row comes before the short line and
        // still must not leave part of a table behind.
        EXPECT_TRUE(table.html.empty()) << c.csv;
    }
    // Three headings are not looked at for repeats.
    EXPECT_TRUE(Build("Debit,Credit,Debit\nRent,1,\n").built);
}

TEST(AcctgMatchTable, AccountsArePreAssignedByTheLongestEndingAndOptionsGrouped)
{
    const Table table = Build(
        "Account,Debit,Credit\n"
        "Office Rent Expense,100,\n"
        "Travel Expense,50,\n"
        "NET SALES,,900\n"
        "Misc,1,\n");
    ASSERT_TRUE(table.built) << table.message;
    EXPECT_EQ(Selected(table.html, 0), "2") << "Rent Expense, not Expense";
    // "Travel Expense" matches only the ending "Expense", which leads to "Deductions: Other", the
    // third key of the block.
    EXPECT_EQ(Selected(table.html, 1), "3");
    EXPECT_EQ(Selected(table.html, 2), "1") << "endings compare in any case";
    EXPECT_EQ(Selected(table.html, 3), "") << "no ending matches: Please select";
    // Five keys: the two not-imported choices are 6 and 7.
    EXPECT_NE(table.html.find("<option value=\"6\">Not Tax Related - Not Imported</option>"), std::string::npos);
    EXPECT_NE(table.html.find("<option value=\"7\">Unassigned/Not Found - Not Imported</option>"), std::string::npos);
    EXPECT_NE(table.html.find("<optgroup label=\"Income\"><option class=\"credit\" value=\"1\""), std::string::npos);
    // A key without ":" opens the manual group, which keeps every later key whole.
    const std::size_t manual = table.html.find("<optgroup label=\"Manual Entry Required\">");
    // The two searches below start at this position, so a key listed ahead of the manual group
    // would not satisfy them.
    ASSERT_NE(manual, std::string::npos);
    EXPECT_NE(table.html.find(">Depreciation</option>", manual), std::string::npos);
    EXPECT_NE(table.html.find(">Deductions: Late &lt;fee&gt;</option>", manual), std::string::npos);
}

TEST(AcctgMatchTable, CellsAreEscapedAndMiddleDotNamesShortened)
{
    // The middle dot comes as the single byte B7 and as the UTF-8 pair C2 B7, and both are
    // recognised. The number before a dot is dropped in each part of an account path, so
    // "Automobile Expense:6010 · Fuel" loses 6010 too, while a dot with nothing after it becomes a
    // hyphen. The space after each \xB7 also ends the escape, which would otherwise take in hex
    // digits that follow.
    const Table table = Build(
        "Account,Debit,Credit\n"
        "\"<script>alert(1)</script> & \"\"Co\"\"\",5,\n"
        "6000 \xB7 Rent Expense,10,\n"
        "6000 \xC2\xB7 Automobile Expense:6010 \xC2\xB7 Fuel,1,\n"
        "Suspense \xB7,1,\n");
    ASSERT_TRUE(table.built) << table.message;
    EXPECT_EQ(table.html.find("<script"), std::string::npos);
    // The mark-up characters are escaped, but the quotes around Co are dropped.
    EXPECT_EQ(Input(table.html, "account0"), "&lt;script&gt;alert(1)&lt;/script&gt; &amp; Co");
    EXPECT_EQ(Input(table.html, "account1"), "Rent Expense");
    EXPECT_EQ(Selected(table.html, 1), "2") << "pre-assigned on the shortened name";
    EXPECT_EQ(Input(table.html, "account2"), "Automobile Expense: Fuel");
    EXPECT_EQ(Input(table.html, "account3"), "Suspense -");
}

TEST(AcctgMatchTable, AFileOfMoreRowsThanTheImportShowsIsRefused)
{
    std::string csv = "Account,Debit,Credit\n";
    // With the heading the file has one line more than kMostRows, and at that size it is already
    // refused.
    for (std::size_t i = 0; i < BusinessCSVImporter::kMostRows; ++i)
        csv += "Rent,1,\n";
    EXPECT_FALSE(Build(csv).built);
    EXPECT_EQ(Build(csv).message, BusinessCSVImporter::kTooManyRows);
}

// The names are those of the match table's own inputs, so a test passes what the filled-in form
// would send.
Tax::AcctgPosted Post(std::initializer_list<std::pair<const char*, const char*>> fields)
{
    Tax::AcctgPosted posted;
    for (const auto& [name, value] : fields)
        posted[name] = value;
    return posted;
}

TEST(AcctgPost, OnlyRowsChosenForAKeyAreReadAndMissingFieldsAreEmpty)
{
    const auto block = Block();
    // columnNum 4 means the rows 0 to 4. With five keys in the block, 6 is a not-imported choice
    // and 99 lies past all choices, so only rows 0 and 3 remain, and they move up to positions 0
    // and 1 of the result.
    const auto rows = BusinessCSVImporter::ReadPostedRows(
        Post({{"columnNum", "4"},
              {"formMap0", "1"}, {"account0", "Sales"}, {"credit0", "1500.00"}, {"debit0", ""},
              {"formMap1", "6"}, {"account1", "Cash"}, {"debit1", "10"},  // not tax related
              {"formMap2", "0"},                                          // never chosen
              {"formMap3", "2"}, {"debit3", "300.50"},                    // no account posted
              {"formMap4", "99"}}),
        block);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].key, "Income: Sales");
    // Amounts are held in cents from here on: "1500.00" is 150000 and "300.50" is 30050.
    EXPECT_EQ(rows[0].credit, 150000);
    EXPECT_EQ(rows[0].account, "Sales");
    EXPECT_EQ(rows[1].key, "Deductions: Rent");
    EXPECT_EQ(rows[1].debit, 30050);
    EXPECT_EQ(rows[1].account, "");
    // A row count far past the post reads no further than the post's fields.
    EXPECT_TRUE(BusinessCSVImporter::ReadPostedRows(Post({{"columnNum", "2147483647"}}), block).empty());
}

TEST(AcctgSums, EachKeyIsSummedWithItsNormalBalanceAndListRowsStayApart)
{
    const auto block = Block();
    using Row = Tax::BusinessCSVRow;
    // The fields of a row are credit, debit, key and account, in this order; swapping the first
    // two would turn the sign of every sum.
    const std::vector<Row> rows = {
        {0, 120000, "Deductions: Rent", "Rent"},
        {20000, 0, "Deductions: Rent", "Refund of rent"},
        {500000, 0, "Income: Sales", "Sales"},
        {0, 4000, "Income: Sales", "Sales returns"},
        {0, 700, "Deductions: Other", "Postage"},
        {0, 0, "Deductions: Other", "Unused"},
        {100, 900, "Deductions: Other", "Travel"},
        {300, 300, "Deductions: Late <fee>", "Nets to nothing"},
    };
    std::vector<Tax::BusinessCSVEntry> entries;
    // Rent is a debit line: 120000 - 20000 = 100000. Sales is a credit line: 500000 - 4000 =
    // 496000. A summed key carries the account of its last row, while the list key gives one entry
    // per row, 700 and 900 - 100 = 800. The unused row and the one that nets to nothing give no
    // entry. The result follows the order of the block's keys, so Sales comes first although the
    // rent rows were posted first.
    BusinessCSVImporter::SumByTaxLine(entries, block, rows);
    std::vector<std::string> got;
    for (const auto& entry : entries)
        got.push_back(entry.key + "|" + std::to_string(entry.amount) + "|" + entry.account);
    EXPECT_EQ(got, (std::vector<std::string>{"Income: Sales|496000|Sales returns",
                                             "Deductions: Rent|100000|Refund of rent",
                                             "Deductions: Other|700|Postage", "Deductions: Other|800|Travel"}));

    // The same rent rows under a credit class are negative.
    const auto credit = Block("<FormFieldMapping>\nDeductions: Rent = FORM1.RENT,1,credit\n</FormFieldMapping>\n");
    // Emptied so that the count of one below does not depend on whether SumByTaxLine clears the
    // list itself.
    entries.clear();
    BusinessCSVImporter::SumByTaxLine(entries, credit, {rows[0], rows[1]});
    ASSERT_EQ(entries.size(), 1u);
    // Credit less debit this time: 20000 - 120000.
    EXPECT_EQ(entries[0].amount, -100000);
}

TEST(AcctgTargets, TargetTextsComeApartIntoFormFieldCopyAndRow)
{
    // The word "index" in the brackets makes the target a list, while a number there is a fixed
    // row. The copy follows the comma, and the part after the bar is the field for the
    // description.
    const auto list = BusinessCSVImporter::TargetParts("FORM1.OTHER(index),2|FORM1.DESC");
    EXPECT_TRUE(list.list);
    EXPECT_EQ(list.form + "." + list.field, "FORM1.OTHER");
    EXPECT_EQ(list.copy, 2);
    EXPECT_EQ(list.row, 0);
    // The key keeps the copy number, so the same field in another copy has a different key.
    EXPECT_EQ(list.counterKey, "FORM1.OTHER(index),2");
    EXPECT_EQ(list.descriptionForm + "." + list.descriptionField, "FORM1.DESC");
    const auto row = BusinessCSVImporter::TargetParts("FORM1.LINE(3),1");
    EXPECT_FALSE(row.list);
    EXPECT_EQ(row.field, "LINE");
    EXPECT_EQ(row.row, 3);
    EXPECT_EQ(row.copy, 1);
    // A target without a copy number gives 0, which no target with a written copy here does.
    EXPECT_EQ(BusinessCSVImporter::TargetParts("FORM1.LINE").copy, 0);
    // Written with capitals here and without them in kBlock, so the case of the words does not
    // matter.
    EXPECT_TRUE(BusinessCSVImporter::TargetParts("No Value").none);
}

// The 1040's other-income statement (ten rows of Description and Amount)
// as a list target: whole dollars after each addition, the rows past the
// last added into it as "Total Other Items".
TEST(AcctgWrites, AListFillsItsRowsAndAddsTheRestIntoTheLast)
{
    FormTest::FormTestHost built;
    ASSERT_TRUE(built.Loaded());
    ASSERT_TRUE(built.Copy("FEDERAL", "USWOTHINC", 1).DesignatesCopy());
    const auto block = Block(
        "<FormFieldMapping>\n"
        "Income: Other = USWOTHINC.Amount(index),1,credit|USWOTHINC.Description\n"
        "Income: Row = USWOTHINC.Amount(0),1,credit\n"
        "</FormFieldMapping>\n");
    // The amounts run from 449 to 460 cents in steps of one, so the first two lie on either side
    // of the half dollar. Accounts 0 to 8 get a row each, and the last three share row 9.
    IFormManager* forms = built.host.GetFederalModule()->GetFormManager();
    std::vector<Tax::BusinessCSVEntry> entries;
    for (int i = 0; i < 12; ++i)
        entries.push_back({449 + i, "Income: Other", "Account " + std::to_string(i)});
    BusinessCSVImporter::WriteAmounts(entries, block, forms);
    FormLocator statement(&built.host, "USWOTHINC", 1, true);
    EXPECT_EQ(statement.GetField("Amount", 0)->GetAmount(), 400) << "449 cents is 4 dollars";
    EXPECT_EQ(statement.GetText("Description", 0), "Account 0");
    EXPECT_EQ(statement.GetField("Amount", 1)->GetAmount(), 500) << "450 cents is 5 dollars";
    EXPECT_EQ(statement.GetText("Description", 8), "Account 8");
    // Rows 9, 10 and 11 into row 9, rounded after each: 458 -> 500, +459 -> 1000, +460 -> 1500.
    EXPECT_EQ(statement.GetField("Amount", 9)->GetAmount(), 1500);
    EXPECT_EQ(statement.GetText("Description", 9), "Total Other Items");

    // Negative halves go away from zero; under half a dollar is nothing.
    struct Case {
        std::int64_t cents;
        std::int64_t written;
    };
    // Every case writes to the same fixed row, and each write replaces what stood there: 400 from
    // the list becomes -100, then 0, then -200. Adding would leave -100 after the second case.
    for (const Case c : {Case{-50, -100}, Case{-49, 0}, Case{-150, -200}}) {
        BusinessCSVImporter::WriteAmounts({{c.cents, "Income: Row", "x"}}, block, forms);
        EXPECT_EQ(statement.GetField("Amount", 0)->GetAmount(), c.written) << c.cents;
    }

    // The clearing pass empties the list's rows and their descriptions.
    EXPECT_TRUE(BusinessCSVImporter::MappedFieldsHoldValues(block, forms));
    // The fields are first shown to hold values, as otherwise the check after clearing would prove
    // nothing. Row 9 is the list's last, so its empty description shows that the pass goes through
    // to the end.
    BusinessCSVImporter::ClearMappedFields(block, forms);
    EXPECT_FALSE(BusinessCSVImporter::MappedFieldsHoldValues(block, forms));
    EXPECT_EQ(statement.GetText("Description", 9), "");
}

// The whole import on a 1065 with the block its module data file carries.
class AcctgImport1065 : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running on a module that did not load.
    void SetUp() override { ASSERT_TRUE(module.Loaded()); }
    std::int64_t Line(const char* field)
    {
        // Gives cents, although the import writes whole dollars.
        return FormLocator(&module.host, "USF1065", 1, true).GetField(field, 0)->GetAmount();
    }
    // The position of a key in the block's offer (the posted choice).
    std::string Choice(const char* key)
    {
        Tax::ParseHtpBusCSV block;
        // The block is loaded from the module itself, so the choice numbers follow its data file
        // and are not fixed in the tests.
        EXPECT_EQ(BusinessCSVImporter::LoadMapping(&module.host, block), Tax::AcctgMapping::Loaded);
        const auto& keys = block.GetFormFieldKeys();
        const auto at = std::find(keys.begin(), keys.end(), key);
        // An ASSERT cannot stand in a function that returns a value, so a missing key only records
        // a failure. The number returned is then one past the last key, a not-imported choice.
        EXPECT_NE(at, keys.end()) << key;
        return std::to_string(at - keys.begin() + 1);
    }

    EndToEnd::RealModuleHost module{4, EndToEnd::FederalFiles("1065")};
};

TEST_F(AcctgImport1065, ChoicesAreSummedWrittenAndMarked)
{
    const std::string sales = Choice("Income: Gross receipts or sales");
    const std::string rent = Choice("Deductions: Rent");
    Tax::AcctgPosted posted = Post({{"columnNum", "2"}, {"account0", "Sales"}, {"credit0", "250000.40"},
                                    {"account1", "Rent Expense"}, {"debit1", "12000.00"},
                                    {"account2", "Rent refund"}, {"credit2", "500.60"}});
    // The choices are added here because they are only known at run time. Two rows share the rent
    // line, so they must be netted into one amount.
    posted["formMap0"] = sales;
    posted["formMap1"] = rent;
    posted["formMap2"] = rent;
    int asked = 0;
    // The comma counts the question and then gives the answer, here Yes. The counter is what shows
    // whether the user was asked at all.
    EXPECT_EQ(BusinessCSVImporter::Import(&module.host, posted, [&] { return ++asked, true; }),
              Tax::AcctgImportStatus::Imported);
    EXPECT_EQ(asked, 0) << "nothing to replace on a new return";
    // 250,000.40 is written as 250,000 whole dollars, read back in cents.
    EXPECT_EQ(Line("GrossReceipts"), 25000000);
    // The difference is 11,499.40, which goes down to 11,499.
    EXPECT_EQ(Line("Rent"), 1149900) << "12,000.00 less 500.60, to whole dollars";
    EXPECT_EQ(module.host.GetFederalModule()->GetNamedInt("TrialBalanceImport"), 1);
    // The history is only checked when the host has a snapshot object.
    if (RefundSnapshot* history = module.host.GetRefundSnapshot()) {
        ASSERT_FALSE(history->GetHistory().empty());
        EXPECT_EQ(history->GetHistory().back().description, "CSV Stock Import");
    }

    // A second import asks once before replacing; No keeps every amount.
    posted["credit0"] = "1.00";
    EXPECT_EQ(BusinessCSVImporter::Import(&module.host, posted, [&] { return ++asked, false; }),
              Tax::AcctgImportStatus::Declined);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(Line("GrossReceipts"), 25000000);
    // Yes replaces them, and a line no row chose any more is emptied.
    posted["formMap1"] = posted["formMap2"] = "0";
    EXPECT_EQ(BusinessCSVImporter::Import(&module.host, posted, [&] { return ++asked, true; }),
              Tax::AcctgImportStatus::Imported);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(Line("GrossReceipts"), 100);
    // Nothing was posted for this line, so the zero shows that the clearing covers the block's
    // mapped fields and not just those about to be written.
    EXPECT_EQ(Line("Rent"), 0);
}

TEST(AcctgMapping, AReturnTypeWithoutABlockOrDataFileIsToldApart)
{
    {
        // The braces end this host before the 990 host is built.
        EndToEnd::RealModuleHost partnership(4, EndToEnd::FederalFiles("1065"));
        ASSERT_TRUE(partnership.Loaded());
        Tax::ParseHtpBusCSV block;
        EXPECT_EQ(BusinessCSVImporter::LoadMapping(&partnership.host, block), Tax::AcctgMapping::Loaded);
        // An empty post still counts as imported. No question function is passed, and none is
        // needed because a new return holds nothing to replace.
        EXPECT_EQ(BusinessCSVImporter::Import(&partnership.host, {}, {}), Tax::AcctgImportStatus::Imported);
    }
    EndToEnd::RealModuleHost exempt(6, EndToEnd::FederalFiles("990"));
    ASSERT_TRUE(exempt.Loaded());
    Tax::ParseHtpBusCSV block;
    // The module of the 990 has a data file but no block in it, which Import reports as NoMapping
    // without setting the import mark.
    EXPECT_EQ(BusinessCSVImporter::LoadMapping(&exempt.host, block), Tax::AcctgMapping::NoBlock);
    EXPECT_EQ(BusinessCSVImporter::Import(&exempt.host, {}, {}), Tax::AcctgImportStatus::NoMapping);
    EXPECT_EQ(exempt.host.GetFederalModule()->GetNamedInt("TrialBalanceImport"), 0);
    // A manager with no modules loaded has no data file to look in, which is kept apart from a
    // file without a block.
    CTaxModuleManager empty;
    EXPECT_EQ(BusinessCSVImporter::LoadMapping(&empty, block), Tax::AcctgMapping::NoDataFile);
}

}  // namespace
