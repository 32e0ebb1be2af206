#include "tests/support/LogCapture.h"

#include <algorithm>
#include <memory>
#include <mutex>

#include "foundation/log/ILogger.h"
#include "foundation/services/AppServices.h"

namespace TestSupport {

struct LogCapture::State {
    mutable std::mutex mutex;
    std::vector<LogLine> lines;
    // The logger this capture installed, or null when one was set already.
    Tax::ILogger<int>* ownLogger = nullptr;
};

namespace {

// The live captures; the one installed writer hands each line to all of them.
// installMutex orders installing and removing the writer; registryMutex only
// guards the list and is never held while calling into the services, so the
// services may hold a lock of their own while they call the writer.
std::mutex installMutex;
std::mutex registryMutex;
std::vector<LogCapture*> liveCaptures;

void Dispatch(int level, const std::string& text)
{
    std::lock_guard<std::mutex> guard(registryMutex);
    for (LogCapture* capture : liveCaptures)
        capture->Record(level, text);
}

}  // namespace

LogCapture::LogCapture() : state(new State)
{
    std::lock_guard<std::mutex> install(installMutex);
    if (!Tax::GetDesktopLogger()) {
        state->ownLogger = new Tax::DesktopLogger<int>;
        Tax::SetDesktopLogger(state->ownLogger);
    }
    bool first = false;
    {
        std::lock_guard<std::mutex> guard(registryMutex);
        first = liveCaptures.empty();
        liveCaptures.push_back(this);
    }
    if (first)
        Tax::SetApplicationLogWriter(&Dispatch);
}

LogCapture::~LogCapture()
{
    {
        std::lock_guard<std::mutex> install(installMutex);
        bool last = false;
        {
            std::lock_guard<std::mutex> guard(registryMutex);
            liveCaptures.erase(std::remove(liveCaptures.begin(), liveCaptures.end(), this), liveCaptures.end());
            last = liveCaptures.empty();
        }
        if (last)
            Tax::SetApplicationLogWriter(nullptr);
        // A logger someone else has replaced meanwhile is theirs to dispose of.
        if (state->ownLogger && Tax::GetDesktopLogger() == state->ownLogger) {
            Tax::SetDesktopLogger(nullptr);
            delete state->ownLogger;
        }
    }
    delete state;
}

void LogCapture::Record(int level, const std::string& text)
{
    std::lock_guard<std::mutex> guard(state->mutex);
    state->lines.push_back({level, text});
}

std::vector<LogLine> LogCapture::lines() const
{
    std::lock_guard<std::mutex> guard(state->mutex);
    return state->lines;
}

std::vector<std::string> LogCapture::texts() const
{
    std::vector<std::string> out;
    for (const LogLine& line : lines())
        out.push_back(line.text);
    return out;
}

bool LogCapture::Contains(const std::string& substring) const
{
    return Count(substring) > 0;
}

bool LogCapture::Contains(int level, const std::string& substring) const
{
    std::lock_guard<std::mutex> guard(state->mutex);
    return std::any_of(state->lines.begin(), state->lines.end(), [&](const LogLine& line) {
        return line.level == level && line.text.find(substring) != std::string::npos;
    });
}

int LogCapture::Count(const std::string& substring) const
{
    std::lock_guard<std::mutex> guard(state->mutex);
    return static_cast<int>(std::count_if(state->lines.begin(), state->lines.end(), [&](const LogLine& line) {
        return line.text.find(substring) != std::string::npos;
    }));
}

void LogCapture::Clear()
{
    std::lock_guard<std::mutex> guard(state->mutex);
    state->lines.clear();
}

std::string LogCapture::Dump() const
{
    std::string out;
    for (const LogLine& line : lines())
        out += std::to_string(line.level) + ": " + line.text + "\n";
    return out;
}

}  // namespace TestSupport
