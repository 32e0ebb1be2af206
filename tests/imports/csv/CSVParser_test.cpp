// The CSV parser: line breaks, the header search, which lines become rows,
// and the splitting of one line into fields.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "imports/csv/CSVParser.h"
#include "tests/support/TestEnvironment.h"

namespace {

template <typename Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& param)
{
    return param.param.name;
}

using Tax::CSVParser;
using Row = CSVParser::Row;

const std::vector<std::string> kKeywords = {"DESCRIPTION", "DATE"};

CSVParser::Table Scan(const std::string& text, bool expectRows = true)
{
    CSVParser::Table table;
    EXPECT_EQ(expectRows, CSVParser(text).Scan(text, kKeywords, table));
    return table;
}

struct SplitCase {
    const char* name;
    std::string line;
    Row fields;
};

void PrintTo(const SplitCase& c, std::ostream* os)
{
    *os << c.name;
}

class SplitTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitTest, GivesTheFields)
{
    EXPECT_EQ(CSVParser::Split(GetParam().line), GetParam().fields);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, SplitTest,
    ::testing::Values(
        SplitCase{"ThreePlainValues", "a,b,c", {"a", "b", "c"}},
        SplitCase{"QuotedCommaFirst", "\"Smith, John\",b,c", {"Smith, John", "b", "c"}},
        SplitCase{"DoubledQuotesAllRemoved", "\"say \"\"hi\"\"\",b", {"say hi", "b"}},
        SplitCase{"MiddleValueWithTwoCommas", "a,\"1,234,567\",c", {"a", "1,234,567", "c"}},
        SplitCase{"TrailingCommaGivesEmptyField", "a,b,", {"a", "b", ""}},
        SplitCase{"EmptyLineGivesOneEmptyField", "", {""}},
        SplitCase{"QuoteNeverClosedDropsTheRest", "a,\"b,c,d", {"a"}},
        SplitCase{"LoneQuoteDisappears", "a,\",b,c", {"a", "b", "c"}},
        SplitCase{"TrailingTabCutAtFieldEnd", "a\t,b\t,c", {"a", "b", "c"}},
        SplitCase{"TabInsideAFieldStays", "a\tb,c,d", {"a\tb", "c", "d"}},
        SplitCase{"OnlyOneNonPrintableCut", "a\t\t,b,c", {"a\t", "b", "c"}},
        SplitCase{"HighBytesStay", "caf\xc3\xa9,b,c", {"caf\xc3\xa9", "b", "c"}},
        SplitCase{"NegativeAmountInQuotes", "ACME,\"($1,234.56)\",Various", {"ACME", "($1,234.56)", "Various"}}),
    CaseName<SplitCase>);

TEST(CSVParser, LineBreakKindIsFixedByTheText)
{
    EXPECT_EQ(CSVParser("a\r\nb\rc").GetLineBreak(), CSVParser::LineBreak::CrLf);
    EXPECT_EQ(CSVParser("a\nb\rc").GetLineBreak(), CSVParser::LineBreak::Lf);
    EXPECT_EQ(CSVParser("a\rb").GetLineBreak(), CSVParser::LineBreak::Cr);
    EXPECT_EQ(CSVParser("abc").GetLineBreak(), CSVParser::LineBreak::CrLf);
    // The text ends at its first NUL: a CR behind it does not count.
    EXPECT_EQ(CSVParser(std::string("a\nb\0\r\n", 6)).GetLineBreak(), CSVParser::LineBreak::Lf);
}

// A file written with CR alone is read line by line at the CR; with CR LF
// somewhere, a lone CR stays inside its line.
TEST(CSVParser, LinesEndWhereTheKindSays)
{
    const CSVParser::Table crOnly = Scan("Description,Date,Amount\r1,2,3\r4,5,6");
    EXPECT_EQ(crOnly.rows, (CSVParser::Rows{{"Description", "Date", "Amount"}, {"1", "2", "3"}, {"4", "5", "6"}}));

    const CSVParser::Table mixed = Scan("Description,Date,Amount\r\n1,2\r2,3\r\n4,5,6\r");
    EXPECT_EQ(mixed.rows, (CSVParser::Rows{{"Description", "Date", "Amount"}, {"1", "2\r2", "3"}, {"4", "5", "6"}}));
}

TEST(CSVParser, ALineOf300CharactersIsSkipped)
{
    const std::string cells = "x,y,";
    const std::string line299 = cells + std::string(299 - cells.size(), 'a');
    const std::string line300 = cells + std::string(300 - cells.size(), 'b');
    const CSVParser::Table table = Scan("Description,Date,Amount\n" + line299 + "\n" + line300 + "\n");
    ASSERT_EQ(table.rows.size(), 2u);
    EXPECT_EQ(table.rows[1][2].size(), 295u);
}

