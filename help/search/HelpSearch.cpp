/*
 * Finds help pages by topic name and by page text, and builds the sorted name list and type-ahead
 * of the index. For a search, BooksFor turns the chosen help type into books, and RunSearch takes
 * them in turn: SearchTopics adds matching names, then ContentScan adds hits in the pages. Both
 * append to one vector of entries made of a label, a name, a bar and a page. ShownText and
 * ResultAddress take such entries apart again, so the label format ties these functions together.
 * The phrase is put in upper case once, and the matching helpers rely on that.
 */
#include "help/search/HelpSearch.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "foundation/misc/MiscTextStates.h"

namespace HelpSearch {

namespace {

// The cast matters: std::toupper is undefined for a negative char, which bytes above 127 can be.
char Upper(char c)
{
    return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

std::string UpperCopy(std::string_view text)
{
    std::string out(text);
    for (char& c : out) c = Upper(c);
    return out;
}

bool EqualNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return Upper(x) == Upper(y);
           });
}

// `upperWord` must be upper case already.
bool MatchesAt(std::string_view text, std::size_t at, std::string_view upperWord)
{
    // `at` must not exceed text.size(), or the unsigned subtraction wraps and the loop reads past
    // the end.
    if (text.size() - at < upperWord.size()) return false;
    for (std::size_t i = 0; i < upperWord.size(); ++i)
        if (Upper(text[at + i]) != upperWord[i]) return false;
    return true;
}

// Comparing the sum with the size, not a difference, makes the loop run zero times when the word
// is longer than the text.
bool ContainsNoCase(std::string_view text, std::string_view upperWord)
{
    if (upperWord.empty()) return true;
    for (std::size_t at = 0; at + upperWord.size() <= text.size(); ++at)
        if (MatchesAt(text, at, upperWord)) return true;
    return false;
}

bool IsDefault(std::string_view name)
{
    return EqualNoCase(name, "default");
}

bool StartsWith(std::string_view text, std::string_view prefix)
{
    // substr clips at the end of the text, so a text shorter than the prefix just compares
    // unequal.
    return text.substr(0, prefix.size()) == prefix;
}

// "\r\n" in a title or topic name would break the one-line list.
std::string OneLine(std::string text)
{
    for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at))
        text.replace(at, 2, " ");
    return text;
}

std::string StateLabel(const std::string& book)
{
    // The two characters before " INSTRUCTIONS" are the state's code.
    const std::size_t at = UpperCopy(book).find(" INSTRUCTIONS");
    // In "CA INSTRUCTIONS" the match is at 2, so the code is "CA" and the label "CA Instructions -
    // ". With no match, or fewer than two characters before it, the code stays empty.
    const std::string code = at != std::string::npos && at >= 2 ? book.substr(at - 2, 2) : std::string();
    return code + " Instructions - ";
}

std::string StateCode(const std::string& title)
{
    std::string code;
    Misc::StateNameToAbbreviation(code, title.c_str());
    return code;
}

}  // namespace

std::vector<std::string> ListOrder(std::vector<std::string> texts)
{
    // The stable sort keeps names that differ only in case in their given order, so the same
    // entries give the same rows each time.
    std::stable_sort(texts.begin(), texts.end(),
                     [](const std::string& a, const std::string& b) { return UpperCopy(a) < UpperCopy(b); });
    return texts;
}

