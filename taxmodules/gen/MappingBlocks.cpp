/*
 * Gathers a federal module's blocks into the caller's map: list the folder, sort, check each name,
 * read, store. The first failure sets error and stops, and blocks stored before it stay in the
 * map.
 */
#include "taxmodules/gen/MappingBlocks.h"

#include <algorithm>
#include <filesystem>

#include "foundation/strings/StrHelpers.h"
#include "taxmodules/gen/OutputFile.h"

namespace TaxModulesGen {

bool MappingBlocks::CompileFolder(const std::string& folder, const std::string& module,
                                  std::map<std::string, std::vector<unsigned char>>& blocks,
                                  std::vector<std::string>& read, std::string& error)
{
    if (AsciiUpper(module) != "FEDERAL") return true;
    std::error_code code;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder, code)) {
        if (entry.is_regular_file(code) && entry.path().extension() == ".block") files.push_back(entry.path());
    }
    // Directory order is unspecified; sorting fixes the order of read and which bad file is
    // reported first.
    std::sort(files.begin(), files.end());
    for (const std::filesystem::path& file : files) {
        const std::string name = file.stem().string();
        if (name.empty() || !std::all_of(name.begin(), name.end(), [](char c) {
                return AsciiIsLetterOrDigit(c) || c == '_';
            })) {
            error = file.filename().string() + ": a block's name holds only letters, digits and \"_\"";
            return false;
        }
        std::string text;
        read.push_back(file.string());
        if (!OutputFile::Read(file.string(), text, error)) return false;
        // Keys ignore case: a_1.block and A_1.block both become A_1, and emplace refuses the
        // second, as it does a key the map already held.
        if (!blocks.emplace(AsciiUpper(name), std::vector<unsigned char>(text.begin(), text.end())).second) {
            error = file.filename().string() + ": the key " + AsciiUpper(name) + " is already taken";
            return false;
        }
    }
    return true;
}

}  // namespace TaxModulesGen
