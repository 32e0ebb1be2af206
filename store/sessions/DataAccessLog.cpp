#include "store/sessions/DataAccessLog.h"

#include <atomic>
#include <cstdio>

#include "foundation/constants/GlobalConstants.h"
#include "foundation/crypto/CipherKeys.h"
#include "foundation/crypto/TextCipher.h"
#include "foundation/log/ComprehensiveLogger.h"
#include "foundation/log/ErrorLogFile.h"
#include "foundation/log/ILogger.h"
#include "foundation/log/LogTime.h"
#include "foundation/misc/Misc.h"
#include "platform/core/FileOps.h"

namespace Tax {

namespace {

std::atomic<ComprehensiveLogger*> targetLogger{nullptr};

constexpr std::int64_t kSecondsPerDay = 86400;
constexpr std::int64_t kPurgeAgeDays = 8;

}  // namespace

ComprehensiveLogger* DataAccessLog::SetLogger(ComprehensiveLogger* logger)
{
    return targetLogger.exchange(logger);
}

xstring DataAccessLog::ChannelKey(std::int32_t channel)
{
    switch (channel) {
    case DataLogChannel::MasterData:
        return MasterDataLoggerKey;
    case DataLogChannel::LocalData:
        return LocalDataLoggerKey;
    case DataLogChannel::ClientData:
        return ClientDataLoggerKey;
    default:
        return {};
    }
}

xstring DataAccessLog::FormatLine(const DataAccessInfo& info, const xstring& reason, std::time_t when)
{
    std::string identity;
    Misc::GetUserIdentity(identity);

    // The caller name is kept out of the plain log; support deciphers it.
    xstring caller;
    if (!EncryptTextUpper(CipherKeys::KeyA(), info.callerName, caller))
        caller.Empty();

    xstring line = FormatLogTime(when, "%Y-%m-%d %H:%M:%S");
    line += '\t';
    line += identity;
    line += '\t';
    line += caller;
    line += '\t';
    if (const char* mode = DataAccessInfo::ModeText(info.accessMode)) {
        line += mode;
        line += '\t';
    }
    line += reason;
    line += '\n';
    return line;
}

void DataAccessLog::Write(const DataAccessInfo& info, const xstring& reason)
{
    const xstring key = ChannelKey(info.logChannel);
    if (key.IsEmpty()) return;

    const xstring line = FormatLine(info, reason, std::time(nullptr));
    ComprehensiveLogger* logger = targetLogger.load();
    (logger ? *logger : ComprehensiveLogger::Instance()).AddEntry(key.c_str(), line.c_str(), false);
}

void DataAccessLog::PurgeOldLogs()
{
    PurgeOldLogs(static_cast<std::int64_t>(std::time(nullptr)));
}

void DataAccessLog::PurgeOldLogs(std::int64_t nowSecondsSince1970)
{
    const std::string folder = ErrorLogFile::GetLogDir();
    for (const platform::FoundFile& entry : platform::FindFiles(folder + "*")) {
        if (entry.isDirectory) continue;
        if (entry.path.find("MasterData.log") == std::string::npos &&
            entry.path.find("LocalData.log") == std::string::npos)
            continue;
        const std::int64_t ageDays = (nowSecondsSince1970 - entry.modified) / kSecondsPerDay;
        if (ageDays < kPurgeAgeDays) continue;
        if (std::remove(entry.path.c_str()) != 0)
            Log(2, ("DataAccessLog::PurgeOldLogs - unable to delete " + entry.path).c_str());
    }
}

}  // namespace Tax
