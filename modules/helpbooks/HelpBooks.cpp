/*
 * Finds help book files on disk and reads topic tables, pages and titles from them by key. A topic
 * is resolved in two steps: ResolveHelpTopic turns a book and topic into a "book/page" address,
 * and LoadDatPage turns such an address into the page's text. Both go through HelpBookFile for the
 * path and ReadEntry for the data. A book that is not found travels on as an empty path, which
 * ReadEntry answers with no value, so callers need no separate check.
 */
#include "modules/helpbooks/HelpBooks.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "foundation/misc/DesktopFiles.h"
#include "foundation/strings/StrHelpers.h"
#include "modules/product/ProductInfo.h"
#include "platform/core/Folders.h"
#include "store/keyedfile/StaticDataManager.h"

namespace HelpBooks {

namespace {

std::string FolderOrProgram(const std::string& folder)
{
    std::string out = folder.empty() ? platform::ProgramDirectory() : folder;
    // Callers append a file name directly, so the separator is added here if the folder lacks one.
    if (!out.empty() && out.back() != '/') out += '/';
    return out;
}

// Book names arrive from links of pages; a name that could name another
// folder is refused before any file is looked for.
bool IsBookFileName(std::string_view name)
{
    // Two dots are refused anywhere in the name, not just as a whole path part.
    return MiscDesktop::IsPlainFileName(name) && name.find("..") == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

}  // namespace

std::string BookFileName(const std::string& prefix, const std::string& book)
{
    return prefix + book + ".DAT";
}

std::string HelpBookFile(const std::string& prefix, const std::string& book, const std::string& folder)
{
    const std::string name = BookFileName(prefix, book);
    // The check covers the full name, so neither prefix nor book can bring in a path.
    if (!IsBookFileName(name)) return {};
    const std::string where = FolderOrProgram(folder);
    std::error_code error;
    // An exact match wins and saves the folder scan, which is there for file systems that tell
    // upper from lower case.
    if (std::filesystem::is_regular_file(where + name, error)) return where + name;
    // Several spellings of one name: the first in byte order, so the choice
    // does not depend on the order the folder lists them.
    std::string found;
    // The error_code forms do not throw for a missing or unreadable folder; the loop ends and
    // whatever was found so far is used.
    for (std::filesystem::directory_iterator it(where, error), end; !error && it != end; it.increment(error)) {
        const std::string candidate = it->path().filename().string();
        std::error_code kind;
        if (StrEqualNoCase(candidate, name) && (found.empty() || candidate < found) && it->is_regular_file(kind))
            found = candidate;
    }
    return found.empty() ? std::string() : where + found;
}

std::string PageKey(std::string_view page)
{
    // The path goes before the extension, so a dot in a folder name is not taken for one:
    // "a.b/intro.htm" becomes "FILE_INTRO".
    if (const std::size_t slash = page.find_last_of("/\\"); slash != std::string_view::npos)
        page.remove_prefix(slash + 1);
    if (const std::size_t dot = page.rfind('.'); dot != std::string_view::npos) page = page.substr(0, dot);
    return AsciiUpper("FILE_" + std::string(page));
}

// Reads name and target strings in turn, each ended by a NUL, until an empty name. "A", NUL,
// "p.htm", NUL, NUL gives one pair, A to p.htm. Complete pairs before a cut are kept.
std::vector<TopicPair> ParsePairs(std::string_view bytes)
{
    std::vector<TopicPair> pairs;
    std::size_t at = 0;
    while (at < bytes.size()) {
        const std::size_t nameEnd = bytes.find('\0', at);
        if (nameEnd == at) break;  // the end marker
        if (nameEnd == std::string_view::npos) break;
        const std::size_t targetEnd = bytes.find('\0', nameEnd + 1);
        // A page reference cut off by the stored size is not trusted.
        if (targetEnd == std::string_view::npos) break;
        pairs.push_back({std::string(bytes.substr(at, nameEnd - at)),
                         std::string(bytes.substr(nameEnd + 1, targetEnd - nameEnd - 1))});
        at = targetEnd + 1;
    }
    return pairs;
}

std::string EncodePairs(const std::vector<TopicPair>& pairs)
{
    std::string out;
    for (const TopicPair& pair : pairs) {
        // An empty name would read back as the end marker and hide the pairs after it, and an
        // embedded NUL would shift the strings that follow. Such pairs are left out; an empty
        // target is kept.
        if (pair.name.empty() || pair.name.find('\0') != std::string::npos ||
            pair.target.find('\0') != std::string::npos)
            continue;
        out += pair.name;
        out += '\0';
        out += pair.target;
        out += '\0';
    }
    out += '\0';
    return out;
}

std::string FindTopic(const std::vector<TopicPair>& pairs, const std::string& topic)
{
    // The reference keeps the temporary string alive until the function returns.
    const std::string& wanted = topic.empty() ? std::string(kDefaultTopic) : topic;
    // The first match wins when a name occurs twice. An unknown topic and one with an empty target
    // both give an empty result.
    for (const TopicPair& pair : pairs)
        if (StrEqualNoCase(pair.name, wanted)) return pair.target;
    return {};
}

std::optional<std::string> ReadEntry(const std::string& file, const std::string& key)
{
    if (file.empty()) return std::nullopt;
    Tax::StaticDataManager data;
    if (data.Open(file) != 1 || !data.KeyExists(key)) return std::nullopt;
    const std::int32_t size = data.GetDataSize(key);
    // The size is checked before the buffer is allocated, so a damaged entry cannot ask for more
    // than kMaxEntrySize.
    if (size < 0 || static_cast<std::size_t>(size) > kMaxEntrySize) return std::nullopt;
    // A record lying outside the file also answers size 0; reading tells.
    std::string text(static_cast<std::size_t>(size), '\0');
    // Gives GetData a real address to write to when the entry is empty.
    char none = 0;
    if (data.GetData(key, size > 0 ? text.data() : &none) != 1) return std::nullopt;
    return text;
}

std::optional<std::string> ReadText(const std::string& file, const std::string& key)
{
    std::optional<std::string> text = ReadEntry(file, key);
    // Cuts at the first NUL. Without one, find returns npos, the largest value, and the minimum
    // keeps the full size.
    if (text) text->resize(std::min(text->size(), text->find('\0')));
    return text;
}

std::vector<TopicPair> ReadTopicTable(const std::string& file)
{
    const std::optional<std::string> bytes = ReadEntry(file, kTopicsKey);
    return bytes ? ParsePairs(*bytes) : std::vector<TopicPair>();
}

std::vector<TopicPair> ReadComboTopics(const std::string& file)
{
    const std::optional<std::string> bytes = ReadEntry(file, kComboTopicsKey);
    return bytes ? ParsePairs(*bytes) : std::vector<TopicPair>();
}

std::vector<std::string> PageKeys(const std::string& file)
{
    std::vector<std::string> keys;
    Tax::StaticDataManager data;
    if (file.empty() || data.Open(file) != 1) return keys;
    // Both the starting point and the cursor: NextKey replaces it with the following key. The walk
    // stops at the first key without the prefix, so it relies on page keys being adjacent in key
    // order.
    Tax::xstring key = "FILE_";
    // FILE_ itself would be a page without a name; the walk starts after it.
    while (data.NextKey(key) && key.rfind("FILE_", 0) == 0)
        keys.push_back(key);
    return keys;
}

std::string ResolveHelpTopic(const std::string& prefix, const std::string& book, const std::string& topic,
                             const std::string& folder)
{
    const std::string page = FindTopic(ReadTopicTable(HelpBookFile(prefix, book, folder)), topic);
    // An unresolved topic gives an empty string, never a bare "book/" address.
    return page.empty() ? std::string() : book + "/" + page;
}

std::optional<DatPage> LoadDatPage(const std::string& prefix, const std::string& address, const std::string& folder)
{
    const std::size_t slash = address.find('/');
    // Exactly one slash is allowed, with text on both sides. "GUIDE/intro.htm" reads key
    // FILE_INTRO from the book GUIDE; "GUIDE/", "/intro.htm" and "a/b/c" are refused.
    if (slash == std::string::npos || slash == 0 || slash + 1 == address.size() ||
        address.find('/', slash + 1) != std::string::npos || address.find('\\') != std::string::npos ||
        address.find("..") != std::string::npos || address.find('\0') != std::string::npos)
        return std::nullopt;
    const std::string file = HelpBookFile(prefix, address.substr(0, slash), folder);
    std::optional<std::string> text = ReadEntry(file, PageKey(address.substr(slash + 1)));
    if (!text) return std::nullopt;
    // A page without a title is still returned, with an empty title. The page text is passed
    // whole, while the title ends at its first NUL.
    return DatPage{std::move(*text), ReadText(file, kTitleKey).value_or(std::string())};
}

std::optional<DatPage> LoadDatPage(const Tax::ProductInfo& product, const std::string& address)
{
    return LoadDatPage(product.getModulePrefix(), address);
}

}  // namespace HelpBooks