std::vector<std::string> IndexNames(const TopicTable& topics)
{
    // A page named twice (a title, and a short name links use) is listed
    // once, under the name written for a reader: one with a blank.
    // So is a name that reads as another's but for case and blanks
    // ("attachment manager", "BusinessCSVImport"): the reader's spelling,
    // with a capital and a blank, stands for both.
    const auto readable = [](const std::string& name) { return name.find(' ') != std::string::npos; };
    const auto capital = [](const std::string& name) {
        return std::any_of(name.begin(), name.end(), [](unsigned char c) { return std::isupper(c) != 0; });
    };
    // "Business CSV Import" and "BusinessCSVImport" both fold to "businesscsvimport".
    const auto folded = [](const std::string& name) {
        std::string out;
        for (unsigned char c : name)
            if (c != ' ') out += static_cast<char>(std::tolower(c));
        return out;
    };
    // A blank outranks a capital; capitals decide only when both names have a blank or both lack
    // one. It never holds in both directions, so two names cannot remove each other from the list.
    const auto better = [&](const std::string& other, const std::string& name) {
        return (readable(other) && !readable(name)) ||
               (readable(other) == readable(name) && capital(other) && !capital(name));
    };
    std::vector<std::string> names;
    // Each topic is compared with all others, also with those already left out, so the outcome
    // does not depend on the table's order.
    for (const Topic& topic : topics) {
        if (IsDefault(topic.name)) continue;
        bool shadowed = false;
        for (const Topic& other : topics)
            if (&other != &topic && !IsDefault(other.name) &&
                ((other.target == topic.target && !readable(topic.name) && readable(other.name)) ||
                 (folded(other.name) == folded(topic.name) && better(other.name, topic.name))))
                shadowed = true;
        if (!shadowed) names.push_back(topic.name);
    }
    return ListOrder(std::move(names));
}

std::optional<std::size_t> TypeAhead(const std::vector<std::string>& names, std::string_view typed)
{
    const std::string upper = UpperCopy(typed);
    // Shortens the typed text from its end until a name fits. With "Deductions" and
    // "Depreciation", typing "depx" finds nothing at four characters, then "DEP" gives index 1.
    for (std::size_t length = upper.size(); length > 0; --length) {
        const std::string_view prefix(upper.data(), length);
        for (std::size_t i = 0; i < names.size(); ++i)
            if (MatchesAt(names[i], 0, prefix)) return i;
    }
    return std::nullopt;
}

std::string TargetOf(const TopicTable& topics, std::string_view name)
{
    for (const Topic& topic : topics)
        if (topic.name == name) return topic.target;
    return {};
}

std::string IndexAddress(const std::string& book, const std::string& choice)
{
    if (choice.find_first_of("/\\") != std::string::npos) return choice;
    return book + "/" + choice;
}

std::vector<std::string> HelpTypes(const SearchScope& scope)
{
    // BooksFor compares these same texts to pick the books, so a wording changed here must change
    // there too.
    std::vector<std::string> types{kAllHelpTypes, kFederalType};
    if (scope.hasGuidance) types.emplace_back(kGuidanceType);
    types.emplace_back(kProgramType);
    for (const StateBook& state : scope.states)
        if (state.active) types.push_back(state.title + " Instructions");
    return types;
}

std::vector<SearchBook> BooksFor(const std::string& helpType, const SearchScope& scope)
{
    const bool all = helpType == kAllHelpTypes;
    std::vector<SearchBook> books;
    if (all || helpType == kFederalType)
        books.push_back({"FEDERAL INSTRUCTIONS", std::string(kFederalType) + " - "});
    if (scope.hasGuidance && (all || helpType == kGuidanceType))
        books.push_back({"GUIDANCE", std::string(kGuidanceType) + " - "});
    if (all || helpType == kProgramType) books.push_back({"PROGRAM HELP", std::string(kProgramType) + " - "});
    for (const StateBook& state : scope.states) {
        // `active` is not consulted: it only governs what HelpTypes offers. For "California" with
        // the code "CA", the type "California Instructions" leads to the book "CA INSTRUCTIONS".
        if (!all && helpType != state.title + " Instructions") continue;
        const std::string code = StateCode(state.title);
        // Without a code no book name can be formed, so the state is left out rather than failing
        // the search.
        if (code.empty()) continue;
        const std::string book = code + " INSTRUCTIONS";
        books.push_back({book, StateLabel(book)});
    }
    return books;
}

