/*
 * Builds INI text for one type in a single loop that fills the version and installed-module
 * sections side by side, then joins them. text is assigned only on success.
 */
#include "taxmodules/gen/ModuleInfoWriter.h"

#include <algorithm>
#include <set>

namespace TaxModulesGen {

bool ModuleInfoWriter::Build(const std::string& type, const std::vector<Engine::Catalog>& modules, std::string& text,
                             std::string& error, const std::string& edition)
{
    // An empty edition passes, since all_of is true for an empty range; no edition line is written
    // then.
    const bool letters = std::all_of(edition.begin(), edition.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    });
    if (!letters) {
        error = "the edition \"" + edition + "\" is not an edition code text";
        return false;
    }
    std::set<std::string> seen;
    std::string versions = "[VersionInfo]\r\n";
    if (!edition.empty())
        versions += type + "PREP_EDITION=" + edition + "\r\n";
    std::string installed = "[PrepModules]\r\n";
    for (const Engine::Catalog& module : modules) {
        if (!seen.insert(module.module).second) {
            error = "the module " + module.module + " is listed twice for " + type;
            return false;
        }
        // Splits at the first blank: "A B C" gives date "A" and version "B C"; without a blank the
        // whole string is the date.
        const std::size_t blank = module.version.find(' ');
        const std::string date = module.version.substr(0, blank);
        const std::string version = blank == std::string::npos ? std::string() : module.version.substr(blank + 1);
        // With type "1040", module "CA" writes CA1040PREP_VERSION, a federal one plain
        // 1040PREP_VERSION.
        const std::string part = module.isFederal ? std::string() : module.module;
        versions += part + type + "PREP_VERSION=" + version + "\r\n";
        versions += part + type + "PREP_DATE=" + date + "\r\n";
        if (!module.isFederal)
            installed += module.module + "=1\r\n";
    }
    text = versions + "\r\n" + installed;
    return true;
}

}  // namespace TaxModulesGen
