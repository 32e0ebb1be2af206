#pragma once

#include <span>
#include <string>

// Names of a return type's module files and the table of state codes the
// host asks the installed-module information about.
namespace ModuleFiles {

// The 47 state codes in the host's fixed order (no NV, SD, WA or WY).
std::span<const char* const> StateCodeTable();

// folder + prefix + ("FED" for "FEDERAL", else the name) + "RULE.so".
std::string CalcLibraryPath(const std::string& folder, const std::string& prefix, const std::string& moduleName);
// folder + prefix + name + ".DAT".
std::string DataFilePath(const std::string& folder, const std::string& prefix, const std::string& moduleName);
// folder + prefix + "FEDPAGES.so".
std::string PrintLibraryPath(const std::string& folder, const std::string& prefix);

// Module file names compare without regard to case: the path itself when it
// exists, else the first file of its folder whose name matches ignoring
// case, else the path unchanged.
std::string ResolveNoCase(const std::string& path);

}  // namespace ModuleFiles
