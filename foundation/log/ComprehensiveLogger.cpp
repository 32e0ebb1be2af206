#include "foundation/log/ComprehensiveLogger.h"

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

#include "platform/core/FileOps.h"

namespace Tax {

namespace {

// Entries moved out of the shared queue per pass, so the queue mutex is held
// only briefly however many entries arrive at once.
constexpr size_t BatchLimit = 100;
// A failed file write is not repeated.
constexpr int FileAttemptLimit = 1;

// The logs were text-mode files: every line feed is stored as CR LF. A line
// feed that already follows a carriage return is kept as it is, so a text
// that brings its own CR LF does not get a doubled CR.
std::string ToFileText(const std::string& text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 32 + 2);
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            out += '\r';
        out += text[i];
    }
    return out;
}

}  // namespace

struct ComprehensiveLogger::LoggerConfig {
    std::FILE* stream = nullptr;
    std::string fileName;
    bool enabled = true;
    bool closeAfterWrite = true;
    bool useProvider = false;
    int routingMode = 0;
    int loggerType = 0;
    ArgumentListFormatter formatter;
    FileNameProvider provider;

    void Close()
    {
        if (stream)
            std::fclose(stream);
        stream = nullptr;
    }
};

struct ComprehensiveLogger::LogEntry {
    std::string key;
    std::string text;
    // Failed file writes so far, or -1 once the file part is done.
    int fileAttempts = 0;
    bool fileGivenUp = false;
};

ComprehensiveLogger::ComprehensiveLogger()
{
    worker = std::thread([this] { WorkerLoop(); });
}

ComprehensiveLogger::~ComprehensiveLogger()
{
    Shutdown();
}

ComprehensiveLogger& ComprehensiveLogger::Instance()
{
    static ComprehensiveLogger logger;
    return logger;
}

int ComprehensiveLogger::RegisterLogger(int loggerType, int routingMode, const std::string& key,
                                        const std::string& fileName, ArgumentListFormatter formatter)
{
    std::lock_guard<std::mutex> guard(registrationMutex);
    if (registrations.count(key))
        return -1;
    auto config = std::make_unique<LoggerConfig>();
    config->fileName = fileName;
    config->routingMode = routingMode;
    config->loggerType = loggerType;
    config->formatter = std::move(formatter);
    registrations.emplace(key, std::move(config));
    return registrations.count(key) ? 1 : 0;
}

bool ComprehensiveLogger::SetFileName(const std::string& key, const std::string& fileName)
{
    std::lock_guard<std::mutex> guard(registrationMutex);
    auto found = registrations.find(key);
    if (found == registrations.end())
        return false;
    LoggerConfig& config = *found->second;
    if (config.fileName != fileName)
        config.Close();
    config.fileName = fileName;
    return true;
}

bool ComprehensiveLogger::SetFileNameProvider(const std::string& key, FileNameProvider provider, bool useProvider)
{
    std::lock_guard<std::mutex> guard(registrationMutex);
    auto found = registrations.find(key);
    if (found == registrations.end())
        return false;
    LoggerConfig& config = *found->second;
    config.provider = std::move(provider);
    if (!config.provider && useProvider) {
        config.useProvider = false;
    } else {
        config.useProvider = useProvider;
        if (useProvider) {
            // The name may change between writes, so no stream may stay open.
            config.closeAfterWrite = true;
            config.Close();
        }
    }
    return true;
}

bool ComprehensiveLogger::AddEntry(const char* key, const char* text, bool /*stamp*/)
{
    if (!key)
        return false;
    auto entry = std::make_unique<LogEntry>();
    entry->key = key;
    entry->text = text ? text : "";

    // stopping is read under the queue mutex so an entry is either refused
    // or queued before Shutdown lets the worker drain and end.
    {
        std::lock_guard<std::mutex> guard(queueMutex);
        if (stopping)
            return false;
        queue.push_back(std::move(entry));
    }
    wake.notify_all();
    return true;
}

void ComprehensiveLogger::Shutdown()
{
    std::lock_guard<std::mutex> once(shutdownMutex);
    {
        std::lock_guard<std::mutex> guard(queueMutex);
        stopping = true;
    }
    wake.notify_all();
    if (worker.joinable() && worker.get_id() != std::this_thread::get_id())
        worker.join();

    std::lock_guard<std::mutex> guard(registrationMutex);
    for (auto& [key, config] : registrations)
        config->Close();
}