void SearchTopics(const SearchBook& book, const TopicTable& topics, const std::string& upperPhrase,
                  std::vector<std::string>& results)
{
    for (const Topic& topic : topics) {
        if (IsDefault(topic.name) || !ContainsNoCase(topic.name, upperPhrase)) continue;
        // A topic "Printing" in the program help becomes "Program Help - Printing|PRINT.HTM" if
        // that page is its target.
        results.push_back(book.label + topic.name + "|" + topic.target);
    }
}

// The book, topic table and results are held by reference and must outlive the scan; the phrase
// must already be in upper case.
ContentScan::ContentScan(const SearchBook& book, const TopicTable& topics, std::string upperPhrase,
                         std::vector<std::string>& results)
    : book_(book), topics_(topics), phrase_(std::move(upperPhrase)), results_(results)
{
}

void ContentScan::Add(const std::string& name, const std::string& title, const std::string& pageRef)
{
    // Same-titled entries are counted by the page's title, whatever name the
    // entry shows.
    const std::string bar = book_.label + title + "|";
    const std::string numbered = book_.label + title + " (";
    // With "Program Help - Printing|A.HTM" present, a second page of that title is shown as
    // "Program Help - Printing (2)", and a third counts both and gets (3). The number matters
    // because ResultAddress finds an entry by its shown text.
    std::size_t n = 1;
    for (const std::string& entry : results_)
        if (StartsWith(entry, bar) || StartsWith(entry, numbered)) ++n;
    std::string shown = book_.label + OneLine(name);
    if (n > 1) shown += " (" + std::to_string(n) + ")";
    results_.push_back(shown + "|" + pageRef);
}

// Walks the page byte by byte, keeping the latest title and anchor seen so that a hit can be tied
// to them. The phrase is compared with the stored bytes, so one broken up by a tag or a line break
// is not found.
void ContentScan::Page(const std::string& key, std::string_view page)
{
    // The prefix test makes substr(5) below valid, and the test for an empty phrase does the same
    // for phrase_[0].
    if (!StartsWith(key, "FILE_") || phrase_.empty()) return;
    if (ContainsNoCase(page, "!FORMFIELD")) return;
    // The key "FILE_print" gives "PRINT.HTM", the form of a topic's target.
    const std::string pageName = UpperCopy(key.substr(5)) + ".HTM";
    std::string anchor;
    std::string title;
    const auto listed = [&](const std::string& pageRef) -> const Topic* {
        for (const Topic& topic : topics_)
            if (EqualNoCase(topic.target, pageRef)) return &topic;
        return nullptr;
    };
    // Searches whole entries, including those SearchTopics added, so a page already found by name
    // is not listed again. "PRINT.HTM" also counts as known once "PRINT.HTM#A" is listed.
    const auto known = [&](const std::string& pageRef) {
        return std::any_of(results_.begin(), results_.end(),
                           [&](const std::string& entry) { return entry.find(pageRef) != std::string::npos; });
    };
    const char first = phrase_[0];
    for (std::size_t at = 0; at < page.size(); ++at) {
        const char c = page[at];
        if (c == '<')
            textMode_ = false;
        else if (c == '>')
            textMode_ = true;
        if (c == '<' && MatchesAt(page, at, "<TITLE>")) {
            const std::size_t from = at + 7;
            // A title with no following tag runs to the end of the page. Only one character is
            // skipped afterwards, so the title's own text is scanned too, and a hit in it already
            // has the title to show.
            const std::size_t end = std::min(page.find('<', from), page.size());
            std::string part(page.substr(from, end - from));
            for (std::size_t nb = part.find("&nbsp;"); nb != std::string::npos; nb = part.find("&nbsp;", nb))
                part.replace(nb, 6, " ");
            title += part;
            continue;
        }
        if (c == '<' && MatchesAt(page, at, "<A NAME=")) {
            // The matched text is 8 characters long and the ninth is the opening quote. The limit
            // is needed because a page may end right there, and substr throws when its start lies
            // past the end.
            const std::size_t from = std::min(at + 9, page.size());
            const std::size_t end = std::min(page.find('"', from), page.size());
            // Replaces the previous anchor, so a hit belongs to the nearest one before it. The
            // name "sec1" on "PRINT.HTM" makes the reference "PRINT.HTM#sec1".
            anchor = "#" + std::string(page.substr(from, end - from));
            continue;
        }
        if (!textMode_ || Upper(c) != first || !MatchesAt(page, at, phrase_)) continue;
        const std::string pageRef = pageName + anchor;
        // A listed anchor keeps the scan going even if its entry exists, so later anchors on the
        // page get their turn. An anchor missing from the topic table falls through to the title
        // entry below.
        if (!anchor.empty()) {
            if (const Topic* topic = listed(pageRef)) {
                if (!known(pageRef)) Add(topic->name, title, pageRef);
                continue;
            }
        }
        // Without a title there is nothing to show, so the scan goes on in case one follows.
        if (title.empty()) continue;
        if (known(pageRef)) continue;
        Add(title, title, pageRef);
        // A hit needs textMode_ to be true, so after this return the book's next page starts in
        // text mode.
        return;
    }
}

