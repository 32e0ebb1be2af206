// Application services for benchmarks over the return store: settings in
// memory, no backup step (online practice data), no prompts, so a benchmark
// touches no settings of the user running it.
#pragma once

#include <string>
#include <utility>

#include "foundation/services/AppServices.h"

namespace BenchSupport {

class QuietServices : public Tax::IAppServices {
public:
    QuietServices() = default;
    // The program's temporary folder (ending in '/') is this one.
    explicit QuietServices(std::string tempFolder_) : tempFolder(std::move(tempFolder_)) {}

    int GetProfileInt(const std::string&, const std::string&, int defaultValue, bool) override { return defaultValue; }
    std::string GetProfileString(const std::string& section, const std::string& key, const std::string& defaultValue,
                                 bool) override
    {
        if (!tempFolder.empty() && section == "MASTERFORM" && key == "PrepTempPath")
            return tempFolder;
        return defaultValue;
    }
    bool WriteProfileInt(const std::string&, const std::string&, int, bool) override { return true; }
    bool WriteProfileString(const std::string&, const std::string&, const std::string&, bool) override
    {
        return true;
    }
    bool DeleteProfileValue(const std::string&, const std::string&) override { return true; }
    bool IsNoPromptMode() override { return true; }
    bool IsPrepOnline() override { return true; }
    std::string GetPrepUserName() override { return {}; }
    void WriteLog(int, const char*) override {}

private:
    std::string tempFolder;
};

}  // namespace BenchSupport
