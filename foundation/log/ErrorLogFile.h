#pragma once

#include <ctime>
#include <functional>
#include <mutex>
#include <string>

namespace Tax {

// A synchronous, self-locking text log in the program's Logs folder (the
// client data folder + "Logs/"). Owners open one for the span of one
// operation, typically
//
//   ErrorLogFile log(2, "ErrorLog.log", true);
//   log.Write(2, "CTaxBrowser::Navigate failed", "");
//
// Each accepted line is "*** " (levels 2 and 4 only), the local time as
// "%m/%d/%Y %A %I:%M:%S %p - ", the text and CR LF. A log opened without a
// name, or without the fixed-name flag, follows the date: the file is
// "%Y-%m-%d.log" of the day of each write.
//
// Failures are silent: a log whose file cannot be opened writes nothing.
class ErrorLogFile {
public:
    // Seconds since the epoch; read once per Open and once per Write.
    using Clock = std::function<std::time_t()>;

    // Level mask bit that accepts every level.
    static constexpr int AllLevels = 512;

    // mask: accepted levels (1 is always added). name: file name inside the
    // Logs folder, or null for the dated name. clock: for tests; the system
    // clock when empty.
    ErrorLogFile(int mask, const char* name, bool fixedName, Clock clock = {});
    ~ErrorLogFile();

    ErrorLogFile(const ErrorLogFile&) = delete;
    ErrorLogFile& operator=(const ErrorLogFile&) = delete;

    // Appends one stamped line. fileName is the file to write into; empty
    // means the dated name of today. Level 0 is never written. Safe to call
    // from several threads; lines never interleave.
    void Write(int level, const char* text, const std::string& fileName = {});

    // The folder of every ErrorLogFile: client data folder + "Logs/".
    static std::string GetLogDir();

    // True while the file is open.
    bool IsOpen() const;
    // Full path of the file in use (empty before the first open).
    std::string GetFilePath() const;

private:
    bool OpenFile(const std::string& name);
    void CloseFile();
    std::time_t Now() const;

    mutable std::mutex lock;
    bool opened = false;
    int fd = -1;
    std::string currentName;
    std::string currentPath;
    int mask = 1;
    bool fixedName = false;
    Clock clock;
};

}  // namespace Tax
