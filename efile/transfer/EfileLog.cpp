#include "efile/transfer/EfileLog.h"

#include "foundation/constants/GlobalConstants.h"
#include "foundation/log/ComprehensiveLogger.h"

namespace Efile {

void AddEFLogEntry(const std::string& line)
{
    Tax::ComprehensiveLogger::Instance().AddEntry(Tax::EFLoggerKey.c_str(), (line + "\n").c_str());
}

}  // namespace Efile
