#pragma once

#include <ctime>
#include <functional>
#include <string>

#include "foundation/log/ComprehensiveLogger.h"

// The program's named logs as the application object starts and stops them.
//
// StartProgramLogs creates the Logs folder of the client data folder and
// registers the five standard logs with the comprehensive logger, all file
// only (routing mode 5) with FormatArgumentList:
//   activity log     ActivityLoggerKey    type 0  <log folder>Activity.log
//   e-file log       EFLoggerKey          type 0  <log folder>EF.log
//   client-data log  ClientDataLoggerKey  type 5  Logs/<start-up date> ClientData.log
//   master-data log  MasterDataLoggerKey  type 3  Logs/<date of write> MasterData.log
//   local-data log   LocalDataLoggerKey   type 4  Logs/<date of write> LocalData.log
// Dates are "%Y-%m-%d " (2016-12-31 ClientData.log).
//
// StopProgramLogs shuts the logger down (every accepted entry is written
// first), deletes the global DesktopLogger and drops the application log
// writer.

namespace Tax {

// Seconds since the epoch; the system clock when empty.
using ProgramLogClock = std::function<std::time_t()>;

// The folder of the activity and e-file logs, with a trailing '/': the
// setting MASTERFORM/PrepLogPath when set ('\' read as '/'), else the client
// data folder's Logs folder (created; beside the program when it cannot be
// created).
std::string GetPrepLogFolder();
std::string GetActivityLogPath();
std::string GetEFLogPath();

// The client data folder's Logs folder + the local date of `when` as
// "%Y-%m-%d " + baseName.
std::string GetDatedDataLogPath(const std::string& baseName, std::time_t when);

void StartProgramLogs(ComprehensiveLogger& logger = ComprehensiveLogger::Instance(), ProgramLogClock clock = {});
void StopProgramLogs(ComprehensiveLogger& logger = ComprehensiveLogger::Instance());

}  // namespace Tax
