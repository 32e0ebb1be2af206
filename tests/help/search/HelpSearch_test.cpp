/*
 * Checks the index of help topics and the search through help books, without any files on disk.
 * The helpers for names, addresses and matches are called directly, while RunSearch gets a reader,
 * a scope and a SearchState that carries the phrase in and the results out. MemoryBooks plays the
 * reader and can make a book missing or its pages unreadable. The RunSearch tests use one state
 * for several runs, so each step starts with what the step before left in it.
 */
#include "help/search/HelpSearch.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using namespace HelpSearch;

// Books in memory: a topic table and pages by key (a std::map walks its keys
// in ascending order, as the keyed file does).
class MemoryBooks : public IBookReader {
public:
    // The tests fill this by position, as {topics, pages} or {topics, pages, true}, so the order
    // of the fields matters.
    struct Book {
        TopicTable topics;
        std::map<std::string, std::string> pages;
        bool brokenPages = false;
    };
    std::map<std::string, Book> books;
    // The names asked for through Topics, in order; the last one shows how far a search came.
    std::vector<std::string> opened;

    // The labels expected in the results come from BooksFor, which gets no reader, so an empty
    // title does no harm.
    std::string Title(const std::string&) override { return {}; }
    std::optional<TopicTable> Topics(const std::string& book) override
    {
        // Recorded before the lookup, so that a book the reader does not have leaves its name here
        // too.
        opened.push_back(book);
        const auto it = books.find(book);
        // No value means the book cannot be read. That differs from an empty table: "NY
        // INSTRUCTIONS" below has no topics and its pages are still searched.
        if (it == books.end()) return std::nullopt;
        return it->second.topics;
    }
    bool VisitPages(const std::string& book,
                    const std::function<void(const std::string&, std::string_view)>& visit) override
    {
        const auto it = books.find(book);
        // A broken book fails before the first page is visited. A book without pages is no
        // failure: it visits nothing and returns true.
        if (it == books.end() || it->second.brokenPages) return false;
        for (const auto& [key, page] : it->second.pages) visit(key, page);
        return true;
    }
};

// The label goes in front of a topic or page title in the results, as in "Federal Instructions -
// Wages|W.HTM".
const SearchBook kFederal{"FEDERAL INSTRUCTIONS", "Federal Instructions - "};

// Runs one ContentScan over the pages in key order. The pages must share the scan, because the
// numbers of equal titles and a tag left open carry over from one page to the next. Callers give
// the phrase in capitals although the pages have it in small letters.
std::vector<std::string> Scan(const TopicTable& topics, const std::map<std::string, std::string>& pages,
                              const std::string& phrase)
{
    std::vector<std::string> results;
    ContentScan scan(kFederal, topics, phrase, results);
    for (const auto& [key, page] : pages) scan.Page(key, page);
    return results;
}

// The expected numbers are positions in the sorted list: Alimony 0, Wages 1, withholding 2.
TEST(HelpIndex, TypeAheadTakesTheLongestPrefixThatExists)
{
    const std::vector<std::string> names =
        IndexNames({{"Wages", "W.HTM"}, {"default", "I.HTM"}, {"withholding", "H.HTM"}, {"Alimony", "A.HTM"}});
    // An ASSERT, since the positions below mean nothing if the list itself is wrong.
    ASSERT_EQ(names, (std::vector<std::string>{"Alimony", "Wages", "withholding"}));
    struct Case {
        const char* typed;
        // No value when not even the first typed character begins a name.
        std::optional<std::size_t> selected;
    };
    const Case cases[] = {
        {"wag", 1},        // no regard to case
        {"wagzz", 1},      // "wag" is the longest prefix that exists
        {"wi", 2},
        {"w", 1},          // the first in list order
        {"x", std::nullopt},
        {"xw", std::nullopt},  // only prefixes from the first character count
        {"", std::nullopt},
        {"def", std::nullopt},  // "default" is never listed
    };
    // "wagzz" behaves as if cut from the end: "wagzz" and "wagz" begin no name, "wag" begins
    // Wages, so 1 is selected. For "xw" the cut ends at "x", and the "w" is not tried alone.
    for (const Case& c : cases) EXPECT_EQ(TypeAhead(names, c.typed), c.selected) << c.typed;
}

