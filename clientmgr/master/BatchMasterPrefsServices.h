// The master information's role for work without a user: every right
// granted, every message box answered with one button, settings and windows
// left alone, a short fixed state list. For batch runs of the controllers
// (the fuzz target, the benchmark).
#pragma once

#include <string>

#include "clientmgr/master/MasterPrefsServices.h"

namespace MasterPrefs {

class BatchMasterPrefsServices final : public IMasterPrefsServices {
public:
    // `answer`: the button every message box answers (platform::ID*).
    explicit BatchMasterPrefsServices(int answer) : answer_(answer) {}

    bool IsPrepOnline() override { return false; }
    bool CheckRight(int, bool) override { return true; }
    int MessageBox(const std::string&, unsigned int) override { return answer_; }
    ChoiceList NamedChoices(const std::string&) override { return {{"New York"}, {"NY"}}; }
    std::string CountryValue(const std::string& country) override { return country; }
    int GetProfileInt(const std::string&, const std::string&, int defaultValue) override { return defaultValue; }
    void WriteProfileInt(const std::string&, const std::string&, int) override {}
    void EditPreparer(int, const std::string&) override {}
    void ViewSecurityLogs() override {}

private:
    int answer_;
};

}  // namespace MasterPrefs
