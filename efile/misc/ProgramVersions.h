// The versions of the program and of its federal module, for the submission
// record and the system information. A version holds the major number in
// its high 16 bits and the minor in its low 16 bits; 0 is no version.
#pragma once

#include <cstdint>
#include <string>

class CTaxModuleManager;

namespace Misc {

struct ModuleVersions {
    std::uint32_t program = 0;
    std::uint32_t federalCalc = 0;
    std::uint32_t federalPrint = 0;
    std::uint32_t efile = 0;     // always 0: e-filing is part of the program
    std::uint32_t reserved = 0;  // always 0
};

// The program's version from the build's version table (the project's
// version when it was configured).
std::uint32_t ProgramVersion();

// A module's version text ("12/21/2016 1.6": a date, then major.minor) as a
// version; 0 when the second word is not two numbers below 65536.
std::uint32_t ParseModuleVersion(const std::string& text);

// The program's version and the federal module's: its calculation library's
// and, when it has one loaded, its print library's (both built with the
// module's one version). Nothing changes without a host.
void GetModuleVersions(ModuleVersions& out, CTaxModuleManager* host);

// "major.minor" as the system information prints a version.
std::string FormatVersion(std::uint32_t version);

}  // namespace Misc