// A page under a title and a short name for links is listed once, by its
// title; a short name alone, or two titles of one page, stay.
TEST(HelpIndex, APageNamedTwiceIsListedByItsTitle)
{
    // Eight entries become six. "accuracy" and "ContactUs" go because accuracy.htm and
    // ContactUs.htm have a title as well; "CSVImport" and "license" are the one name of their page
    // and stay.
    const std::vector<std::string> names =
        IndexNames({{"accuracy", "accuracy.htm"},           {"Accuracy Guarantee", "accuracy.htm"},
                    {"ContactUs", "ContactUs.htm"},          {"Contact Us", "ContactUs.htm"},
                    {"CSVImport", "CSVImport.htm"},          {"Print Center", "printcenter.htm"},
                    {"Print Options", "printcenter.htm"},    {"license", "license.htm"}});
    // The order has no regard to case: "license" stands before "Print Center", where a plain byte
    // order would put it last.
    EXPECT_EQ(names, (std::vector<std::string>{"Accuracy Guarantee", "Contact Us", "CSVImport", "license",
                                               "Print Center", "Print Options"}));
}

// Two pages whose names differ only in case and blanks are listed once,
// under the name written for a reader (the program's index showed
// "attachment manager" beside "Attachment Manager").
TEST(HelpIndex, ANameSpelledTwiceIsListedAsTheReaderReadsIt)
{
    // The pages of each pair differ here, so it is the spelling that joins them. Seven entries
    // become four: the name with capitals wins over the one without, and the name with blanks over
    // the one run together.
    const std::vector<std::string> names = IndexNames({{"Attachment Manager", "dialogs.htm#attachment-manager"},
                                                       {"attachment manager", "attachmentmanager.htm"},
                                                       {"Business CSV Import", "dialogs.htm#business-csv-import"},
                                                       {"BusinessCSVImport", "BusinessCSVImport.htm"},
                                                       {"CSVImport", "CSVImport.htm"},
                                                       {"Passwords", "dialogs.htm#passwords"},
                                                       {"passwords", "passwords.htm"}});
    EXPECT_EQ(names, (std::vector<std::string>{"Attachment Manager", "Business CSV Import", "CSVImport", "Passwords"}));
}

TEST(HelpIndex, ChoiceTakesTheFirstExactNameAndFormsItsAddress)
{
    // The order of the table matters: "Wages" is there twice and the first one counts, while
    // "wages" is a name of its own.
    const TopicTable topics{{"Wages", "W2.HTM#box1"}, {"wages", "OTHER.HTM"}, {"Wages", "LATER.HTM"}};
    EXPECT_EQ(TargetOf(topics, "Wages"), "W2.HTM#box1");
    EXPECT_EQ(TargetOf(topics, "wages"), "OTHER.HTM");
    // A name that is not in the table gives an empty address.
    EXPECT_EQ(TargetOf(topics, "Tips"), "");
    // An address that already starts with the book's folder stays as it is, with either kind of
    // slash. Otherwise the folder and a "/" go in front.
    EXPECT_EQ(IndexAddress("GUIDANCE", "GUIDANCE/INDEX.HTM"), "GUIDANCE/INDEX.HTM");
    EXPECT_EQ(IndexAddress("GUIDANCE", "GUIDANCE\\INDEX.HTM"), "GUIDANCE\\INDEX.HTM");
    EXPECT_EQ(IndexAddress("GUIDANCE", "INDEX.HTM"), "GUIDANCE/INDEX.HTM");
}

TEST(HelpSearch, HelpTypesListActiveStatesButAllTypesSearchEveryState)
{
    // The first value turns the guidance on, and each state comes with its active mark. New York
    // is not active, so it is no type to choose, yet its book is among those of "All help types".
    const SearchScope scope{true, {{"California", true}, {"New York", false}}};
    EXPECT_EQ(HelpTypes(scope), (std::vector<std::string>{"All help types", "Federal Instructions",
                                                           "Brightpath Guidance", "Program Help",
                                                           "California Instructions"}));
    // Joins book and label with "=", so that one comparison checks both and their order.
    const auto books = [&](const std::string& type, const SearchScope& s) {
        std::vector<std::string> out;
        for (const SearchBook& book : BooksFor(type, s)) out.push_back(book.book + "=" + book.label);
        return out;
    };
    // The type carries the state's full name, but its book and label carry the abbreviation:
    // "California Instructions" leads to "CA INSTRUCTIONS".
    EXPECT_EQ(books("All help types", scope),
              (std::vector<std::string>{"FEDERAL INSTRUCTIONS=Federal Instructions - ",
                                        "GUIDANCE=Brightpath Guidance - ", "PROGRAM HELP=Program Help - ",
                                        "CA INSTRUCTIONS=CA Instructions - ", "NY INSTRUCTIONS=NY Instructions - "}));
    EXPECT_EQ(books("California Instructions", scope),
              (std::vector<std::string>{"CA INSTRUCTIONS=CA Instructions - "}));
    EXPECT_EQ(books("Program Help", scope), (std::vector<std::string>{"PROGRAM HELP=Program Help - "}));
    // Without guidance neither the type nor the book exists.
    const SearchScope plain{false, {}};
    EXPECT_EQ(HelpTypes(plain), (std::vector<std::string>{"All help types", "Federal Instructions", "Program Help"}));
    EXPECT_TRUE(BooksFor("Brightpath Guidance", plain).empty());
}

