#include "efile/transfer/EfileLog.h"

#include "prepdata/logs/PracticeLogWriter.h"

namespace Efile {

void AddEFLogEntry(const std::string& line)
{
    // The practice's one writer: the five-line entry its log viewer reads,
    // stored online when the practice is.
    PrepLogs::AddEFLogEntry(line);
}

}  // namespace Efile
