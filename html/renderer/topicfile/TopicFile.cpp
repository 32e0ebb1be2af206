#include "html/renderer/topicfile/TopicFile.h"

#include <set>

#include "store/keyedfile/DynamicDataMap.h"
#include "store/keyedfile/KeyedLayout.h"
#include "taxmodules/gen/DatWriter.h"
#include "taxmodules/gen/OutputFile.h"

namespace Render::TopicFile {

std::string PageKey(const std::string& fileName)
{
    std::string name = fileName.substr(fileName.find_last_of("/\\") + 1);
    if (const std::size_t dot = name.rfind('.'); dot != std::string::npos) name.resize(dot);
    return Tax::KeyedLayout::UpperKey("FILE_" + name);
}

std::vector<unsigned char> Build(const std::string& title,
                                 const std::vector<std::pair<std::string, std::string>>& pages, std::string& error)
{
    Tax::DynamicDataMap map;
    map.SetData("TITLE", title.data(), title.size());
    std::set<std::string> keys;
    for (const auto& [name, text] : pages) {
        const std::string key = PageKey(name);
        if (!keys.insert(key).second) {
            error = "two pages are stored as " + key;
            return {};
        }
        if (map.SetData(key, text.data(), text.size()) != 1) {
            error = "the page " + name + " is too large";
            return {};
        }
    }
    std::vector<unsigned char> layout(map.GetBufferSize());
    if (layout.empty() || map.WriteMap(layout.data()) != 1) {
        error = "the pages do not fit a topic file";
        return {};
    }
    return TaxModulesGen::DatWriter::ToModuleLayout(layout);
}

bool Write(const std::string& path, const std::string& title, const std::vector<std::string>& pageFiles,
           std::string& error)
{
    std::vector<std::pair<std::string, std::string>> pages;
    for (const std::string& file : pageFiles) {
        std::string text;
        if (!TaxModulesGen::OutputFile::Read(file, text, error)) return false;
        pages.emplace_back(file, std::move(text));
    }
    const std::vector<unsigned char> bytes = Build(title, pages, error);
    if (bytes.empty()) return false;
    return TaxModulesGen::OutputFile::Write(
        path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), error);
}

}  // namespace Render::TopicFile
