/*
 * Serves the search with titles, topic tables and pages from keyed book files. Each call resolves
 * the book's name to a file and reads it anew, so no call depends on an earlier one.
 */
#include "help/search/HelpBookReader.h"

#include "store/keyedfile/StaticDataManager.h"

namespace HelpSearch {

HelpBookReader::HelpBookReader(std::string prefix, std::string folder)
    : prefix_(std::move(prefix)), folder_(std::move(folder))
{
}

std::string HelpBookReader::Title(const std::string& book)
{
    return HelpBooks::ReadText(HelpBooks::HelpBookFile(prefix_, book, folder_), HelpBooks::kTitleKey)
        .value_or(std::string());
}

std::optional<TopicTable> HelpBookReader::Topics(const std::string& book)
{
    const std::optional<std::string> bytes =
        HelpBooks::ReadEntry(HelpBooks::HelpBookFile(prefix_, book, folder_), HelpBooks::kTopicsKey);
    // An empty entry counts as no topic table, which RunSearch reports as Failed.
    if (!bytes || bytes->empty()) return std::nullopt;
    return HelpBooks::ParsePairs(*bytes);
}

bool HelpBookReader::VisitPages(const std::string& book,
                                const std::function<void(const std::string& key, std::string_view page)>& visit)
{
    const std::string file = HelpBooks::HelpBookFile(prefix_, book, folder_);
    Tax::StaticDataManager data;
    if (file.empty() || data.Open(file) != 1) return false;
    // One buffer serves all pages, so the view handed to `visit` is good only until that call
    // returns.
    std::string page;
    Tax::xstring key = "FILE_";
    // "FILE_" itself would be a page without a name; the walk starts after it.
    while (data.NextKey(key) && key.rfind("FILE_", 0) == 0) {
        const std::int32_t size = data.GetDataSize(key);
        // Tested before the resize, so a zero, negative or oversized length ends the walk. Earlier
        // pages have been visited by then, which is why RunSearch empties its results on false.
        if (size <= 0 || static_cast<std::size_t>(size) > HelpBooks::kMaxEntrySize) return false;
        page.resize(static_cast<std::size_t>(size));
        if (data.GetData(key, page.data()) != 1) return false;
        visit(key, page);
    }
    return true;
}

}  // namespace HelpSearch