void ComprehensiveLogger::Restart()
{
    std::lock_guard<std::mutex> once(shutdownMutex);
    {
        std::lock_guard<std::mutex> guard(queueMutex);
        if (!stopping)
            return;
    }
    // A worker that ended its own logger is left to end.
    if (worker.joinable()) {
        if (worker.get_id() == std::this_thread::get_id())
            return;
        worker.join();
    }
    {
        std::lock_guard<std::mutex> guard(queueMutex);
        stopping = false;
    }
    worker = std::thread([this] { WorkerLoop(); });
}

std::optional<int> ComprehensiveLogger::GetRoutingMode(const std::string& key) const
{
    std::lock_guard<std::mutex> guard(registrationMutex);
    auto found = registrations.find(key);
    if (found == registrations.end())
        return std::nullopt;
    return found->second->routingMode;
}

std::optional<int> ComprehensiveLogger::GetLoggerType(const std::string& key) const
{
    std::lock_guard<std::mutex> guard(registrationMutex);
    auto found = registrations.find(key);
    if (found == registrations.end())
        return std::nullopt;
    return found->second->loggerType;
}

std::optional<std::string> ComprehensiveLogger::GetFileName(const std::string& key) const
{
    std::lock_guard<std::mutex> guard(registrationMutex);
    auto found = registrations.find(key);
    if (found == registrations.end())
        return std::nullopt;
    return found->second->fileName;
}

void ComprehensiveLogger::WorkerLoop()
{
    EntryList pending;
    EntryList retry;
    for (;;) {
        bool stopNow = false;
        {
            std::unique_lock<std::mutex> guard(queueMutex);
            if (stopping && queue.empty() && pending.empty() && retry.empty())
                return;
            if (queue.empty())
                wake.wait(guard, [this] { return !queue.empty() || stopping; });
            while (!queue.empty() && pending.size() < BatchLimit) {
                pending.push_back(std::move(queue.front()));
                queue.pop_front();
            }
        }

        while (!pending.empty()) {
            std::unique_ptr<LogEntry> entry = std::move(pending.front());
            pending.pop_front();
            if (entry->text.empty())
                entry->fileAttempts = -1;
            else
                WriteTextEntry(*entry);
            if (entry->fileAttempts != -1)
                retry.push_back(std::move(entry));
        }

        {
            std::lock_guard<std::mutex> guard(queueMutex);
            stopNow = stopping;
        }
        while (!retry.empty()) {
            std::unique_ptr<LogEntry> entry = std::move(retry.front());
            retry.pop_front();
            {
                std::lock_guard<std::mutex> guard(registrationMutex);
                auto found = registrations.find(entry->key);
                if (found == registrations.end() || !found->second->enabled)
                    continue;
            }
            if (stopNow
                || (!entry->fileGivenUp && entry->fileAttempts != -1 && entry->fileAttempts >= FileAttemptLimit))
                entry->fileGivenUp = true;
            if (entry->fileAttempts != -1 && !entry->fileGivenUp && !stopNow)
                pending.push_back(std::move(entry));
        }
    }
}

void ComprehensiveLogger::WriteTextEntry(LogEntry& entry)
{
    std::lock_guard<std::mutex> guard(registrationMutex);
    auto found = registrations.find(entry.key);
    if (found == registrations.end() || !found->second->enabled)
        return;
    LoggerConfig& config = *found->second;
    if (entry.fileAttempts == -1)
        return;

    auto askProvider = [&config]() -> std::string {
        // A provider that fails costs this entry, not the worker thread.
        try {
            return config.provider();
        } catch (...) {
            return {};
        }
    };
    std::string name;
    if (config.useProvider && config.provider)
        name = askProvider();
    else if (!config.fileName.empty())
        name = config.fileName;
    else if (config.provider)
        name = askProvider();
    config.fileName = name;

    if (!config.stream && !name.empty()) {
        // A new log is private to the user, whatever the umask.
        const int fd = platform::OpenPrivate(name, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC);
        config.stream = fd >= 0 ? ::fdopen(fd, "a") : nullptr;
        if (fd >= 0 && !config.stream)
            ::close(fd);
    }
    if (!config.stream) {
        ++entry.fileAttempts;
        return;
    }
    const std::string bytes = ToFileText(entry.text);
    std::fwrite(bytes.data(), 1, bytes.size(), config.stream);
    std::fflush(config.stream);
    if (config.closeAfterWrite)
        config.Close();
    entry.fileAttempts = -1;
}

std::string FormatArgumentList(const std::vector<std::string>& arguments)
{
    std::string out;
    for (size_t i = 0; i < arguments.size(); ++i) {
        if (i > 0)
            out += '\t';
        out += arguments[i];
    }
    return out;
}

}  // namespace Tax