// The header is the first of 11 lines holding a keyword that splits into
// more than 2 fields; every line of 3 fields stays a row, the header too.
TEST(CSVParser, HeaderSearch)
{
    const CSVParser::Table twoFieldsFirst = Scan("Account Description,x\nSymbol,Description,Date Sold\n1,2,3\n");
    EXPECT_EQ(twoFieldsFirst.header, (Row{"Symbol", "Description", "Date Sold"}));
    EXPECT_EQ(twoFieldsFirst.rows.size(), 2u);

    std::string late;
    for (int i = 0; i < 11; ++i)
        late += "p" + std::to_string(i) + ",q,r\n";
    late += "Description,Date,Amount\n";
    const CSVParser::Table notFound = Scan(late);
    EXPECT_TRUE(notFound.header.empty()) << "a header on the 12th line is not looked for";
    EXPECT_EQ(notFound.rows.size(), 12u);

    const CSVParser::Table lowerCase = Scan("Account:,A1\nsecurity description,date sold,proceeds\n1,2,3\n");
    EXPECT_EQ(lowerCase.header.front(), "security description");
}

TEST(CSVParser, SpreadsheetEqualsSignsAndShortRows)
{
    CSVParser::Table table;
    table.shortRows.push_back({"kept"});
    const std::string text = "Description,Date,Amount\n=\"0123\",01/02/2016,5\nTotal,10\n \t\n,\nx\n";
    ASSERT_TRUE(CSVParser(text).Scan(text, kKeywords, table));
    EXPECT_EQ(table.rows.back(), (Row{"0123", "01/02/2016", "5"}));
    // Non-blank lines of fewer than 3 fields are appended; blank ones dropped.
    EXPECT_EQ(table.shortRows, (CSVParser::Rows{{"kept"}, {"Total", "10"}, {"", ""}, {"x"}}));
    EXPECT_EQ(table.header, (Row{"Description", "Date", "Amount"}));
}

TEST(CSVParser, ATextWithoutRowsFailsAndLeavesTheListsEmpty)
{
    CSVParser::Table table;
    table.header = {"old"};
    table.rows = {{"old", "old", "old"}};
    for (const std::string& text : {std::string(), std::string("Description,Date\nx,y\n"), std::string("\0a,b,c", 6)}) {
        EXPECT_FALSE(CSVParser(text).Scan(text, kKeywords, table));
        EXPECT_TRUE(table.header.empty());
        EXPECT_TRUE(table.rows.empty());
    }
}

// A caller bounds the rows it keeps: the scan stops past the limit and says so.
TEST(CSVParser, AScanKeepsAtMostTheRowsAllowed)
{
    const std::string text = "a,b,c\nshort\n1,2,3\n4,5,6\n";
    CSVParser::Table exact;
    ASSERT_TRUE(CSVParser(text).Scan(text, kKeywords, exact, 3));
    EXPECT_FALSE(exact.cut);
    EXPECT_EQ(exact.rows.size(), 3u);
    CSVParser::Table cut;
    ASSERT_TRUE(CSVParser(text).Scan(text, kKeywords, cut, 2));
    EXPECT_TRUE(cut.cut);
    EXPECT_EQ(cut.rows, (CSVParser::Rows{{"a", "b", "c"}, {"1", "2", "3"}}));
}

