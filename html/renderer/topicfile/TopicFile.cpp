/*
 * Packs help pages and their optional topic and label lists into a keyed map and returns it as
 * bytes in module layout. Write gathers the input files into a Book, hands it to Build and stores
 * the result, so the output is not written unless the whole book was accepted. Build adds the
 * pages before it checks the lists, since every listed target must name a page it has stored. The
 * first failure ends the work and is reported as false or an empty vector, with the reason in
 * `error`.
 */
#include "html/renderer/topicfile/TopicFile.h"

#include <set>

#include "store/keyedfile/DynamicDataMap.h"
#include "taxmodules/gen/DatWriter.h"
#include "taxmodules/gen/OutputFile.h"

namespace Render::TopicFile {

namespace {

bool SetEntry(Tax::DynamicDataMap& map, const std::string& key, const std::string& bytes, std::string& error)
{
    if (map.SetData(key, bytes.data(), bytes.size()) == 1) return true;
    error = "the entry " + key + " is too large";
    return false;
}

// Every pair's page, the anchor aside, must be a page of the book.
bool PagesExist(const std::vector<HelpBooks::TopicPair>& pairs, const std::set<std::string>& keys,
                const char* what, std::string& error)
{
    for (const HelpBooks::TopicPair& pair : pairs) {
        // Without a '#', find returns npos and substr keeps the whole target; "guide.htm#setup" is
        // looked up as guide.htm.
        const std::string page = pair.target.substr(0, pair.target.find('#'));
        // Both sides go through PageKey, so a target matches in the form the pages are stored
        // under.
        if (!keys.contains(PageKey(page))) {
            error = std::string(what) + " \"" + pair.name + "\" names the missing page " + page;
            return false;
        }
    }
    return true;
}

bool ReadManifest(const std::string& file, std::vector<HelpBooks::TopicPair>& pairs, std::string& error)
{
    // No file name means no list, which is not an error.
    if (file.empty()) return true;
    std::string text;
    if (!TaxModulesGen::OutputFile::Read(file, text, error)) return false;
    if (ParseManifest(text, pairs, error)) return true;
    // The parser knows only the line number, so the file's name is put in front here.
    error = file + ": " + error;
    return false;
}

}  // namespace

// Appends to `pairs`, which lets several manifests build one list. Pairs read before a faulty line
// stay in it.
bool ParseManifest(const std::string& text, std::vector<HelpBooks::TopicPair>& pairs, std::string& error)
{
    std::size_t start = 0;
    // Blank and comment lines are counted too, so the number in a message matches the file.
    for (int line = 1; start < text.size(); ++line) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string row = text.substr(start, end - start);
        start = end + 1;
        if (!row.empty() && row.back() == '\r') row.pop_back();
        if (row.empty() || row.front() == '#') continue;
        const std::size_t tab = row.find('\t');
        // A tab in first or last place would mean an empty name or page.
        if (tab == std::string::npos || tab == 0 || tab + 1 == row.size()) {
            error = "line " + std::to_string(line) + " is not a name, a tab and a page";
            return false;
        }
        // Only the first tab separates; any later one becomes part of the page.
        pairs.push_back({row.substr(0, tab), row.substr(tab + 1)});
    }
    return true;
}

std::vector<unsigned char> Build(const Book& book, std::string& error)
{
    Tax::DynamicDataMap map;
    // The stored title counts its NUL.
    if (!SetEntry(map, HelpBooks::kTitleKey, std::string(book.title.c_str(), book.title.size() + 1), error))
        return {};
    std::set<std::string> keys;
    for (const auto& [name, text] : book.pages) {
        const std::string key = PageKey(name);
        // Different names can lead to the same key, and one key can hold only one page.
        if (!keys.insert(key).second) {
            error = "two pages are stored as " + key;
            return {};
        }
        if (!SetEntry(map, key, text, error)) return {};
    }
    if (!PagesExist(book.topics, keys, "the topic", error) ||
        !PagesExist(book.comboTopics, keys, "the label", error))
        return {};
    // An empty list gets no entry at all, and the same goes for the labels below.
    if (!book.topics.empty() && !SetEntry(map, HelpBooks::kTopicsKey, HelpBooks::EncodePairs(book.topics), error))
        return {};
    if (!book.comboTopics.empty() &&
        !SetEntry(map, HelpBooks::kComboTopicsKey, HelpBooks::EncodePairs(book.comboTopics), error))
        return {};
    // The size is asked for only now, when all entries are in the map.
    std::vector<unsigned char> layout(map.GetBufferSize());
    if (layout.empty() || map.WriteMap(layout.data()) != 1) {
        error = "the pages do not fit a topic file";
        return {};
    }
    return TaxModulesGen::DatWriter::ToModuleLayout(layout);
}

std::vector<unsigned char> Build(const std::string& title,
                                 const std::vector<std::pair<std::string, std::string>>& pages, std::string& error)
{
    return Build(Book{title, pages, {}, {}}, error);
}

bool Write(const std::string& path, const std::string& title, const std::vector<std::string>& pageFiles,
           std::string& error, const std::vector<std::string>& topicsFiles, const std::string& comboTopicsFile)
{
    Book book{title, {}, {}, {}};
    for (const std::string& file : pageFiles) {
        std::string text;
        if (!TaxModulesGen::OutputFile::Read(file, text, error)) return false;
        // A page is named by the path it was read from; Build turns that into its key.
        book.pages.emplace_back(file, std::move(text));
    }
    for (const std::string& file : topicsFiles)
        if (!ReadManifest(file, book.topics, error)) return false;
    if (!ReadManifest(comboTopicsFile, book.comboTopics, error)) return false;
    const std::vector<unsigned char> bytes = Build(book, error);
    if (bytes.empty()) return false;
    return TaxModulesGen::OutputFile::Write(
        path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), error);
}

}  // namespace Render::TopicFile
