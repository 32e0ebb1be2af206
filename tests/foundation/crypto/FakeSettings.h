#pragma once

#include <cctype>
#include <map>
#include <string>
#include <utility>

#include "foundation/services/AppServices.h"

// Settings held in memory and installed as the application's services for
// the lifetime of the object, so a test can change a key and see it used.
class FakeSettings : public Tax::IAppServices {
public:
    FakeSettings() { m_previous = Tax::SetAppServices(this); }
    ~FakeSettings() override { Tax::SetAppServices(m_previous); }
    FakeSettings(const FakeSettings&) = delete;
    FakeSettings& operator=(const FakeSettings&) = delete;

    int GetProfileInt(const std::string& section, const std::string& key, int defaultValue, bool) override
    {
        const auto it = m_values.find(Name(section, key));
        return it == m_values.end() ? defaultValue : std::stoi(it->second);
    }
    std::string GetProfileString(const std::string& section, const std::string& key,
                                 const std::string& defaultValue, bool) override
    {
        ++reads;
        const auto it = m_values.find(Name(section, key));
        return it == m_values.end() ? defaultValue : it->second;
    }
    bool WriteProfileInt(const std::string& section, const std::string& key, int value, bool) override
    {
        m_values[Name(section, key)] = std::to_string(value);
        return true;
    }
    bool WriteProfileString(const std::string& section, const std::string& key, const std::string& value,
                            bool) override
    {
        m_values[Name(section, key)] = value;
        return true;
    }
    bool DeleteProfileValue(const std::string& section, const std::string& key) override
    {
        return m_values.erase(Name(section, key)) != 0;
    }
    bool IsNoPromptMode() override { return true; }
    bool IsPrepOnline() override { return false; }
    std::string GetPrepUserName() override { return {}; }
    void WriteLog(int, const char*) override {}

    int reads = 0;

private:
    static std::string Name(const std::string& section, const std::string& key)
    {
        std::string name = section + "\n" + key;
        for (char& c : name)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return name;
    }

    std::map<std::string, std::string> m_values;
    Tax::IAppServices* m_previous = nullptr;
};
