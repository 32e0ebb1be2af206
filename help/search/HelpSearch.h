// Finding a help page: the index's type-ahead over one book's topics and the
// search over the topic names, and optionally the page text, of several
// books. Standard library only; the dialogs show what these functions fill.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "modules/helpbooks/HelpBooks.h"

namespace HelpSearch {

// One pair of a book's topic table: a topic name and its page reference
// ("PAGE.HTM" or "PAGE.HTM#anchor").
using Topic = HelpBooks::TopicPair;
using TopicTable = std::vector<Topic>;

// User-facing texts, compared by name in the tests.
inline constexpr const char* kSingleCharacter = "Single character searches are not allowed.";
inline constexpr const char* kNotInTopics =
    "The phrase you searched for does not occur in the topics list.  You may want to select \"Search all "
    "content\" and try again.";
inline constexpr const char* kNotInContent = "The phrase you searched for does not occur in the help content.";

inline constexpr const char* kAllHelpTypes = "All help types";
inline constexpr const char* kFederalType = "Federal Instructions";
inline constexpr const char* kGuidanceType = "Brightpath Guidance";
inline constexpr const char* kProgramType = "Program Help";

// The search dialog's state, kept by the caller between openings so the next
// one shows the last search.
struct SearchState {
    bool topicsOnly = false;
    std::string phrase;
    int helpType = 0;
    // Each entry: the shown text, '|', the page (with its anchor).
    std::vector<std::string> results;
    int widest = 0;  // pixels
    int selected = -1;
};

// ---- Index ----

// The order of a sorted list box: without regard to case, then as given.
std::vector<std::string> ListOrder(std::vector<std::string> texts);

// The names the index lists: every topic but "default" (any case), but a
// short name of a page that also has a title with a blank, and but a name
// another one spells the same for a reader (with a blank or a capital where
// it has none, case and blanks aside), in the list's order (without regard
// to case, then as stored).
std::vector<std::string> IndexNames(const TopicTable& topics);

// Type-ahead: the first of `names` (in list order) that begins, without
// regard to case, with the longest prefix of `typed` that any name begins
// with; nullopt when not even the first character matches.
std::optional<std::size_t> TypeAhead(const std::vector<std::string>& names, std::string_view typed);

// The target of the first topic named exactly `name`; empty when none.
std::string TargetOf(const TopicTable& topics, std::string_view name);

// The address an index choice opens: the choice itself when it names its
// book (holds '/' or '\'), else book + "/" + choice.
std::string IndexAddress(const std::string& book, const std::string& choice);

// ---- Search ----

// A state module of the return, by its title ("California").
struct StateBook {
    std::string title;
    bool active = false;
};

// What the search can reach in this return.
struct SearchScope {
    bool hasGuidance = false;
    std::vector<StateBook> states;
};

// The help-type list: all, federal, guidance (with guidance), program, then
// "<title> Instructions" for each active state module.
std::vector<std::string> HelpTypes(const SearchScope& scope);

// One book to search: its name ("CA INSTRUCTIONS") and the label its
// results begin with ("CA Instructions - ").
struct SearchBook {
    std::string book;
    std::string label;
};

// The books the chosen help type covers, in search order. "All help types"
// also covers state modules that are not active in the return.
std::vector<SearchBook> BooksFor(const std::string& helpType, const SearchScope& scope);

// Reads help books for the search. One real reader (over the keyed data
// files) and fakes in tests.
class IBookReader {
public:
    virtual ~IBookReader() = default;
    // The book's title; empty when it has none or does not open.
    virtual std::string Title(const std::string& book) = 0;
    // The book's topic table; nullopt when the book does not open or has no
    // topic table.
    virtual std::optional<TopicTable> Topics(const std::string& book) = 0;
    // Hands each page (its key "FILE_...", its stored bytes) to `visit` in
    // ascending key order. False when the book does not open or a page
    // cannot be read.
    virtual bool VisitPages(const std::string& book,
                            const std::function<void(const std::string& key, std::string_view page)>& visit) = 0;
};

// Appends to `results` (shown text '|' target) every topic but "default"
// whose name contains `upperPhrase` without regard to case.
void SearchTopics(const SearchBook& book, const TopicTable& topics, const std::string& upperPhrase,
                  std::vector<std::string>& results);

// Scans the pages' text outside tags for `upperPhrase`. A hit after an anchor
// the topic table lists gives an entry named after that topic (and the scan
// of the page goes on); any other hit gives one entry named after the page's
// title and ends the page. Pages holding "!FORMFIELD" are skipped. Same-named
// entries are numbered "name (2)". `textMode` carries from page to page of
// one book, as the scan is one pass over the book's pages.
class ContentScan {
public:
    ContentScan(const SearchBook& book, const TopicTable& topics, std::string upperPhrase,
                std::vector<std::string>& results);
    void Page(const std::string& key, std::string_view page);

private:
    void Add(const std::string& name, const std::string& title, const std::string& pageRef);

    const SearchBook& book_;
    const TopicTable& topics_;
    std::string phrase_;
    std::vector<std::string>& results_;
    bool textMode_ = false;
};

enum class SearchOutcome {
    Found,
    Empty,           // the phrase was empty: nothing done
    SingleCharacter, // kSingleCharacter
    NotInTopics,     // kNotInTopics
    NotInContent,    // kNotInContent
    Failed,          // a book could not be read: the dialog ends
};

// The whole search of the dialog's Search command: fills state.results
// afresh (state.widest is the caller's). On a failed content scan the
// results are emptied.
SearchOutcome RunSearch(IBookReader& reader, const SearchScope& scope, const std::string& helpType,
                        SearchState& state);

// The message an outcome shows; empty when none.
std::string OutcomeMessage(SearchOutcome outcome);

// The shown part of a result entry (before its first '|').
std::string ShownText(const std::string& entry);

// The address a chosen result opens: BOOK "/" page, the book found from the
// shown text's help type. Empty when no entry has that text.
std::string ResultAddress(const std::string& shown, const std::vector<std::string>& results,
                          const SearchScope& scope);

}  // namespace HelpSearch
