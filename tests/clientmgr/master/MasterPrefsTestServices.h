// What the master information's controllers ask of the program, recorded:
// rights granted or refused by number, messages, the editor's openings and
// settings; the federal choice lists as a short fixed list.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "clientmgr/master/MasterPrefsServices.h"

namespace MasterPrefsTest {

// The value of one hidden input of a data-frame body, read back as the page
// reads it; "<none>" when the body has no such field.
inline std::string FieldOf(const std::string& body, const std::string& name)
{
    const std::string start = "id=\"" + name + "\" name=\"" + name + "\" value=\"";
    const std::size_t at = body.find(start);
    if (at == std::string::npos) return "<none>";
    const std::size_t from = at + start.size();
    return body.substr(from, body.find('"', from) - from);
}

class RecordingServices : public MasterPrefs::IMasterPrefsServices {
public:
    bool IsPrepOnline() override { return online; }
    bool CheckRight(int right, bool showMessage) override
    {
        rightsAsked.emplace_back(right, showMessage);
        return refused.count(right) == 0;
    }
    int MessageBox(const std::string& text, unsigned int) override
    {
        messages.push_back(text);
        return answer;
    }
    MasterPrefs::ChoiceList NamedChoices(const std::string& field) override
    {
        if (field == "PrepState") return {{"Alabama", "New York", "Foreign"}, {"AL", "NY", "FO"}};
        if (field == "PrepForeignCountry") return {{"Canada", "Mexico"}, {"CA", "MX"}};
        return {};
    }
    std::string CountryValue(const std::string& country) override { return country == "Canada" ? "CA" : country; }
    int GetProfileInt(const std::string& section, const std::string& key, int defaultValue) override
    {
        const auto found = settings.find(section + "/" + key);
        return found != settings.end() ? found->second : defaultValue;
    }
    void WriteProfileInt(const std::string& section, const std::string& key, int value) override
    {
        settings[section + "/" + key] = value;
    }
    void EditPreparer(int prepKey, const std::string& initialFrame) override
    {
        edits.emplace_back(prepKey, initialFrame);
        if (editor) editor(prepKey);
    }
    void ViewSecurityLogs() override { ++logViews; }

    bool online = false;
    std::set<int> refused;
    std::vector<std::pair<int, bool>> rightsAsked;
    std::vector<std::string> messages;
    // What every message box answers (platform::IDOK unless a test says).
    int answer = 1;
    int logViews = 0;
    std::vector<std::pair<int, std::string>> edits;
    std::map<std::string, int> settings;
    // Plays the editor's part when the Preparers tab opens it.
    std::function<void(int prepKey)> editor;
};

}  // namespace MasterPrefsTest
