#pragma once

#include <filesystem>
#include <string>

namespace TestSupport {

// Private folder of this test process, created before the first test and
// removed after the last. Its name carries the process id
// ("quorin-test-<pid>-XXXXXX"), so a later test program can tell the folder
// of a killed one from a live one's.
const std::filesystem::path& ProcessTempRoot();

// Removes the folders under `base` that a test program killed before its
// end left behind: "quorin-test-<pid>-*" of this user whose process is gone.
// Answers how many went. Live programs' folders and anything else stay.
int RemoveStaleTestRoots(const std::filesystem::path& base);

// A fresh empty folder under ProcessTempRoot(), unique per call. One made
// while a case runs goes when that case ends (EndCaseFolders); one made
// outside a case (a suite's set-up, a static) lasts the whole program.
std::filesystem::path MakeTempDir(const char* hint = "t");

// Gives the test about to run a home of its own: HOME, the XDG folders and
// TMPDIR point at fresh empty folders under ProcessTempRoot(), so settings,
// client data, logs and temporary files of one test are never the next
// one's. The test main calls it before every test; answers the case folder.
std::filesystem::path StartCaseEnvironment(const std::string& name);

// Removes the folders MakeTempDir made while the case ran, all but the case's
// home (the web engine's profile, made once per program, may live there). A
// program run whole would otherwise keep a copy of the program folder per
// case until its end. The test main calls it after every test.
void EndCaseFolders();

// The time zone of every test process, so local dates and hours come out the
// same on every machine: US Eastern time with the daylight-saving rules in
// force since 2007, written as a POSIX rule so no zone database is needed.
inline constexpr const char* kTestTimeZone = "EST5EDT,M3.2.0,M11.1.0";

// Sets TZ to kTestTimeZone and has the C library read it again. The test main
// calls it before anything reads local time.
void PinTimeZone();

}  // namespace TestSupport
