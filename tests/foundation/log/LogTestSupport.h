#pragma once

#include <atomic>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "foundation/services/AppServices.h"

namespace LogTest {

// Settings held in memory; installed for the life of the object so the log
// folders (client data folder, PrepLogPath) point where a test wants them.
// Lines reported through the program logger go on to the application log
// writer, as with the default services.
class ScopedServices : public Tax::IAppServices {
public:
    ScopedServices();
    ~ScopedServices() override;

    void Set(const std::string& section, const std::string& key, const std::string& value);
    // Points MASTERFORM/PREPDATAPATH at folder (with a trailing '/').
    void SetClientDataFolder(const std::filesystem::path& folder);

    int GetProfileInt(const std::string& section, const std::string& key, int defaultValue, bool machine) override;
    std::string GetProfileString(const std::string& section, const std::string& key,
                                 const std::string& defaultValue, bool machine) override;
    bool WriteProfileInt(const std::string& section, const std::string& key, int value, bool machine) override;
    bool WriteProfileString(const std::string& section, const std::string& key, const std::string& value,
                            bool machine) override;
    bool DeleteProfileValue(const std::string& section, const std::string& key) override;
    bool IsNoPromptMode() override { return true; }
    bool IsPrepOnline() override { return false; }
    std::string GetPrepUserName() override { return {}; }
    void WriteLog(int level, const char* text) override;

private:
    static std::string Key(const std::string& section, const std::string& key);
    std::map<std::string, std::string> values;
    Tax::IAppServices* previous = nullptr;
};

// The epoch seconds of a local wall-clock time.
std::time_t LocalTime(int year, int month, int day, int hour, int minute, int second);

// A clock a test moves by hand; safe to read from any thread.
class ManualClock {
public:
    explicit ManualClock(std::time_t start) : now(start) {}
    void Set(std::time_t t) { now = t; }
    std::function<std::time_t()> Function() { return [this] { return now.load(); }; }

private:
    std::atomic<std::time_t> now;
};

// The whole file as bytes; empty when it cannot be read.
std::string ReadFile(const std::filesystem::path& path);
// Splits at CR LF; a trailing piece without CR LF is kept as the last row.
std::vector<std::string> SplitCrlf(const std::string& bytes);

}  // namespace LogTest
