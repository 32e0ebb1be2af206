#include "help/sysinfo/FileVersions.h"

#include "efile/misc/ProgramVersions.h"
#include "foundation/strings/StrHelpers.h"

namespace SysInfo {

namespace {

// The program and the engine library it loads, built with it.
constexpr const char* kProgramFiles[] = {"quorin", "libquorin_webengine.so"};

}  // namespace

std::string ProgramFileVersion(const std::string& name)
{
    for (const char* file : kProgramFiles)
        if (StrEqualNoCase(file, name)) return Misc::FormatVersion(Misc::ProgramVersion());
    return {};
}

std::string WebEngineVersion()
{
    return "Qt WebEngine " QUORIN_WEBENGINE_VERSION;
}

}  // namespace SysInfo
