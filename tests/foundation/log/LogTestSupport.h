#pragma once

#include <atomic>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/FakeAppServices.h"

namespace LogTest {

// The application's services for the log tests: settings in memory (so the
// log folders, client data folder and PrepLogPath, point where a test wants
// them), prompts off. Lines reported through the program logger go on to the
// application log writer, as with the default services.
class ScopedServices : public TestSupport::FakeAppServices {
public:
    ScopedServices() { SetNoPromptMode(true); }

    // Points MASTERFORM/PREPDATAPATH at folder (with a trailing '/').
    void SetClientDataFolder(const std::filesystem::path& folder);
};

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
