#include "foundation/log/ProgramLogs.h"

#include <algorithm>

#include "foundation/constants/GlobalConstants.h"
#include "foundation/log/ErrorLogFile.h"
#include "foundation/log/ILogger.h"
#include "foundation/log/LogTime.h"
#include "foundation/misc/Misc.h"
#include "foundation/services/AppServices.h"

namespace Tax {

namespace {

constexpr int ActivityLoggerType = 0;
constexpr int EFLoggerType = 0;
constexpr int ClientDataLoggerType = 5;
constexpr int MasterDataLoggerType = 3;
constexpr int LocalDataLoggerType = 4;

std::string WithTrailingSeparator(std::string folder)
{
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}

// The client data folder's Logs folder, created when missing; when that
// fails the folder moves beside the program. The client data folder itself
// is made first: on a fresh install it does not exist yet, and the dated data
// logs, which always name the client data folder, would otherwise be lost.
std::string CreateLogsFolder()
{
    std::string clientData;
    Misc::GetClientDataPath(clientData);
    Misc::CreateDirectoryWithMessage(clientData, "Client Data", false, false);
    std::string folder = ErrorLogFile::GetLogDir();
    Misc::CreateDirectoryWithMessage(folder, "Logs", false, true);
    return WithTrailingSeparator(folder);
}

}  // namespace

std::string GetPrepLogFolder()
{
    std::string setting = AppServices().GetProfileString("MASTERFORM", "PrepLogPath");
    if (!setting.empty()) {
        // Settings brought over from Windows spell folders with '\'.
        std::replace(setting.begin(), setting.end(), '\\', '/');
        return WithTrailingSeparator(setting);
    }
    return CreateLogsFolder();
}

std::string GetActivityLogPath()
{
    return GetPrepLogFolder() + "Activity.log";
}

std::string GetEFLogPath()
{
    return GetPrepLogFolder() + "EF.log";
}

std::string GetDatedDataLogPath(const std::string& baseName, std::time_t when)
{
    return ErrorLogFile::GetLogDir() + FormatLogTime(when, "%Y-%m-%d ") + baseName;
}

void StartProgramLogs(ComprehensiveLogger& logger, ProgramLogClock clock)
{
    if (!clock)
        clock = [] { return std::time(nullptr); };

    CreateLogsFolder();
    // Stopped by an earlier run of the program in this process.
    logger.Restart();

    const int route = ComprehensiveLogger::RouteFileOnly;
    // A later start in the same process (on other settings) writes where
    // this start's folders say, not where the first start's did.
    const auto start = [&logger, route](int type, const std::string& key, const std::string& fileName) {
        if (logger.RegisterLogger(type, route, key, fileName, FormatArgumentList) < 0)
            logger.SetFileName(key, fileName);
    };
    start(ActivityLoggerType, ActivityLoggerKey, GetActivityLogPath());
    start(EFLoggerType, EFLoggerKey, GetEFLogPath());

    const std::time_t startup = clock();
    start(ClientDataLoggerType, ClientDataLoggerKey, GetDatedDataLogPath("ClientData.log", startup));

    // The master and local data logs follow the date of each write.
    struct DatedLog {
        const std::string& key;
        int type;
        const char* baseName;
    };
    for (const DatedLog& log : {DatedLog{MasterDataLoggerKey, MasterDataLoggerType, "MasterData.log"},
                                DatedLog{LocalDataLoggerKey, LocalDataLoggerType, "LocalData.log"}}) {
        start(log.type, log.key, GetDatedDataLogPath(log.baseName, startup));
        std::string baseName = log.baseName;
        logger.SetFileNameProvider(
            log.key, [clock, baseName] { return GetDatedDataLogPath(baseName, clock()); }, true);
    }
}

void StopProgramLogs(ComprehensiveLogger& logger)
{
    logger.Shutdown();
    // Cleared before it is deleted so no new report reaches the dying object.
    ILogger<int>* desktopLogger = GetDesktopLogger();
    SetDesktopLogger(nullptr);
    delete desktopLogger;
    SetApplicationLogWriter(nullptr);
}

}  // namespace Tax
