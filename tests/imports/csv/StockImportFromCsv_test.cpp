// The stock CSV import without windows: what each header cell is taken for,
// which rows look like data, the match table the page gets, the cells of a
// row read into a sale, the post's fields, and ticked rows written onto the
// real stand-in federal module.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "imports/csv/StockImportFromCsv.h"
#include "modules/access/FormLocator.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"
#include "tests/forms/window/FormTestHost.h"

namespace {

// Both parameterized suites take the ending of their test names from the case's own name field.
// GoogleTest accepts only letters, digits and underscores there and needs the names to be unique
// within a suite, so a case called "Date Sold" or a repeated name would break the run.
template <typename Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& param)
{
    return param.param.name;
}

namespace SC = Tax::StockCsv;
using Tax::CsvColumn;
using Row = Tax::CSVParser::Row;

// A case carries the whole header row and not just one cell, because the kind of a cell depends on
// its neighbours: "Symbol" is the description when it stands alone, but None beside a
// "Description" or "Security Description" column.
struct ColumnCase {
    const char* name;
    Row header;
    std::size_t column;
    CsvColumn kind;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ColumnCase. Without it a failure would print the raw bytes of the struct.
void PrintTo(const ColumnCase& c, std::ostream* os)
{
    *os << c.name;
}

class DetectColumnTest : public ::testing::TestWithParam<ColumnCase> {};

TEST_P(DetectColumnTest, GivesTheKind)
{
    EXPECT_EQ(SC::DetectColumn(GetParam().header, GetParam().column), GetParam().kind);
}

// Several pairs fix a boundary between near-equal titles. "Settled Date" is a sold date while
// "SETTLEDDATE" is nothing, and "Adjusted Cost Basis" is a cost while "Unadjusted Cost" is not.
// "Adjustment" is an amount, but "Adjustment Code" is a code. Column 3 of a three-cell header lies
// just past its end and has to give None, as does an empty header.
INSTANTIATE_TEST_SUITE_P(
    HeaderCells, DetectColumnTest,
    ::testing::Values(
        ColumnCase{"Description", {"Security Description", "x", "y"}, 0, CsvColumn::Description},
        ColumnCase{"SecurityBesideTransactionDescription",
                   {"Security", "Transaction Description", "x"}, 0, CsvColumn::None},
        ColumnCase{"SymbolAlone", {"Symbol", "Date Sold", "Proceeds"}, 0, CsvColumn::Description},
        ColumnCase{"SymbolBesideDescription", {"Symbol", "Description", "Proceeds"}, 0, CsvColumn::None},
        ColumnCase{"SymbolBesideSecurityDescription", {"Symbol", "Security Description", "x"}, 0, CsvColumn::None},
        ColumnCase{"Quantity", {"Qty", "x", "y"}, 0, CsvColumn::AdditionalDescription},
        ColumnCase{"AdjustmentAmount", {"Adjustment", "x", "y"}, 0, CsvColumn::AdjAmount},
        ColumnCase{"AdjustmentCode", {"Adjustment Code", "x", "y"}, 0, CsvColumn::Code},
        ColumnCase{"Proceeds", {"Net Proceeds", "x", "y"}, 0, CsvColumn::SalesProceeds},
        ColumnCase{"PricePerShareIsNoAmount", {"Amount per Share", "x", "y"}, 0, CsvColumn::None},
        ColumnCase{"DateAcquired", {"Date Acquired", "x", "y"}, 0, CsvColumn::DateAcquired},
        ColumnCase{"SettledDateWithBlankIsSold", {"Settled Date", "x", "y"}, 0, CsvColumn::DateSold},
        ColumnCase{"SettledDateWithoutBlankIsNot", {"SETTLEDDATE", "x", "y"}, 0, CsvColumn::None},
        ColumnCase{"Withheld", {"Fed Tax Withheld", "x", "y"}, 0, CsvColumn::FederalTaxWithheld},
        ColumnCase{"AdjustedCostBasis", {"Adjusted Cost Basis", "x", "y"}, 0, CsvColumn::CostBasis},
        ColumnCase{"CostPerShare", {"Cost per Share", "x", "y"}, 0, CsvColumn::None},
        ColumnCase{"UnadjustedCost", {"Unadjusted Cost", "x", "y"}, 0, CsvColumn::None},
        ColumnCase{"Wash", {"Wash", "x", "y"}, 0, CsvColumn::WashSale},
        ColumnCase{"Category", {"Reporting Category", "x", "y"}, 0, CsvColumn::ReportingCategory},
        ColumnCase{"Term", {"Term", "x", "y"}, 0, CsvColumn::LongShort},
        ColumnCase{"GainLossIsNoTerm", {"Short-Term Gain/Loss", "x", "y"}, 0, CsvColumn::None},
        ColumnCase{"TransactionType", {"Transaction Type", "x", "y"}, 0, CsvColumn::TransactionType},
        ColumnCase{"ActionIdIsNone", {"ActionId", "x", "y"}, 0, CsvColumn::None},
        ColumnCase{"Owner", {"Owner", "x", "y"}, 0, CsvColumn::CSVOwner},
        ColumnCase{"Code", {"Code", "x", "y"}, 0, CsvColumn::Code},
        ColumnCase{"Unknown", {"Notes", "x", "y"}, 0, CsvColumn::None},
        ColumnCase{"PastTheHeader", {"Description", "x", "y"}, 3, CsvColumn::None},
        ColumnCase{"NoHeader", {}, 0, CsvColumn::None}),
    CaseName<ColumnCase>);

// Data: a cell that reads as a date and half the columns (fraction dropped)
// filled; a cell of blanks counts as blank.
TEST(StockCsv, RowLooksLikeDataByItsDateAndFilledCells)
{
    // Ten columns ask for five filled cells. The date, a, b and c make four, and the cell of two
    // blanks does not count, so the row fails until "d" below makes the fifth.
    Row fourFilled = {"01/02/2016", "a", "b", "c", "", "  ", "", "", "", ""};
    EXPECT_FALSE(SC::RowLooksLikeData(fourFilled, 10));
    fourFilled[4] = "d";
    EXPECT_TRUE(SC::RowLooksLikeData(fourFilled, 10));
    // Half of five columns is 2.5, taken as 2, so these two filled cells are enough. The row is
    // also shorter than the column count, which has to be harmless.
    EXPECT_TRUE(SC::RowLooksLikeData({"Various", "x"}, 5)) << "a special date counts";
    // Four filled cells of four pass the count easily, so the missing date alone turns this row
    // down.
    EXPECT_FALSE(SC::RowLooksLikeData({"Total", "1,234", "5", "6"}, 4)) << "no date";
}

// Two lines of preamble, a header of seven columns, two sales and a total. The second sale has an
// eighth cell, "extra", which gives the match table a column without a title. The import tests
// below rely on the row numbers after loading: header 0, sales 1 and 2, total 3.
const char* kBrokerFile =
    "Brokerage statement,2016\r\n"
    "Account,X-123\r\n"
    "Symbol,Quantity,Date Acquired,Date Sold,Proceeds,Cost Basis,Owner\r\n"
    "ACME,100,03/07/2015,11/02/2016,\"$1,234.56\",($500.00),Spouse\r\n"
    "<b>BAD</b>,  ,Various,12/30/2016,10,5,T,extra\r\n"
    "Total,,,,\"1,244.56\",,\r\n";

TEST(StockCsv, TheMatchTableNamesEachColumnsKindAndEscapesEveryCell)
{
    Tax::CsvFile file;
    std::string message;
    ASSERT_TRUE(SC::LoadFile(kBrokerFile, file, message));
    ASSERT_EQ(file.rows.size(), 4u) << "the header, two sales and the total";
    // The second argument is the number of copies the form already has and the third says whether
    // the return is a business one. The 7 comes back in the script block as both totalCopies and
    // existingCopies.
    const std::string table = SC::WriteMatchTable(file, 7, false);
    // A search with rfind from position 0 can match only at the very start, so this checks that
    // the script block opens the table, and not merely that it occurs somewhere.
    EXPECT_EQ(table.rfind("<script type=\"text/javascript\"><!--\nparent.totalCopies = 7;\nparent.existingCopies = 7;\n"
                          "parent.maxCopies = 2000;\nparent.taxYear = 2016;\n//--></script>\n",
                          0),
              0u);
    // A list's id is "lb", the column's index, an underscore and the number of the kind detected.
    // Date Acquired in column 2 is kind 5, giving lb2_5. The untitled column 7, which exists only
    // through the "extra" cell, gets kind 0 for no match.
    for (const char* list : {"id=\"lb0_1\"", "id=\"lb1_2\"", "id=\"lb2_5\"", "id=\"lb3_3\"", "id=\"lb4_4\"",
                             "id=\"lb5_6\"", "id=\"lb6_14\"", "id=\"lb7_0\""})
        EXPECT_NE(table.find(list), std::string::npos) << list;
    // Cell text comes straight from the user's file and ends up in a page, so markup in it has to
    // arrive escaped. The next check makes sure that no raw copy of the same cell slips in
    // elsewhere.
    EXPECT_NE(table.find("&lt;b&gt;BAD&lt;/b&gt;"), std::string::npos);
    EXPECT_EQ(table.find("<b>BAD"), std::string::npos);
    // The check boxes count the rows from one, so four rows end at ic4 and there is no ic5. An
    // imported row, in contrast, is posted by its index in the file, which starts at 0 with the
    // header.
    EXPECT_NE(table.find("id=\"ic4\" onclick=\"onImportClicked('ic4')\""), std::string::npos);
    EXPECT_EQ(table.find("id=\"ic5\""), std::string::npos);
    // The header and total rows have no date: they start unticked and marked.
    EXPECT_NE(table.find("class=\"disabledData\"><font>Symbol</font>"), std::string::npos);
    EXPECT_NE(table.find("class=\"userData\"><font>ACME</font>"), std::string::npos);
    // The quantity of the second sale is two blanks. It is shown as a non-breaking space, and the
    // row still counts as data because its dates and other cells carry it.
    EXPECT_NE(table.find("class=\"userData\"><font>&nbsp;</font>"), std::string::npos) << "a cell of blanks";
    EXPECT_NE(table.find("class=\"disabledData\"><font>Total</font>"), std::string::npos);

    // With the business flag set, the same Owner column starts as kind 0 where it had kind 14
    // above.
    const std::string business = SC::WriteMatchTable(file, 0, true);
    EXPECT_NE(business.find("id=\"lb6_0\""), std::string::npos) << "no owner on a business return";
    // A file without rows gives an empty string, with no script block or empty table around it.
    EXPECT_TRUE(SC::WriteMatchTable(Tax::CsvFile{}, 0, false).empty());
}

TEST(StockCsv, AFileWithoutAHeaderStartsWithEveryColumnUnmatched)
{
    Tax::CsvFile file;
    std::string message;
    ASSERT_TRUE(SC::LoadFile("ACME,11/02/2016,100\nWIDGET,11/03/2016,200\n", file, message));
    // The first sale must not be taken for titles. Since DetectColumn gives None for an empty
    // header, each of the three columns below starts at kind 0 and the choice is left to the user.
    EXPECT_TRUE(file.header.empty());
    const std::string table = SC::WriteMatchTable(file, 0, false);
    for (const char* list : {"id=\"lb0_0\"", "id=\"lb1_0\"", "id=\"lb2_0\""})
        EXPECT_NE(table.find(list), std::string::npos) << list;
}

TEST(StockCsv, AFileOfMoreRowsThanThePageShowsIsRefused)
{
    std::string text = "Description,Date Sold,Proceeds\n";
    // The count starts at 1 because the header line is a row too: one header and kMostRows - 1
    // sales make exactly kMostRows, the largest file that still loads.
    for (std::size_t n = 1; n < SC::kMostRows; ++n)
        text += "A,11/02/2016,1\n";
    Tax::CsvFile file;
    std::string message;
    EXPECT_TRUE(SC::LoadFile(text, file, message)) << "the header and 19,999 sales";
    text += "B,11/02/2016,1\n";
    EXPECT_FALSE(SC::LoadFile(text, file, message));
    EXPECT_EQ(message, SC::kTooManyRows);
    // The same CsvFile held a full load a moment ago. A refusal has to empty it, or the rows of
    // the earlier file could be imported in place of the refused one.
    EXPECT_TRUE(file.rows.empty());
    // Two columns are too few to be recognized as a stock file. The message begins with
    // kScanFailed and goes on with the reason, hence a check of its start and a separate one of
    // the reason.
    EXPECT_FALSE(SC::LoadFile("Description,Date\nx,y\n", file, message));
    EXPECT_EQ(message.rfind(Tax::CSVParser::kScanFailed, 0), 0u) << message;
    EXPECT_NE(message.find("No line of the file holds 3 values"), std::string::npos) << message;
}

// Blank columns past the last used one cost the page nothing; a file that
// still holds more columns or cells than any broker's export is refused
// with its reason instead of becoming a page of hundreds of megabytes.
// A broker file with an unclosed quote loads what it can and says which
// lines it could not read; a sound file says nothing.
TEST(StockCsv, ALoadNamesTheLinesItCouldNotRead)
{
    Tax::CsvFile file;
    std::string message;
    std::string notes = "stale";
    ASSERT_TRUE(SC::LoadFile("Description,Date Sold,Proceeds\nACME,11/02/2016,100\n\"WIDGET,11/03/2016,200\n"
                             "GADGET,11/04/2016,300\n",
                             file, message, &notes));
    EXPECT_EQ(file.rows.size(), 3u);
    EXPECT_NE(notes.find("Line 3: a quote is opened and never closed"), std::string::npos) << notes;
    ASSERT_TRUE(SC::LoadFile("Description,Date Sold,Proceeds\r\nACME,11/02/2016,100\r\n", file, message, &notes));
    EXPECT_EQ(notes, "");
}

TEST(StockCsv, TrailingBlankColumnsAreCutAndTooWideOrTooLargeFilesAreRefused)
{
    // With the three used columns, 138 commas make rows of 141 cells. Over 2,001 rows that is
    // 282,141 cells, of which 6,003 remain once the blank columns are cut.
    const std::string blanks(138, ',');
    std::string padded = "Description,Date Sold,Proceeds" + blanks + "\n";
    for (int n = 0; n < 2000; ++n)
        padded += "A,11/02/2016,1" + blanks + "\n";
    Tax::CsvFile file;
    std::string message;
    ASSERT_TRUE(SC::LoadFile(padded, file, message)) << message;
    ASSERT_EQ(file.rows.size(), 2001u);
    EXPECT_EQ(file.rows[1].size(), 3u);
    EXPECT_EQ(file.header.size(), 3u);
    const std::string table = SC::WriteMatchTable(file, 0, false);
    EXPECT_NE(table.find("id=\"lb2_4\""), std::string::npos);
    // No list may appear for a fourth column, which shows that the cut reaches the page and not
    // just the stored rows.
    EXPECT_EQ(table.find("id=\"lb3_"), std::string::npos);
    // The bound is 2,401,200 bytes. It is deliberately loose about the exact markup and fails only
    // when the size of a row grows well beyond its three cells.
    EXPECT_LT(table.size(), 2001u * 1200u) << "about a row's markup a row";

    const auto repeated = [](const std::string& line, std::size_t times) {
        std::string text;
        for (std::size_t n = 0; n < times; ++n)
            text += line;
        return text;
    };
    // Builds a line of exactly the given number of cells. The date is the first one, so the loop
    // starts at 1: cells(3) gives "11/02/2016,x,x".
    const auto cells = [](std::size_t count) {
        std::string line = "11/02/2016";
        for (std::size_t n = 1; n < count; ++n)
            line += ",x";
        return line + "\n";
    };
    // The refusal decides two expectations at once: null means that the file loads and the message
    // stays empty, while a text means that the load fails with precisely that message.
    struct Case {
        const char* name;
        std::string text;
        const char* refusal;  // null: read
    };
    // The division drops any remainder, so kMostCells / 20 lines of 20 cells are at or just under
    // the limit and one more line is over it either way. The case at the limit expects a clean
    // load, so if the constants change, that number of lines must still fit within kMostRows and
    // 20 columns within kMostColumns.
    const Case cases[] = {
        {"blank cells only", repeated(",,,,\n", 10), Tax::CSVParser::kScanFailed},
        {"columns at the limit", repeated(cells(SC::kMostColumns), 3), nullptr},
        {"one column more", repeated(cells(SC::kMostColumns + 1), 3), SC::kTooManyColumns},
        {"cells at the limit", repeated(cells(20), SC::kMostCells / 20), nullptr},
        {"one row of cells more", repeated(cells(20), SC::kMostCells / 20 + 1), SC::kTooManyCells},
    };
    for (const Case& c : cases) {
        // A fresh file and message for each case, so that neither rows nor text from the previous
        // case can satisfy a check.
        Tax::CsvFile read;
        std::string said;
        EXPECT_EQ(SC::LoadFile(c.text, read, said), c.refusal == nullptr) << c.name;
        EXPECT_EQ(said, c.refusal == nullptr ? std::string() : std::string(c.refusal)) << c.name;
        if (c.refusal != nullptr) {
            EXPECT_TRUE(read.rows.empty()) << c.name;
        }
    }
}

// A field is read by its whole name at the start of a pair, never where its
// name stands inside another pair.
TEST(StockCsv, PostedFieldsAreReadByTheirWholeName)
{
    // The encoded "&action=4" inside note and the tail of "subaction" both look like the field
    // asked for. The post therefore has to be split at its raw "&" signs before anything is
    // decoded, and a name has to match in full.
    const std::string post = "note=x%26action%3D4&subaction=9&lb1=3&lb10=12&action=2&action=4&v=a+b%2Cc";
    // The field occurs twice with the values 2 and 4, and the first one wins.
    EXPECT_EQ(SC::GetPostValue(post, "action"), "2");
    EXPECT_EQ(SC::GetPostValue(post, "lb1"), "3");
    // A plus sign becomes a blank and %2C a comma.
    EXPECT_EQ(SC::GetPostValue(post, "v"), "a b,c");
    EXPECT_EQ(SC::GetPostValue(post, "missing"), "");
    // The decoded value "x&action=4" has no digits at its start, so it reads as 0, and the 4
    // further in is not picked up. In the next check, "12abc" gives the digits it starts with.
    EXPECT_EQ(SC::GetPostNumber(post, "note"), 0);
    EXPECT_EQ(SC::GetPostNumber("n=12abc", "n"), 12);
    EXPECT_EQ(SC::GetPostValue("import%52ow0=5", "importRow0"), "5") << "names are decoded too";
}

// Amounts are held as whole cents in 64 bits, which avoids the rounding of floating point:
// "$1,234.56" is 123456.
struct CellCase {
    const char* name;
    const char* cell;
    std::int64_t cents;
};

void PrintTo(const CellCase& c, std::ostream* os)
{
    *os << c.name;
}

class AmountTest : public ::testing::TestWithParam<CellCase> {};

TEST_P(AmountTest, ReadsTheCents)
{
    EXPECT_EQ(SC::ReadAmount(GetParam().cell), GetParam().cents);
}

// Parentheses mean a negative amount, with or without a dollar sign inside. An empty cell and one
// with words both give 0, so the result alone does not tell a missing amount from a zero one.
INSTANTIATE_TEST_SUITE_P(Cells, AmountTest,
                         ::testing::Values(CellCase{"DollarsAndGrouping", "$1,234.56", 123456},
                                           CellCase{"Parentheses", "(500.00)", -50000},
                                           CellCase{"ParenthesesAndDollar", "($1,234.56)", -123456},
                                           CellCase{"MinusDollar", "-$12.30", -1230},
                                           CellCase{"LeadingBlanks", "  42", 4200},
                                           CellCase{"Empty", "", 0}, CellCase{"Words", "n/a", 0}),
                         CaseName<CellCase>);

// Gives the form in which FillTransaction takes the matches: the position in the list is the
// column and the value is the number of its kind.
std::vector<int> Kinds(std::initializer_list<CsvColumn> columns)
{
    std::vector<int> kinds;
    for (CsvColumn c : columns)
        kinds.push_back(static_cast<int>(c));
    return kinds;
}

TEST(StockCsv, ARowsCellsBecomeOneSale)
{
    // Description is matched twice, to the first and the last column. The sale below keeps the
    // first and ignores "second description".
    const std::vector<int> kinds =
        Kinds({CsvColumn::Description, CsvColumn::AdditionalDescription, CsvColumn::DateAcquired, CsvColumn::DateSold,
               CsvColumn::SalesProceeds, CsvColumn::CostBasis, CsvColumn::WashSale, CsvColumn::LongShort,
               CsvColumn::CSVOwner, CsvColumn::ReportingCategory, CsvColumn::Code, CsvColumn::Description});
    const Tax::CsvStockTransaction sale = SC::FillTransaction(
        {" ACME ", "1,000", "Various", "11/02/2016", "$1,234.56", "($500.00)", "yes", "Long-term", "Spouse", "Box B",
         "W", "second description"},
        kinds);
    // The blanks around the name are trimmed, and the bare number "1,000" goes in front of it. In
    // the short row further down, "100 sh" is not a bare number and follows the name instead.
    EXPECT_EQ(sale.description, "1,000 ACME");
    EXPECT_TRUE(sale.dateAcquired.various);
    EXPECT_EQ(sale.dateSold.year, 2016);
    EXPECT_EQ(sale.dateSold.month, 11);
    EXPECT_EQ(sale.dateSold.day, 2);
    EXPECT_EQ(sale.salesProceeds, 123456);
    EXPECT_EQ(sale.costBasis, -50000);
    EXPECT_TRUE(sale.washSale);
    EXPECT_EQ(sale.holdingPeriod, "L");
    EXPECT_EQ(sale.owner, "S");
    EXPECT_EQ(sale.reportingCategory, "B");
    EXPECT_EQ(sale.adjustmentCode, "W");

    // A short row and kinds without a column leave their values empty.
    const Tax::CsvStockTransaction shortRow = SC::FillTransaction({"ACME", "100 sh"}, kinds);
    EXPECT_EQ(shortRow.description, "ACME 100 sh");
    EXPECT_EQ(shortRow.dateSold.year, 0);
    EXPECT_FALSE(shortRow.dateSold.various);
    EXPECT_EQ(shortRow.salesProceeds, 0);
    EXPECT_EQ(shortRow.owner, "");
}

TEST(StockCsv, FlagsAndWordsOfTheFile)
{
    const std::vector<int> kinds = Kinds({CsvColumn::WashSale, CsvColumn::LongShort, CsvColumn::CSVOwner});
    // In the wash column "x", "True" and "wash sale" set the flag, while "No" and an empty cell do
    // not. In the term column "0" gives S, "LT/ST" gives L and "N/A" gives nothing. "joint"
    // shrinks to J and "t" becomes T, "Both" stays as it is, and other owner text is cut to nine
    // characters.
    const struct {
        Row row;
        bool wash;
        const char* term;
        const char* owner;
    } cases[] = {
        {{"x", "0", "Both"}, true, "S", "Both"},
        {{"True", "N/A", "joint"}, true, "", "J"},
        {{"No", "LT/ST", "t"}, false, "L", "T"},
        {{"wash sale", "Short", "A very long owner"}, true, "S", "A very lo"},
        {{"", "", ""}, false, "", ""},
    };
    for (const auto& c : cases) {
        const Tax::CsvStockTransaction sale = SC::FillTransaction(c.row, kinds);
        // Adds the cells of the row to any failure in this pass, since the checks are the same for
        // all the rows.
        SCOPED_TRACE(c.row[0] + "|" + c.row[1] + "|" + c.row[2]);
        EXPECT_EQ(sale.washSale, c.wash);
        EXPECT_EQ(sale.holdingPeriod, c.term);
        EXPECT_EQ(sale.owner, c.owner);
    }
}

TEST(StockCsv, RequestsOtherThanTheTableAndTheImportAnswerTheError)
{
    Tax::CsvFile file;
    std::string message;
    ASSERT_TRUE(SC::LoadFile(kBrokerFile, file, message));
    // No host is needed for these requests, because none of them gets as far as writing to a form.
    EXPECT_NE(SC::HandleRequest(file, "action=9", nullptr).page.find(SC::kUnspecifiedError), std::string::npos);
    EXPECT_NE(SC::HandleRequest(file, "", nullptr).page.find(SC::kUnspecifiedError), std::string::npos);
    EXPECT_TRUE(SC::HandleRequest(file, "action=3", nullptr).page.empty());
    EXPECT_EQ(file.rows.size(), 4u) << "the file stays for the import";
}

// A new 1040 on the built stand-in modules, loaded by the real host.
class StockCsvImportTest : public ::testing::Test {
protected:
    // A fatal assertion here keeps GoogleTest from running the test body, so the tests can use
    // forms without checking it. The return is reset before the 1040 copy is made, since that copy
    // belongs to the new return.
    void SetUp() override
    {
        ASSERT_TRUE(built.Loaded());
        CTaxModule* federal = host.GetFederalModule();
        ASSERT_NE(nullptr, federal);
        ASSERT_EQ(1, federal->ResetForReturn());
        forms = federal->GetFormManager();
        ASSERT_TRUE(built.Copy("FEDERAL", "USF1040").DesignatesCopy());
    }
    int Copies(const char* form) { return forms->GetCopyCount(forms->GetFormId(form)); }
    // Copies are counted from 1, so Nth(1) is the first sale imported.
    FormLocator Nth(int n) { return FormLocator(&host, "USDCapGain", static_cast<std::uint16_t>(n), true); }

