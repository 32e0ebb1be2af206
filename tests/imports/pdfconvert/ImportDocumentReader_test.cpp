// The conversion reply's text: its header lines, pages, values and the
// merging of a page continued under the same number.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "imports/pdfconvert/ImportDocumentReader.h"
#include "tests/support/TestEnvironment.h"

namespace {

using ImportModel::ImportDocumentReader;
using ImportModel::ImportPage;

// The two lines a reply must open with, 39 bytes in all. The accepted cases that build on it add
// only what follows, so a change here reaches nearly every document below.
const std::string kHead = "<?xml version=\"1.0\"?>\n<importDocument>\n";

// Copies each page out of the reader, so that a whole parse can be compared by value with the
// expected list in one check.
std::vector<ImportPage> PagesOf(const ImportDocumentReader& reader)
{
    std::vector<ImportPage> pages;
    for (std::size_t i = 0; i < reader.GetPageCount(); ++i)
        pages.push_back(*reader.GetPage(i));
    return pages;
}

// One document with what Parse must return and the pages it must leave. The name becomes part of
// the test's name, so it has to be unique in its suite and made of letters, digits or underscores.
struct DocumentCase {
    const char* name;
    std::string text;
    bool accepted;
    std::vector<ImportPage> pages;
};

class ImportDocumentRules : public ::testing::TestWithParam<DocumentCase> {};

TEST_P(ImportDocumentRules, ParseAcceptsOnlyTheDocumentAndReadsItsPages)
{
    ImportDocumentReader reader;
    EXPECT_EQ(reader.Parse(GetParam().text), GetParam().accepted);
    // Compared for refused documents too: a fresh reader that refuses a text must hold no pages,
    // even where a page was begun, as in NeitherClosedNorPaged.
    EXPECT_EQ(PagesOf(reader), GetParam().pages);
}

// A document counts once its two header lines match exactly and it has either the closing
// importDocument tag or at least one closed page. Values become part of the result only when their
// page closes, so an unclosed last page is lost. Within a page the first value of a name wins, and
// the same holds when a later page repeats a pageNumber: page 3 with a and b, then page 3 with a
// and c, gives one page with the old a, b and c. Twenty nines as pageNumber must still compare
// equal to themselves and merge.
INSTANTIATE_TEST_SUITE_P(
    Documents, ImportDocumentRules,
    ::testing::Values(
        DocumentCase{"OnePage",
                     kHead + "<page>\n<pageNumber>1</pageNumber>\n<formName>1040</formName>\n</page>\n"
                             "</importDocument>\n",
                     true,
                     {{{"formName", "1040"}, {"pageNumber", "1"}}}},
        DocumentCase{"CarriageReturnsAndEmptyLines",
                     "<?xml version=\"1.0\"?>\r\n\r\n<importDocument>\r\r\n<page>\r\n<formName>SchC</formName>\r\n"
                     "</page>\r\n</importDocument>",
                     true,
                     {{{"formName", "SchC"}}}},
        DocumentCase{"ShorterThanTenBytes", "<?xml ?>\n", false, {}},
        DocumentCase{"OnlyTheHeaderLines", kHead, false, {}},
        DocumentCase{"DeclarationWithTrailingSpace",
                     "<?xml version=\"1.0\"?> \n<importDocument>\n<page>\n<a>1</a>\n</page>\n</importDocument>\n",
                     false,
                     {}},
        DocumentCase{"DeclarationWithEncoding",
                     "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<importDocument>\n<page>\n<a>1</a>\n</page>\n"
                     "</importDocument>\n",
                     false,
                     {}},
        DocumentCase{"ClosedWithoutPages", kHead + "</importDocument>\n", true, {}},
        DocumentCase{"NeitherClosedNorPaged", kHead + "<page>\n<a>1</a>\n", false, {}},
        DocumentCase{"UnclosedLastPageIsLost",
                     kHead + "<page>\n<a>1</a>\n</page>\n<page>\n<b>2</b>\n</importDocument>\n",
                     true,
                     {{{"a", "1"}}}},
        DocumentCase{"NoClosingTagKeepsClosedPages", kHead + "<page>\n<a>1</a>\n</page>\n", true, {{{"a", "1"}}}},
        DocumentCase{"ClosingTagsWithNoPageOpenCloseNothing",
                     kHead + "</page>\n<page>\n<a>1</a>\n</page>\n</page>\n</page>\n</importDocument>\n",
                     true,
                     {{{"a", "1"}}}},
        DocumentCase{"ValuesAfterAClosedPageMakeANewOne",
                     kHead + "<page>\n<a>1</a>\n</page>\n<b>2</b>\n</page>\n</importDocument>\n",
                     true,
                     {{{"a", "1"}}, {{"b", "2"}}}},
        DocumentCase{"ReferencesStayAsWritten",
                     kHead + "<page>\n<LineC_Name>AT&amp;T &lt;1&gt;</LineC_Name>\n</page>\n</importDocument>\n",
                     true,
                     {{{"LineC_Name", "AT&amp;T &lt;1&gt;"}}}},
        DocumentCase{"ValuesAreNotTrimmed",
                     kHead + "<page>\n<City>  ANYTOWN </City>\n</page>\n</importDocument>\n",
                     true,
                     {{{"City", "  ANYTOWN "}}}},
        DocumentCase{"OpenValueRunsToTheLineEnd",
                     kHead + "<page>\n<City>ANYTOWN OH\n<Empty></Empty>\n<OnlyTag>\n</page>\n</importDocument>\n",
                     true,
                     {{{"City", "ANYTOWN OH"}, {"Empty", ""}}}},
        DocumentCase{"RepeatedNameKeepsTheFirstValue",
                     kHead + "<page>\n<a>first</a>\n<a>second</a>\n</page>\n</importDocument>\n",
                     true,
                     {{{"a", "first"}}}},
        DocumentCase{"TagWithAttributesIsAValue",
                     kHead + "<page>\n<pageNumber n=\"1\">5</pageNumber>\n<a>1</a>\n</page>\n</importDocument>\n",
                     true,
                     {{{"pageNumber n=\"1\"", "5"}, {"a", "1"}}}},
        DocumentCase{"RepeatedPageNumberMergesWithTheEarlierValueWinning",
                     kHead +
                         "<page>\n<pageNumber>3</pageNumber>\n<a>one</a>\n<b>two</b>\n</page>\n"
                         "<page>\n<pageNumber>3</pageNumber>\n<a>changed</a>\n<c>three</c>\n</page>\n"
                         "</importDocument>\n",
                     true,
                     {{{"pageNumber", "3"}, {"a", "one"}, {"b", "two"}, {"c", "three"}}}},
        DocumentCase{"DifferentPageNumbersStayApart",
                     kHead +
                         "<page>\n<pageNumber>1</pageNumber>\n<a>x</a>\n</page>\n"
                         "<page>\n<pageNumber> +2abc</pageNumber>\n<a>y</a>\n</page>\n</importDocument>\n",
                     true,
                     {{{"pageNumber", "1"}, {"a", "x"}}, {{"pageNumber", " +2abc"}, {"a", "y"}}}},
        DocumentCase{"FirstPageNumberedMinusOneIsNew",
                     kHead + "<page>\n<pageNumber>-1</pageNumber>\n<a>x</a>\n</page>\n</importDocument>\n",
                     true,
                     {{{"pageNumber", "-1"}, {"a", "x"}}}},
        DocumentCase{"HugePageNumbersDoNotOverflow",
                     kHead +
                         "<page>\n<pageNumber>99999999999999999999</pageNumber>\n<a>x</a>\n</page>\n"
                         "<page>\n<pageNumber>99999999999999999999</pageNumber>\n<b>y</b>\n</page>\n"
                         "</importDocument>\n",
                     true,
                     {{{"pageNumber", "99999999999999999999"}, {"a", "x"}, {"b", "y"}}}}),
    [](const ::testing::TestParamInfo<DocumentCase>& row) { return std::string(row.param.name); });

// One line and its split. For a refused line the last three fields are placeholders that the test
// doesn't look at.
struct LineCase {
    const char* name;
    const char* line;
    bool accepted;
    const char* valueName;
    const char* value;
    bool structural;
};

class ImportDocumentLines : public ::testing::TestWithParam<LineCase> {};

// ParseLine is called without a reader, as it works on one line alone and hands its results back
// through three references.
TEST_P(ImportDocumentLines, ParseLineSplitsNameAndValue)
{
    std::string name = "unset";
    std::string value = "unset";
    bool structural = false;
    ASSERT_EQ(ImportDocumentReader::ParseLine(GetParam().line, name, value, structural), GetParam().accepted);
    // A refused line promises nothing about the outputs, so they are checked only after an
    // accepted one.
    if (!GetParam().accepted)
        return;
    EXPECT_EQ(name, GetParam().valueName);
    EXPECT_EQ(value, GetParam().value);
    EXPECT_EQ(structural, GetParam().structural);
}

// A page tag is accepted without a value and marked structural, while another lone opening tag
// such as City is refused. PageNumber is structural and carries a value as well. The name lies
// between the first pair of brackets, with text before them ignored, and the value ends at the
// next opening bracket, so A, then a bracketed B, then C gives just A. The closing tag's name is
// never compared, which is why a cut value is still accepted.
INSTANTIATE_TEST_SUITE_P(
    Lines, ImportDocumentLines,
    ::testing::Values(LineCase{"Value", "<City>ANYTOWN</City>", true, "City", "ANYTOWN", false},
                      LineCase{"PageNumber", "<pageNumber>2</pageNumber>", true, "pageNumber", "2", true},
                      LineCase{"PageTag", "<page>", true, "page", "", true},
                      LineCase{"ClosingPageTag", "</page>", true, "/page", "", true},
                      LineCase{"FourCharacters", "<a>b", false, "", "", false},
                      LineCase{"NoClosingBracket", "<City ANYTOWN", false, "", "", false},
                      LineCase{"BracketsReversed", "x>City<y", false, "", "", false},
                      LineCase{"OnlyAnOpeningTag", "<City>", false, "", "", false},
                      LineCase{"TextBeforeTheTag", "  <City>X</City>", true, "City", "X", false},
                      LineCase{"ValueCutAtTheFirstBracket", "<City>A<B>C</City>", true, "City", "A", false}),
    [](const ::testing::TestParamInfo<LineCase>& row) { return std::string(row.param.name); });

// The header lines are checked before the old pages are dropped, so a reader that refuses a reply
// at that point still holds the pages of the reply before it. A caller has to go by Parse's result
// and not by the page count.
TEST(ImportDocumentReader, FailedHeaderKeepsThePagesOfTheLastParse)
{
    ImportDocumentReader reader;
    ASSERT_TRUE(reader.Parse(kHead + "<page>\n<a>1</a>\n</page>\n</importDocument>\n"));
    EXPECT_FALSE(reader.Parse("<?xml version=\"1.0\"?>\n<other>\n<page>\n</page>\n"));
    EXPECT_EQ(reader.GetPageCount(), 1u);
    // An index past the last page gives null instead of failing, so callers can test the pointer.
    EXPECT_EQ(reader.GetPage(1), nullptr);
}

TEST(ImportDocumentReader, AReplyHoldsNoMorePagesAndValuesThanAReturnsConversion)
{
    // One page of a hundred values closed two thousand times is one page,
    // not two thousand copies of it.
    std::string closings = kHead + "<page>\n";
    // Distinct names are needed, since a repeated name in a page keeps its first value and would
    // not add to the count.
    for (int i = 0; i < 100; ++i)
        closings += "<v" + std::to_string(i) + ">x</v" + std::to_string(i) + ">\n";
    // Only the first of these closes a page. The other 1999 find none open and must add nothing;
    // copying the page each time would make 200,000 values out of a short text.
    for (int i = 0; i < 2000; ++i)
        closings += "</page>\n";
    ImportDocumentReader reader;
    ASSERT_TRUE(reader.Parse(closings + "</importDocument>\n"));
    ASSERT_EQ(reader.GetPageCount(), 1u);
    EXPECT_EQ(reader.GetPage(0)->size(), 100u);

    struct Case {
        const char* name;
        std::size_t pages;
        std::size_t valuesEach;
        bool accepted;
    };
    // Each limit is tried at its last accepted size and one step beyond. The values at the limit
    // are spread over ten pages, so their sum and not one page's share reaches kMaxValues; the
    // case above the limit puts them all into a single page.
    const Case cases[] = {
        {"pages at the limit", ImportDocumentReader::kMaxPages, 1, true},
        {"one page over", ImportDocumentReader::kMaxPages + 1, 1, false},
        {"values at the limit", 10, ImportDocumentReader::kMaxValues / 10, true},
        {"one value over", 1, ImportDocumentReader::kMaxValues + 1, false},
    };
    for (const Case& c : cases) {
        std::string text = kHead;
        for (std::size_t page = 0; page < c.pages; ++page) {
            text += "<page>\n";
            // The pages carry no pageNumber, so none is merged into another and the number of
            // pages built is the number the reader has to count. The closing tag need not repeat
            // the name, because the value ends at the next opening bracket.
            for (std::size_t v = 0; v < c.valuesEach; ++v)
                text += "<v" + std::to_string(v) + ">1</v>\n";
            text += "</page>\n";
        }
        ImportDocumentReader bounded;
        EXPECT_EQ(bounded.Parse(text + "</importDocument>\n"), c.accepted) << c.name;
        // Going over a limit leaves this fresh reader empty. The pages that closed before the
        // limit was passed are not handed out as a shortened reply.
        EXPECT_EQ(bounded.GetPageCount(), c.accepted ? c.pages : 0u) << c.name;
    }
}

TEST(ImportDocumentReader, LoadReadsAFileAndRefusesMissingOrOversizedOnes)
{
    const std::string folder = TestSupport::MakeTempDir("reply").string() + "/";
    const std::string path = folder + "reply_out.xml";
    {
        // The block closes the stream before Load opens the same path, otherwise part of the text
        // could still sit in the stream's buffer. Binary mode keeps the line ends as written.
        std::ofstream file(path, std::ios::binary);
        file << kHead << "<page>\n<formName>1040</formName>\n</page>\n</importDocument>\n";
    }
    ImportDocumentReader reader;
    ASSERT_TRUE(reader.Load(path));
    // at() throws for a missing name, so a page read without its formName fails the test instead
    // of gaining an empty value.
    EXPECT_EQ(reader.GetPage(0)->at("formName"), "1040");
    EXPECT_FALSE(reader.Load(folder + "no such reply.xml"));

    const std::string large = folder + "large_out.xml";
    {
        std::ofstream file(large, std::ios::binary);
        // The filler alone is as long as the limit, so the header lines put the file 39 bytes
        // above it.
        file << kHead << std::string(ImportDocumentReader::kMaxDocumentBytes, 'x');
    }
    EXPECT_FALSE(reader.Load(large));
}

}  // namespace