SearchOutcome RunSearch(IBookReader& reader, const SearchScope& scope, const std::string& helpType,
                        SearchState& state)
{
    // Cleared before the phrase is tested, so a refused phrase also leaves no old results behind.
    state.results.clear();
    if (state.phrase.empty()) return SearchOutcome::Empty;
    if (state.phrase.size() == 1) return SearchOutcome::SingleCharacter;
    const std::string phrase = UpperCopy(state.phrase);
    for (const SearchBook& book : BooksFor(helpType, scope)) {
        const std::optional<TopicTable> topics = reader.Topics(book.book);
        if (!topics) return SearchOutcome::Failed;
        // Names come before pages, so that the scan sees their entries and does not repeat them.
        SearchTopics(book, *topics, phrase, state.results);
        if (state.topicsOnly) continue;
        // A new scan for each book starts outside text mode, while the results vector runs on
        // through all books.
        ContentScan scan(book, *topics, phrase, state.results);
        const bool read = reader.VisitPages(
            book.book, [&scan](const std::string& key, std::string_view page) { scan.Page(key, page); });
        if (!read) {
            state.results.clear();
            return SearchOutcome::Failed;
        }
    }
    if (!state.results.empty()) return SearchOutcome::Found;
    return state.topicsOnly ? SearchOutcome::NotInTopics : SearchOutcome::NotInContent;
}

std::string OutcomeMessage(SearchOutcome outcome)
{
    switch (outcome) {
    case SearchOutcome::SingleCharacter: return kSingleCharacter;
    case SearchOutcome::NotInTopics: return kNotInTopics;
    case SearchOutcome::NotInContent: return kNotInContent;
    case SearchOutcome::Found:
    case SearchOutcome::Empty:
    case SearchOutcome::Failed: break;
    }
    return {};
}

std::string ShownText(const std::string& entry)
{
    // An entry without a bar comes back whole, since find then returns npos.
    return entry.substr(0, entry.find('|'));
}

std::string ResultAddress(const std::string& shown, const std::vector<std::string>& results,
                          const SearchScope& scope)
{
    // The bar ends the comparison, so "Printing" does not pick the entry "Printing (2)".
    const auto entry = std::find_if(results.begin(), results.end(),
                                    [&](const std::string& e) { return StartsWith(e, shown + "|"); });
    if (entry == results.end()) return {};
    const std::string page = entry->substr(entry->find('|') + 1);
    // "CA Instructions - Wages" gives the type "CA Instructions". State types match none of the
    // cases below and serve as the book name as they are, as in "CA Instructions/WAGES.HTM".
    const std::string type = shown.substr(0, shown.find(" - "));
    std::string book = type;
    if (type == kFederalType)
        book = "FEDERAL INSTRUCTIONS";
    else if (type == kGuidanceType && scope.hasGuidance)
        book = "GUIDANCE";
    else if (type == kProgramType)
        book = "PROGRAM HELP";
    return book + "/" + page;
}

}  // namespace HelpSearch
