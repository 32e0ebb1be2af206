#include "foundation/log/ILogger.h"

#include <atomic>

#include "foundation/services/AppServices.h"

namespace Tax {

namespace {

// Read from every thread that reports a failure; written at start-up and
// shutdown only.
std::atomic<ILogger<int>*> globalLogger{nullptr};

}  // namespace

template <typename Level>
void DesktopLogger<Level>::Log(Level level, const char* text, const char* /*extra*/, int /*number*/)
{
    AppServices().WriteLog(static_cast<int>(level), text ? text : "");
}

template class DesktopLogger<int>;

ILogger<int>* GetDesktopLogger()
{
    return globalLogger.load(std::memory_order_acquire);
}

void SetDesktopLogger(ILogger<int>* logger)
{
    globalLogger.store(logger, std::memory_order_release);
}

void Log(int level, const char* text)
{
    if (ILogger<int>* logger = GetDesktopLogger())
        logger->Log(level, text ? text : "");
}

}  // namespace Tax
