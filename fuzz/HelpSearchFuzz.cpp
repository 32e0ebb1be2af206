// The help search over bytes from outside: the input as a help book on disk
// searched for a phrase in its topics and pages, and the input as the page
// text, topic table and typed text of the content scan and the index's
// type-ahead. Every result listed must lead back to an address.
#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "help/search/HelpBookReader.h"
#include "help/search/HelpSearch.h"

namespace {

void ExpectAddresses(const std::vector<std::string>& results, const HelpSearch::SearchScope& scope)
{
    for (const std::string& entry : results)
        if (entry.find('|') == std::string::npos ||
            HelpSearch::ResultAddress(HelpSearch::ShownText(entry), results, scope).empty())
            __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const HelpSearch::SearchScope scope{false, {}};

    // The first byte sets the phrase's length, the bytes after it the phrase.
    const std::size_t length = size > 0 ? 2 + data[0] % 7 : 0;
    const std::string phrase(bytes.substr(size > 0 ? 1 : 0, length));
    const std::string_view rest = bytes.substr(std::min(size, 1 + length));
    const HelpSearch::TopicTable topics = HelpBooks::ParsePairs(rest);
    std::vector<std::string> results;
    {
        HelpSearch::SearchBook book{"FEDERAL INSTRUCTIONS", "Federal Instructions - "};
        std::string upper = phrase;
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        HelpSearch::SearchTopics(book, topics, upper, results);
        HelpSearch::ContentScan scan(book, topics, upper, results);
        scan.Page("FILE_A", rest.substr(0, rest.size() / 2));
        scan.Page("FILE_B", rest.substr(rest.size() / 2));
    }
    ExpectAddresses(results, scope);
    const std::vector<std::string> names = HelpSearch::IndexNames(topics);
    if (const auto chosen = HelpSearch::TypeAhead(names, phrase); chosen && *chosen >= names.size())
        __builtin_trap();

    // The whole input as the federal instructions book.
    const std::string folder = FuzzSupport::PrivateFolder().string() + "/";
    FuzzSupport::WriteInput("1040_FEDERAL INSTRUCTIONS.DAT", data, size);
    HelpSearch::HelpBookReader reader("1040_", folder);
    reader.Title("FEDERAL INSTRUCTIONS");
    HelpSearch::SearchState state;
    state.phrase = "withholding";
    HelpSearch::RunSearch(reader, scope, HelpSearch::kFederalType, state);
    ExpectAddresses(state.results, scope);
    return 0;
}