// Every line a scan could not read whole is noted with its number and why:
// a broker's row with an unclosed quote is not offered, and the user is
// told so instead of seeing the file shrink without a word.
TEST(CSVParser, LinesNotReadWholeAreNotedWithTheirReason)
{
    const std::string longLine = "x,y," + std::string(300, 'z');
    const std::string text = "Description,Date Sold,Proceeds\n"
                             "\"ACME CORP,01/02/2016,100\n"   // line 2: the quote never closes
                             "BETA,02/03/2016,200\n"
                             "Total,300\n"                     // line 4: two values
                             "\n" +                            // blank: no note
                             longLine + "\n"                   // line 6: too long
                             "GAMMA,03/04/2016,300,\"note\n"; // line 7: a row that lost its last value
    const CSVParser::Table table = Scan(text);
    ASSERT_EQ(table.notes.size(), 4u);
    EXPECT_EQ(table.noteCount, 4u);
    const struct {
        std::size_t line;
        CSVParser::LineFault fault;
        bool offered;
    } expected[] = {
        {2, CSVParser::LineFault::UnclosedQuote, false},
        {4, CSVParser::LineFault::TooFewValues, false},
        {6, CSVParser::LineFault::TooLong, false},
        {7, CSVParser::LineFault::UnclosedQuote, true},
    };
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(table.notes[i].line, expected[i].line) << i;
        EXPECT_EQ(table.notes[i].fault, expected[i].fault) << i;
        EXPECT_EQ(table.notes[i].offered, expected[i].offered) << i;
    }
    EXPECT_EQ(table.rows.size(), 3u) << "the header, BETA and GAMMA";

    const std::string told = CSVParser::DescribeNotes(table);
    for (const char* part : {"Line 2: a quote is opened and never closed, so it holds too few values.",
                             "Line 4: it holds fewer than 3 values separated by commas.",
                             "Line 6: it is 300 characters or longer.",
                             "Line 7: a quote is opened and never closed, so its values from the quote on are left out."})
        EXPECT_NE(told.find(part), std::string::npos) << part << " in: " << told;
    EXPECT_EQ(CSVParser::DescribeNotes(Scan("Description,Date,Amount\n1,2,3\n")), "");
}

// Notes stay bounded however broken the file: the first ones are kept and
// named, the rest counted.
TEST(CSVParser, NotesAreBoundedAndTheRestCounted)
{
    std::string text = "Description,Date,Amount\n";
    for (int i = 0; i < 500; ++i)
        text += "short\n";
    const CSVParser::Table table = Scan(text);
    EXPECT_EQ(table.notes.size(), CSVParser::kMostNotes);
    EXPECT_EQ(table.noteCount, 500u);
    const std::string told = CSVParser::DescribeNotes(table);
    EXPECT_NE(told.find("Line 16: "), std::string::npos);
    EXPECT_EQ(told.find("Line 17: "), std::string::npos);
    EXPECT_NE(told.find("... and 485 more lines."), std::string::npos) << told;
}

// A file that is no CSV says why, not only that the scan failed.
TEST(CSVParser, AFailedScanSaysWhy)
{
    const struct {
        const char* name;
        std::string text;
        const char* reason;
    } cases[] = {
        {"no line of three values", "just a note\nand another, line\n",
         "No line of the file holds 3 values or more separated by commas"},
        {"a binary file", std::string("\0PK\3\4,a,b,c", 11), "The file is not a text file"},
        {"text, then binary", std::string("note\nmore\n\0,a,b,c", 17), "read only up to line 3"},
    };
    for (const auto& c : cases) {
        const CSVParser::Table table = Scan(c.text, false);
        const std::string told = CSVParser::DescribeFailure(table);
        EXPECT_EQ(told.rfind(CSVParser::kScanFailed, 0), 0u) << c.name << ": " << told;
        EXPECT_NE(told.find(c.reason), std::string::npos) << c.name << ": " << told;
    }
    const CSVParser::Table shortLines = Scan("just a note\nand another, line\n", false);
    EXPECT_NE(CSVParser::DescribeFailure(shortLines).find("Line 2: it holds fewer than 3 values"), std::string::npos);
}

TEST(CSVParser, FilesAreReadUpTo32MiB)
{
    const std::string folder = TestSupport::MakeTempDir("csv").string();
    const std::string small = folder + "/small.csv";
    const std::string large = folder + "/large.csv";
    {
        std::FILE* out = std::fopen(small.c_str(), "wb");
        ASSERT_NE(out, nullptr);
        std::fputs("a,b,c\n", out);
        std::fclose(out);
        out = std::fopen(large.c_str(), "wb");
        ASSERT_NE(out, nullptr);
        const std::string block(1024 * 1024, 'x');
        for (int i = 0; i < 32; ++i)
            std::fwrite(block.data(), 1, block.size(), out);
        std::fputc('y', out);
        std::fclose(out);
    }
    std::string bytes;
    std::string message;
    EXPECT_TRUE(Tax::ReadCsvFile(small, bytes, message));
    EXPECT_EQ(bytes, "a,b,c\n");
    EXPECT_FALSE(Tax::ReadCsvFile(large, bytes, message));
    EXPECT_NE(message.find("larger than 32 MB"), std::string::npos) << message;
    EXPECT_TRUE(bytes.empty());
    EXPECT_FALSE(Tax::ReadCsvFile(folder + "/missing.csv", bytes, message));
    EXPECT_NE(message.find("could not be read"), std::string::npos) << message;
}

}  // namespace
