#pragma once

#include <cstdint>
#include <ctime>

#include "foundation/strings/xstring.h"
#include "store/sessions/DataAccessInfo.h"

namespace Tax {

class ComprehensiveLogger;

// The data-access log: one line per opening, closing and wait on a preparer
// data file, written to the dated MasterData.log, LocalData.log and
// ClientData.log of the client data folder's Logs folder.
class DataAccessLog {
public:
    // Queues one line under the key of info's channel; a channel other than
    // 1 to 3 drops it.
    static void Write(const DataAccessInfo& info, const xstring& reason);

    // The line Write hands on, for the local time `when`:
    // "%Y-%m-%d %H:%M:%S" \t identity \t enciphered caller \t [mode text \t] reason \n
    // The caller name is enciphered with EncryptTextUpper under text key A.
    static xstring FormatLine(const DataAccessInfo& info, const xstring& reason, std::time_t when);

    // The comprehensive-logger key of a channel; empty for any other value.
    static xstring ChannelKey(std::int32_t channel);

    // Deletes the master- and local-data logs last written 8 whole days or
    // more before now; client-data logs are kept.
    static void PurgeOldLogs();
    static void PurgeOldLogs(std::int64_t nowSecondsSince1970);

    // Where Write sends its lines; null (the default) is the program's
    // ComprehensiveLogger::Instance(). Returns the logger set before.
    static ComprehensiveLogger* SetLogger(ComprehensiveLogger* logger);
};

}  // namespace Tax
