#pragma once

#include <string>
#include <vector>

namespace TestSupport {

// One line reported through Tax::DesktopLogger / Tax::Log.
struct LogLine {
    int level = 0;
    std::string text;
};

// Records the lines the code under test reports through the program logger,
// for the life of the object:
//
//   TestSupport::LogCapture log;
//   RunSomethingThatFails();
//   EXPECT_TRUE(log.Contains("KeyedDataFile::Open")) << log.Dump();
//
// While alive it installs a Tax::DesktopLogger as the global logger when none
// is set, and an application log writer (Tax::SetApplicationLogWriter) that
// records every (level, text). The lines reach it through the default
// Tax::AppServices(); a test that installs services of its own must forward
// WriteLog to the application log writer to keep capturing.
//
// Captures may nest: every live capture sees every line reported while it
// lives. Destruction removes what it installed. Thread-safe: lines from any
// thread are recorded, and the readers may run while lines arrive.
// Do not run Tax::StopProgramLogs while a capture is alive.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();

    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Every line recorded so far, in the order reported.
    std::vector<LogLine> lines() const;
    // The texts only.
    std::vector<std::string> texts() const;
    // True when any recorded text contains substring (case-sensitive).
    bool Contains(const std::string& substring) const;
    // Same, limited to lines of the given level.
    bool Contains(int level, const std::string& substring) const;
    // How many recorded texts contain substring.
    int Count(const std::string& substring) const;
    // Forgets what was recorded.
    void Clear();
    // All lines as "level: text" rows, for failure messages.
    std::string Dump() const;

    // Called by the installed writer; records one line.
    void Record(int level, const std::string& text);

private:
    struct State;
    State* state;
};

}  // namespace TestSupport
