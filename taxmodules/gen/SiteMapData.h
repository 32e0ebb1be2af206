#pragma once

#include <map>
#include <string>
#include <vector>

namespace TaxModulesGen {

// The site map and the Q&A search terms of a module, written by hand beside
// its interview scripts: "<MODULE>.sitemap" (one record a line,
// "caption|level|targets|answer field|selector field") and, for the federal
// module, "FEDERAL.qna" (a search term and its "SCRIPT_QUESTION" target a
// line, separated by "|"). Blank lines and lines beginning with "//" are
// skipped. Stored as NUL-terminated records ended by an empty one: the
// federal site map under "SITEMAP", a state's under "<MODULE>Sitemap", the
// search terms under "QNASEARCH".
class SiteMapData {
public:
    static bool CompileFolder(const std::string& folder, const std::string& module,
                              std::map<std::string, std::vector<unsigned char>>& blocks,
                              std::vector<std::string>& read, std::string& error);
};

}  // namespace TaxModulesGen
