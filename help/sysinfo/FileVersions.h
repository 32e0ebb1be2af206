// The versions of the program's own files, written by the build: Linux
// files carry no version resource, so the build that makes them says.
#pragma once

#include <string>

namespace SysInfo {

// The version of the program file `name` (no folder), compared without
// regard to case; empty for a file the build did not make.
std::string ProgramFileVersion(const std::string& name);
// The web engine the program was built against ("Qt WebEngine 6.x.y").
std::string WebEngineVersion();

}  // namespace SysInfo
