/*
 * Packs version texts into 32-bit numbers, gathers those of the program and its federal module,
 * and prints such numbers back as text.
 */
#include "efile/misc/ProgramVersions.h"

#include "foundation/strings/StrHelpers.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"

namespace Misc {

namespace {

// A decimal number below 65536 with nothing else; -1 otherwise.
long Part(const std::string& text)
{
    // Five digits at most keep stol within a long; "70000" passes this line and is turned down by
    // the 0xFFFF test.
    if (text.empty() || text.size() > 5 || !StrAllDigits(text)) return -1;
    const long value = std::stol(text);
    return value <= 0xFFFF ? value : -1;
}

}  // namespace

std::uint32_t ParseModuleVersion(const std::string& text)
{
    // Only what follows the first blank counts: "12/21/2016 1.6" leaves "1.6", which packs to
    // 0x00010006.
    const std::size_t blank = text.find(' ');
    const std::string number = blank == std::string::npos ? std::string() : StrTrimmed(text.substr(blank + 1));
    const std::size_t dot = number.find('.');
    if (dot == std::string::npos) return 0;
    const long major = Part(number.substr(0, dot));
    const long minor = Part(number.substr(dot + 1));
    if (major < 0 || minor < 0) return 0;
    return (static_cast<std::uint32_t>(major) << 16) | static_cast<std::uint32_t>(minor);
}

void GetModuleVersions(ModuleVersions& out, CTaxModuleManager* host)
{
    if (host == nullptr) return;
    // Clearing first means that a missing federal module or library leaves 0, not a number from an
    // earlier call.
    out = ModuleVersions{};
    out.program = ProgramVersion();
    const CTaxModule* federal = host->GetFederalModule();
    if (federal == nullptr) return;
    const std::uint32_t version = ParseModuleVersion(federal->GetVersion().c_str());
    if (federal->GetLibraryHandle() != nullptr) out.federalCalc = version;
    if (federal->GetPrintLibraryHandle() != nullptr) out.federalPrint = version;
}

std::string FormatVersion(std::uint32_t version)
{
    return std::to_string(version >> 16) + "." + std::to_string(version & 0xFFFF);
}

}  // namespace Misc