TEST(HelpSearch, TopicsSearchMatchesNamesWithoutCaseAndHidesDefault)
{
    std::vector<std::string> results;
    // The DEFAULT entry stays out although its address WITH.HTM holds the phrase.
    SearchTopics(kFederal, {{"Wages and Withholding", "W.HTM"}, {"DEFAULT", "WITH.HTM"}, {"Tips", "T.HTM"},
                            {"withholding", "H.HTM#a"}},
                 "WITH", results);
    // A result is the label, the topic name, "|" and the address, in the order of the table.
    EXPECT_EQ(results, (std::vector<std::string>{"Federal Instructions - Wages and Withholding|W.HTM",
                                                 "Federal Instructions - withholding|H.HTM#a"}));
}

// A page's address comes from its key: "FILE_W2" gives W2.HTM.
TEST(HelpSearch, ContentScanFindsTextOutsideTagsOncePerPageTitle)
{
    struct Case {
        const char* name;
        std::map<std::string, std::string> pages;
        std::vector<std::string> results;
    };
    // In the last case "<b" is still open when FILE_A ends, so the text of FILE_B counts as part
    // of that tag up to the next ">", the one that ends "<title>". Its "withholding" stands before
    // that and is no hit.
    const Case cases[] = {
        {"hit in text gives the title",
         {{"FILE_W2", "<html><title>Form&nbsp;W-2</title><body>Federal withholding here, withholding again</body>"}},
         {"Federal Instructions - Form W-2|W2.HTM"}},
        {"hit only inside a tag is no hit",
         {{"FILE_W2", "<title>W-2</title><a href=\"withholding.htm\">box</a>"}},
         {}},
        {"form pages are skipped",
         {{"FILE_W2", "<title>W-2</title><!FormField>withholding"}},
         {}},
        {"a hit without a title or listed anchor adds nothing",
         {{"FILE_W2", "<body>withholding</body>"}},
         {}},
        {"same titles are numbered",
         {{"FILE_A", "<title>Wages</title>withholding"}, {"FILE_B", "<title>Wages</title>withholding"},
          {"FILE_C", "<title>Wages</title>withholding"}},
         {"Federal Instructions - Wages|A.HTM", "Federal Instructions - Wages (2)|B.HTM",
          "Federal Instructions - Wages (3)|C.HTM"}},
        {"keys other than pages are not scanned",
         {{"TITLE", "<title>Book</title>withholding"}, {"TOPICS", ">withholding"}},
         {}},
        {"a page never closing its tag hides the next page's opening text",
         {{"FILE_A", "<title>A</title><b"}, {"FILE_B", "withholding<title>B</title>"}},
         {}},
    };
    // With an empty topic table no anchor is listed, so a hit can be named by its page title
    // alone.
    for (const Case& c : cases) EXPECT_EQ(Scan({}, c.pages, "WITHHOLDING"), c.results) << c.name;
}

TEST(HelpSearch, ListedAnchorsGiveTheirTopicsAndTheScanGoesOn)
{
    // The table and the page write file and anchor in different case and still match:
    // "w2.htm#BOX1" belongs to key "FILE_w2" and anchor "box1". The line break inside the second
    // name becomes one blank in the result.
    const TopicTable topics{{"Box 1 wages", "w2.htm#BOX1"}, {"Box 2\r\nwithholding", "W2.HTM#box2"}};
    const std::string page =
        "<title>W-2</title>"
        "<a name=\"box1\"></a>withholding in box 1, withholding again"
        "<a name=\"box2\"></a>withholding in box 2"
        "<a name=\"box9\"></a>withholding in box 9";
    // The address takes the file name in capitals and the anchor as the page writes it. Box 1 has
    // two hits and is listed once.
    EXPECT_EQ(Scan(topics, {{"FILE_w2", page}}, "WITHHOLDING"),
              (std::vector<std::string>{"Federal Instructions - Box 1 wages|W2.HTM#box1",
                                        "Federal Instructions - Box 2 withholding|W2.HTM#box2",
                                        // box9 is not listed: the title names the hit, and ends the page
                                        "Federal Instructions - W-2|W2.HTM#box9"}));
}

