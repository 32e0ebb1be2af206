#pragma once

#include <filesystem>

namespace TestSupport {

// Private folder of this test process, created before the first test and
// removed after the last; HOME and the XDG folders point inside it.
const std::filesystem::path& ProcessTempRoot();

// A fresh empty folder under ProcessTempRoot(), unique per call.
std::filesystem::path MakeTempDir(const char* hint = "t");

// The time zone of every test process, so local dates and hours come out the
// same on every machine: US Eastern time with the daylight-saving rules in
// force since 2007, written as a POSIX rule so no zone database is needed.
inline constexpr const char* kTestTimeZone = "EST5EDT,M3.2.0,M11.1.0";

// Sets TZ to kTestTimeZone and has the C library read it again. The test main
// calls it before anything reads local time.
void PinTimeZone();

}  // namespace TestSupport
