#pragma once

#include <map>
#include <string>
#include <vector>

namespace TaxModulesGen {

// Compiles readable interview scripts (".ivs") into the blocks of compiled
// question records that the module data files keep under the upper-cased
// script name. The grammar of both forms is the program readers' too
// (modules/formats/ScriptGrammar.h).
//
// What the compiler settles at build time, so that a compiled script shows
// what its text form shows: the "<GLOBAL>" sub-navigation and FAQ links are
// given to the questions that follow the block (the reader of compiled
// records applies no globals); condition lines beginning with "//" are left
// out. Compiled records may carry expert-help topics ("<EXPERTHELP>", a list),
// which the text form cannot.
class ScriptCompiler {
public:
    // One script's bytes to its block; false (error names the line) on a
    // question without name, a name used twice, a text too long for its
    // 16-bit length or a script without questions.
    static bool Compile(const std::string& source, std::vector<unsigned char>& block, std::string& error);

    // Every "<name>.ivs" of the folder whose module (characters 4 and 5 of
    // the name; "US" is "FEDERAL") is `module`, compiled under its upper-cased
    // name. `read` receives every file looked at (for the build's dependency
    // list). A missing folder compiles nothing.
    static bool CompileFolder(const std::string& folder, const std::string& module,
                              std::map<std::string, std::vector<unsigned char>>& blocks,
                              std::vector<std::string>& read, std::string& error);

    // The build's dependency file of a data file: the folder (a script added
    // or removed changes it) and every script read.
    static bool WriteDepfile(const std::string& depfile, const std::string& output, const std::string& folder,
                             const std::vector<std::string>& read, std::string& error);

    // The module a script name belongs to.
    static std::string ModuleOfScript(const std::string& scriptName);
};

}  // namespace TaxModulesGen
