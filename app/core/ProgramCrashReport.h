// The crash recorder of the running program: installed around the message
// loop with the run's facts, and the report a crash left offered for sending
// to support at the next start, as its first question.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/core/CrashRecorder.h"

namespace ProgramCrashReport {

inline constexpr const char* kQuestion =
    "Quorin closed unexpectedly the last time it ran. A report of the problem was saved. Send it to support?";
inline constexpr const char* kInstallErrorCaption = "crInstall error";
// Each attached file: its last bytes (a log's end is what led to the crash).
inline constexpr std::size_t kMaxFileBytes = 4u * 1024u * 1024u;
// The whole upload; files past it are left out.
inline constexpr std::size_t kMaxUploadBytes = 16u * 1024u * 1024u;

// "Quorin", the federal module's version, the problem-report service's
// address, the six module information files of the program folder, the
// day's three data logs and the computer's name.
platform::CrashFacts FactsOfThisRun();

// Asks about the reports waiting in `folder` (nothing when there are none):
// Yes sends each to the problem-report service, No drops them. A report is
// removed once answered, except one whose sending failed, which is kept for
// the next start (the user is told). Nothing is sent without the Yes. The
// question and the messages carry `title`.
void OfferWaitingReports(const std::string& folder, const std::string& title);

// Sends one report with the files it names that exist; empty on success,
// else the reason.
std::string SendReport(const platform::CrashReport& report);

}  // namespace ProgramCrashReport
