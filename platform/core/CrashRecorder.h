// The program's own crash recorder: a fatal signal leaves a small text report
// in a private folder, which the next start offers to send to support.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace platform {

// What a report carries besides the signal and the stack: set at Install,
// formatted once then (a crash allocates nothing).
struct CrashFacts {
    std::string application;
    std::string version;
    std::string uploadAddress;
    // (path, description) of files to send along with the report.
    std::vector<std::pair<std::string, std::string>> files;
    // (name, value) pairs.
    std::vector<std::pair<std::string, std::string>> values;
};

// A report as read back at the next start.
struct CrashReport {
    std::string path;
    CrashFacts facts;
    int signal = 0;
    std::string signalName;
    std::string stack;
};

// Longest report read back; the rest of a longer file is ignored.
constexpr std::size_t kMaxCrashReportBytes = 1024 * 1024;

// "<data home>/Quorin 2016/Crash Reports/": under the user's home, never
// beside the program.
std::string CrashReportFolder();

// Makes the folder private (0700; a folder that is not the user's own or is
// a link is refused), formats the facts, sets an alternate signal stack for
// the calling thread and installs the handlers of SIGSEGV, SIGBUS, SIGFPE,
// SIGILL and SIGABRT. On a crash the handler writes a new file of its own
// (0600, never over an earlier report) with the facts, the signal and the
// stack, then lets the signal end the program as it would have. False with
// the reason in `error` when nothing was installed. A second Install
// replaces the first.
bool InstallCrashRecorder(const std::string& reportFolder, const CrashFacts& facts, std::string& error);
// Puts back the handlers and the signal stack that were there before.
void UninstallCrashRecorder();
bool IsCrashRecorderInstalled();

// The reports waiting in the folder, oldest first (by name).
std::vector<std::string> FindCrashReports(const std::string& reportFolder);
// The text of a report as the handler writes it (tests and the fuzz target
// read it back with ParseCrashReport).
std::string FormatCrashFacts(const CrashFacts& facts);
// Reads the report's text; false when it is not a crash report. Lines it
// does not know are skipped.
bool ParseCrashReport(const std::string& text, CrashReport& report);
// Reads at most kMaxCrashReportBytes of the file (no link followed).
bool ReadCrashReport(const std::string& path, CrashReport& report);

}  // namespace platform
