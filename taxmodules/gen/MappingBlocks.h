#pragma once

#include <map>
#include <string>
#include <vector>

namespace TaxModulesGen {

// The text blocks of a federal module written by hand beside its interview
// scripts: every "<name>.block" file of the folder (name: letters, digits
// and "_", such as "AccountingImport_1065") is stored as it is written, under
// the upper-cased name. The program's readers take the lines apart.
class MappingBlocks {
public:
    static bool CompileFolder(const std::string& folder, const std::string& module,
                              std::map<std::string, std::vector<unsigned char>>& blocks,
                              std::vector<std::string>& read, std::string& error);
};

}  // namespace TaxModulesGen