    FormTest::FormTestHost built;
    // This refers into built, which therefore has to be declared before it: members are
    // initialized in the order of their declaration.
    CTaxModuleManager& host = built.host;
    IFormManager* forms = nullptr;
};

// The lists carry the same kinds that the match table detects for kBrokerFile. Rows 1 and 2 are
// the two sales; row 0 would be the header.
const char* kImportPost =
    "action=4&lbCount=8&lb0=1&lb1=2&lb2=5&lb3=3&lb4=4&lb5=6&lb6=14&lb7=0&importRowCount=2&importRow0=1&importRow1=2";

TEST_F(StockCsvImportTest, TickedRowsBecomeMarkedCopiesWithRoundedAmounts)
{
    Tax::CsvFile file;
    std::string message;
    ASSERT_TRUE(SC::LoadFile(kBrokerFile, file, message));
    const Tax::CsvRequestReply reply = SC::HandleRequest(file, kImportPost, &host);
    EXPECT_TRUE(reply.import.succeeded);
    EXPECT_EQ(reply.import.copiesAdded, 2);
    EXPECT_FALSE(reply.import.limitReached);
    EXPECT_NE(reply.page.find("csvForStockImportComplete.asp?status=1&t="), std::string::npos);
    EXPECT_TRUE(file.rows.empty()) << "the import takes the file";
    ASSERT_EQ(Copies("USDCapGain"), 2);

    FormLocator acme = Nth(1);
    EXPECT_EQ(acme.GetText("CSVDescription", 0), "100 ACME");
    // The form takes whole dollars, so 1,234.56 is rounded up to 1235. The parentheses of the cost
    // survive as a minus sign.
    EXPECT_EQ(acme.GetText("CSVSales", 0), "1235");
    EXPECT_EQ(acme.GetText("CSVBasis", 0), "-500");
    EXPECT_EQ(acme.GetText("CSVAcquired", 0), "03/07/2015");
    EXPECT_EQ(acme.GetText("CSVSold", 0), "11/02/2016");
    EXPECT_EQ(acme.GetText("CSVOwner", 0), "S");
    EXPECT_EQ(acme.GetText("CSVImport", 0), "X");

    FormLocator second = Nth(2);
    // The text goes onto the form as it stood in the file. Escaping belongs to the match table and
    // must not leak into the return.
    EXPECT_EQ(second.GetText("CSVDescription", 0), "<b>BAD</b>") << "an empty quantity adds nothing";
    EXPECT_EQ(second.GetText("CSVAcquired", 0), "Various");
    EXPECT_EQ(second.GetText("CSVSales", 0), "10");
    EXPECT_EQ(second.GetText("CSVOwner", 0), "T");
}

TEST_F(StockCsvImportTest, ARowOutsideTheFileWritesNothing)
{
    Tax::CsvFile file;
    std::string message;
    ASSERT_TRUE(SC::LoadFile(kBrokerFile, file, message));
    const Tax::CsvRequestReply reply =
        SC::HandleRequest(file, "action=4&lbCount=1&lb0=1&importRowCount=2&importRow0=1&importRow1=4", &host);
    // Row 4 is one past the last index, 3. Row 1 is valid and named first, yet no copy exists
    // afterwards: one bad row number refuses the whole post.
    EXPECT_FALSE(reply.import.succeeded);
    EXPECT_NE(reply.page.find("status=0&t="), std::string::npos);
    EXPECT_EQ(Copies("USDCapGain"), 0);
    // The file is gone: a second post finds no rows.
    EXPECT_FALSE(SC::HandleRequest(file, kImportPost, &host).import.succeeded);
}

// A post's counts are its word only as far as the file goes: a hostile
// column count reads no more columns than the file has, and more rows named
// than the file holds import nothing.
TEST_F(StockCsvImportTest, APostsCountsGoNoFurtherThanTheFile)
{
    Tax::CsvFile file;
    std::string message;
    ASSERT_TRUE(SC::LoadFile(kBrokerFile, file, message));
    const Tax::CsvImportResult one =
        SC::ImportRows(file, "action=4&lbCount=2147483647&lb0=1&importRowCount=1&importRow0=1", &host);
    EXPECT_TRUE(one.succeeded);
    EXPECT_EQ(one.copiesAdded, 1);
    // The huge column count is cut to the file's width. Just lb0 was posted, so the quantity
    // column counts as unmatched and the description lacks its "100".
    EXPECT_EQ(Nth(1).GetText("CSVDescription", 0), "ACME");

    // The import above took the rows, so the file has to be loaded again. Otherwise the next post
    // would fail for lack of rows and not for its count of five.
    ASSERT_TRUE(SC::LoadFile(kBrokerFile, file, message));
    const Tax::CsvImportResult many =
        SC::ImportRows(file, "action=4&lbCount=1&lb0=1&importRowCount=5&importRow0=1", &host);
    EXPECT_FALSE(many.succeeded);
    // The single copy is the one from the first import; the refused post added none.
    EXPECT_EQ(Copies("USDCapGain"), 1);
}

TEST_F(StockCsvImportTest, TheImportStopsAtTheFormsLimit)
{
    const int most = static_cast<int>(forms->GetMaxCopies(forms->GetFormId("USDCapGain")));
    ASSERT_EQ(most, SC::kMaxCopies);
    // Leaves room for exactly one more copy, while the post names two rows.
    ASSERT_TRUE(built.Copy("FEDERAL", "USDCapGain", most - 1).DesignatesCopy());
    Tax::CsvFile file;
    std::string message;
    ASSERT_TRUE(SC::LoadFile(kBrokerFile, file, message));
    const Tax::CsvImportResult result = SC::ImportRows(file, kImportPost, &host);
    // Reaching the limit is no failure: the first row is written, the second is counted in
    // rowsLeftOut, and limitReached tells the caller to say so.
    EXPECT_TRUE(result.succeeded);
    EXPECT_EQ(result.copiesAdded, 1);
    EXPECT_EQ(result.rowsLeftOut, 1);
    EXPECT_TRUE(result.limitReached);
    EXPECT_EQ(Copies("USDCapGain"), most);
}

}  // namespace