TEST(HelpSearch, SearchRunsBooksInOrderAndAnswersEveryOutcome)
{
    MemoryBooks reader;
    // Topic and page both lead to "Federal Instructions - Wages|W.HTM", which must appear once.
    reader.books["FEDERAL INSTRUCTIONS"] = {{{"Wages", "W.HTM"}}, {{"FILE_W", "<title>Wages</title>wages paid"}}};
    reader.books["PROGRAM HELP"] = {{{"Entering wages", "E.HTM"}}, {}};
    reader.books["NY INSTRUCTIONS"] = {{}, {{"FILE_IT201", "<title>IT-201</title>Wages"}}};
    // New York is not active, but its book must still be searched under all types.
    const SearchScope scope{false, {{"New York", false}}};

    SearchState state;
    state.phrase = "wa";  // two characters are searched
    EXPECT_EQ(RunSearch(reader, scope, kAllHelpTypes, state), SearchOutcome::Found);
    EXPECT_EQ(state.results, (std::vector<std::string>{
                                 // the page's own hit is already listed by its topic
                                 "Federal Instructions - Wages|W.HTM",
                                 "Program Help - Entering wages|E.HTM", "NY Instructions - IT-201|IT201.HTM"}));
    // The address of a state's page has the folder as the label spells it, "NY Instructions"; the
    // other two books give their folder in capitals.
    EXPECT_EQ(ResultAddress("NY Instructions - IT-201", state.results, scope), "NY Instructions/IT201.HTM");
    EXPECT_EQ(ResultAddress("Federal Instructions - Wages", state.results, scope),
              "FEDERAL INSTRUCTIONS/W.HTM");
    EXPECT_EQ(ResultAddress("Program Help - Entering wages", state.results, scope), "PROGRAM HELP/E.HTM");
    // A line that is not among the results has no address.
    EXPECT_EQ(ResultAddress("Program Help - Nothing", state.results, scope), "");

    state.topicsOnly = true;
    // The results of the run before are replaced, not added to: three lines become one.
    EXPECT_EQ(RunSearch(reader, scope, kProgramType, state), SearchOutcome::Found);
    EXPECT_EQ(state.results, (std::vector<std::string>{"Program Help - Entering wages|E.HTM"}));

    state.phrase = "w";
    EXPECT_EQ(RunSearch(reader, scope, kAllHelpTypes, state), SearchOutcome::SingleCharacter);
    // A phrase that is too short also clears the results of the run before.
    EXPECT_TRUE(state.results.empty());
    EXPECT_EQ(OutcomeMessage(SearchOutcome::SingleCharacter), kSingleCharacter);

    state.phrase = "tips";
    // Without a hit the outcome depends on topicsOnly, so that the message can say where the
    // search looked.
    EXPECT_EQ(RunSearch(reader, scope, kAllHelpTypes, state), SearchOutcome::NotInTopics);
    state.topicsOnly = false;
    EXPECT_EQ(RunSearch(reader, scope, kAllHelpTypes, state), SearchOutcome::NotInContent);
    EXPECT_EQ(OutcomeMessage(SearchOutcome::NotInTopics), kNotInTopics);

    state.phrase.clear();
    EXPECT_EQ(RunSearch(reader, scope, kAllHelpTypes, state), SearchOutcome::Empty);
    // An empty phrase is an outcome of its own and has no message.
    EXPECT_EQ(OutcomeMessage(SearchOutcome::Empty), "");
}

TEST(HelpSearch, UnreadableBooksFailAndAFailedScanEmptiesTheResults)
{
    MemoryBooks reader;
    // The third value sets brokenPages: the topics can be read, the pages cannot.
    reader.books["FEDERAL INSTRUCTIONS"] = {{{"Wages", "W.HTM"}}, {}, true};
    const SearchScope scope{false, {}};
    SearchState state;
    state.phrase = "wages";
    EXPECT_EQ(RunSearch(reader, scope, kFederalType, state), SearchOutcome::Failed);
    EXPECT_TRUE(state.results.empty());  // the topic hit went with the failed scan
    // A missing book fails at once; the books before it keep their results.
    reader.books["FEDERAL INSTRUCTIONS"].brokenPages = false;
    // The federal book now succeeds with its one topic, then "PROGRAM HELP" is not in the reader
    // and ends the run.
    EXPECT_EQ(RunSearch(reader, scope, kAllHelpTypes, state), SearchOutcome::Failed);
    EXPECT_EQ(state.results, (std::vector<std::string>{"Federal Instructions - Wages|W.HTM"}));
    EXPECT_EQ(reader.opened.back(), "PROGRAM HELP");
}

}  // namespace
