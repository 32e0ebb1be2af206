// The versions of the program's own files: Linux files carry no version
// resource, so the program says which files are its own and gives them its
// version, the one the build wrote.
#pragma once

#include <string>

namespace SysInfo {

// The version of the program file `name` (no folder), compared without
// regard to case; empty for a file that is not the program's own.
std::string ProgramFileVersion(const std::string& name);
// The web engine the program was built against ("Qt WebEngine 6.x.y").
std::string WebEngineVersion();

}  // namespace SysInfo
