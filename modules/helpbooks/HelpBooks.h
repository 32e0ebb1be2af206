// Help books: one read-only keyed data file per book and return type,
// "<module prefix><BOOK>.DAT" in the program folder. A book holds its title
// ("TITLE"), its topic table ("TOPICS"), one entry per page ("FILE_" and the
// page name without its extension) and, in the guidance book, the labels of
// the guidance pages' drop-down ("COMBOTOPICS"). Standard library only.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Tax {
class ProductInfo;
}

namespace HelpBooks {

constexpr const char* kProgramHelp = "PROGRAM HELP";
constexpr const char* kTaxGuide = "TAX GUIDE";
constexpr const char* kFederalInstructions = "FEDERAL INSTRUCTIONS";
constexpr const char* kGuidance = "GUIDANCE";
constexpr const char* kLearnMore = "LEARN MORE";
constexpr const char* kDefaultTopic = "default";

constexpr const char* kTitleKey = "TITLE";
constexpr const char* kTopicsKey = "TOPICS";
constexpr const char* kComboTopicsKey = "COMBOTOPICS";

// An entry larger than this is refused rather than read into memory.
constexpr std::size_t kMaxEntrySize = 16u << 20;

// "<prefix><book>.DAT" as the program names it, before any matching.
std::string BookFileName(const std::string& prefix, const std::string& book);

// The one way from a book to its file: the file in `folder` (the program
// folder when empty) whose name equals BookFileName ignoring case, the exact
// spelling first. Empty when there is none, or when the name could leave the
// folder (a separator, "..", NUL or another control character).
std::string HelpBookFile(const std::string& prefix, const std::string& book, const std::string& folder = {});

// The key a page is stored under: "FILE_" and the page name without its
// folder and without everything from its last '.', upper-cased
// ("INDEX.HTM" -> "FILE_INDEX").
std::string PageKey(std::string_view page);

// One pair of a topic table or of the guidance labels: a topic name and its
// page reference ("page" or "page#anchor"), or a label and its page.
struct TopicPair {
    std::string name;
    std::string target;

    bool operator==(const TopicPair&) const = default;
};

// Pairs of NUL-ended texts up to the first empty name. The bytes given are
// the entry's stored size: a table without its end marker ends with them,
// and a name whose page reference is cut off is dropped.
std::vector<TopicPair> ParsePairs(std::string_view bytes);
// The stored form ParsePairs reads, end marker included. A name must not be
// empty and neither text may hold a NUL; such pairs are skipped.
std::string EncodePairs(const std::vector<TopicPair>& pairs);

// The page reference of the first pair whose name equals `topic` ignoring
// case ("default" for an empty topic); empty when none matches.
std::string FindTopic(const std::vector<TopicPair>& pairs, const std::string& topic);

// A whole entry of a book file (upper-cased key); nullopt when the file
// does not open as a keyed data file, the key is absent or the entry is
// larger than kMaxEntrySize. An entry of size 0 reads as an empty text.
std::optional<std::string> ReadEntry(const std::string& file, const std::string& key);
// The texts of a NUL-ended entry such as "TITLE", up to its first NUL.
std::optional<std::string> ReadText(const std::string& file, const std::string& key);

// The topic table and the guidance labels of a book file; empty when the
// entry is missing.
std::vector<TopicPair> ReadTopicTable(const std::string& file);
std::vector<TopicPair> ReadComboTopics(const std::string& file);

// The page keys of a book file ("FILE_..."), in ascending key order.
std::vector<std::string> PageKeys(const std::string& file);

// book + "/" + the page reference of `topic` in the book's topic table; the
// book as passed. Empty when the file, the table or the topic is missing.
std::string ResolveHelpTopic(const std::string& prefix, const std::string& book, const std::string& topic,
                             const std::string& folder = {});

// A page of a product data file, read by its address "folder/page" from
// "<prefix><folder>.DAT".
struct DatPage {
    std::string text;
    std::string title;  // the file's TITLE, empty when it has none
};
// nullopt when the address is not "folder/page" (one '/' with text on both
// sides; no '\', "..", or NUL), or the file or page is missing.
std::optional<DatPage> LoadDatPage(const std::string& prefix, const std::string& address,
                                   const std::string& folder = {});
// The same for the running product's module prefix.
std::optional<DatPage> LoadDatPage(const Tax::ProductInfo& product, const std::string& address);

}  // namespace HelpBooks
