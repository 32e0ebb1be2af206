/*
 * Forks between stopping and restarting the log writer; a failed fork (-1) restarts it too.
 */
#include "tests/support/QuietFork.h"

#include <unistd.h>

#include "foundation/log/ComprehensiveLogger.h"

namespace TestSupport {

pid_t ForkWithLogWriterStopped()
{
    Tax::ComprehensiveLogger& logs = Tax::ComprehensiveLogger::Instance();
    logs.Shutdown();
    const pid_t child = ::fork();
    if (child != 0) logs.Restart();
    return child;
}

}  // namespace TestSupport
