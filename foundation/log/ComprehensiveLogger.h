#pragma once

#include <condition_variable>
#include <cstdio>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace Tax {

// The background writer of the program's named logs (activity, e-file and
// the dated data-access logs). Any thread queues a finished text under a
// log's key; one worker thread appends it to that log's file.
//
// A write is tried once: an entry whose file cannot be opened, or whose key
// is not registered, is dropped without a report. After Shutdown no entry is
// accepted; every entry accepted before it is written (or given up) before
// Shutdown returns.
//
// The program uses the one Instance(); tests may build loggers of their own.
class ComprehensiveLogger {
public:
    // Formats an argument list into the bytes of an entry; stored with each
    // log, never called by the logger itself.
    using ArgumentListFormatter = std::function<std::string(const std::vector<std::string>&)>;
    // Returns the full path of the log's file at the time of a write.
    using FileNameProvider = std::function<std::string()>;

    // Routing mode of every standard log: each entry goes to the log's file
    // and nowhere else.
    static constexpr int RouteFileOnly = 5;

    // Starts the worker thread.
    ComprehensiveLogger();
    // Shuts down when that has not happened yet.
    ~ComprehensiveLogger();

    ComprehensiveLogger(const ComprehensiveLogger&) = delete;
    ComprehensiveLogger& operator=(const ComprehensiveLogger&) = delete;

    // The program's one logger, built on first use, shut down at process exit.
    static ComprehensiveLogger& Instance();

    // -1 when the key is registered already (the first registration stays),
    // 1 when the log is registered. Keys compare case-sensitively.
    int RegisterLogger(int loggerType, int routingMode, const std::string& key, const std::string& fileName,
                       ArgumentListFormatter formatter);

    // The log writes to `fileName` from its next entry on (the program
    // started again in the same process, on other folders). False when the
    // key is not registered.
    bool SetFileName(const std::string& key, const std::string& fileName);

    // Gives the log a file-name provider; with useProvider set (and a
    // provider given) the name is asked before every write and the file is
    // closed after each write. False when the key is not registered.
    bool SetFileNameProvider(const std::string& key, FileNameProvider provider, bool useProvider);

    // Queues text for the log of key. The text is written exactly as given
    // except that each bare line feed is stored as CR LF; stamp is accepted
    // for the callers' sake and ignored (entries carry their own date).
    // False after Shutdown (the entry is not written) or for a null key.
    bool AddEntry(const char* key, const char* text, bool stamp = false);

    // Stops taking entries, writes what is queued, ends the worker and
    // closes the files. Safe to call more than once and from any thread but
    // the worker.
    void Shutdown();

    // Takes entries again after Shutdown, with a new worker (the program
    // started again in the same process); nothing when running.
    void Restart();

    // What a log was registered with; empty when the key is not registered.
    std::optional<int> GetRoutingMode(const std::string& key) const;
    std::optional<int> GetLoggerType(const std::string& key) const;
    // The file the log last wrote to (or was registered with).
    std::optional<std::string> GetFileName(const std::string& key) const;

private:
    struct LoggerConfig;
    struct LogEntry;
    using EntryList = std::deque<std::unique_ptr<LogEntry>>;

    void WorkerLoop();
    void WriteTextEntry(LogEntry& entry);

    mutable std::mutex registrationMutex;
    std::map<std::string, std::unique_ptr<LoggerConfig>> registrations;

    std::mutex queueMutex;
    EntryList queue;
    bool stopping = false;  // guarded by queueMutex
    std::condition_variable wake;

    std::mutex shutdownMutex;
    std::thread worker;
};

// The argument-list formatter registered with every standard log: the texts
// joined with a tab.
std::string FormatArgumentList(const std::vector<std::string>& arguments);

}  // namespace Tax
