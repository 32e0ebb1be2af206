// A crash report read back at start-up (the program's own file, but one a
// crash may have cut short), and the facts read from it written and read
// again.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/core/CrashRecorder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    platform::CrashReport report;
    if (!platform::ParseCrashReport(std::string(reinterpret_cast<const char*>(data), size), report)) return 0;
    platform::CrashReport again;
    if (!platform::ParseCrashReport(platform::FormatCrashFacts(report.facts), again) ||
        again.facts.files.size() > report.facts.files.size() ||
        again.facts.values.size() != report.facts.values.size())
        __builtin_trap();
    return 0;
}
