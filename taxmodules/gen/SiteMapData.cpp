#include "taxmodules/gen/SiteMapData.h"

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "foundation/strings/StrHelpers.h"
#include "taxmodules/gen/OutputFile.h"

namespace TaxModulesGen {
namespace {

// The lines of a hand-written data file that carry records.
std::vector<std::string> Records(const std::string& source)
{
    std::vector<std::string> records;
    std::istringstream in(source);
    std::string line;
    while (std::getline(in, line)) {
        line = StrTrimmedRight(line);
        if (line.empty() || line.rfind("//", 0) == 0) continue;
        records.push_back(line);
    }
    return records;
}

void AppendRecord(std::vector<unsigned char>& block, const std::string& text)
{
    block.insert(block.end(), text.begin(), text.end());
    block.push_back(0);
}

bool ReadFile(const std::filesystem::path& file, std::vector<std::string>& read, std::vector<std::string>& records,
              std::string& error)
{
    std::error_code code;
    if (!std::filesystem::is_regular_file(file, code)) return true;
    read.push_back(file.string());
    std::string source;
    if (!OutputFile::Read(file.string(), source, error)) return false;
    records = Records(source);
    return true;
}

}  // namespace

bool SiteMapData::CompileFolder(const std::string& folder, const std::string& module,
                                std::map<std::string, std::vector<unsigned char>>& blocks,
                                std::vector<std::string>& read, std::string& error)
{
    const std::string name = AsciiUpper(module);
    const bool federal = name == "FEDERAL";
    std::vector<std::string> records;
    const std::filesystem::path base(folder);
    if (!ReadFile(base / (name + ".sitemap"), read, records, error)) return false;
    if (!records.empty()) {
        std::vector<unsigned char>& block = blocks[federal ? "SITEMAP" : name + "SITEMAP"];
        for (const std::string& record : records) {
            if (std::count(record.begin(), record.end(), '|') < 2) {
                error = name + ".sitemap: a record needs a caption, a level and a target: " + record;
                return false;
            }
            AppendRecord(block, record);
        }
        block.push_back(0);
    }
    if (!federal) return true;
    records.clear();
    if (!ReadFile(base / "FEDERAL.qna", read, records, error)) return false;
    if (records.empty()) return true;
    std::vector<unsigned char>& block = blocks["QNASEARCH"];
    for (const std::string& record : records) {
        const std::size_t bar = record.find('|');
        if (bar == std::string::npos) {
            error = "FEDERAL.qna: a line needs a term and a target: " + record;
            return false;
        }
        AppendRecord(block, record.substr(0, bar));
        AppendRecord(block, record.substr(bar + 1));
    }
    block.push_back(0);
    return true;
}

}  // namespace TaxModulesGen
