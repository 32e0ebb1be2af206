#include "tests/foundation/log/LogTestSupport.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

namespace LogTest {

ScopedServices::ScopedServices()
{
    previous = Tax::SetAppServices(this);
}

ScopedServices::~ScopedServices()
{
    Tax::SetAppServices(previous);
}

std::string ScopedServices::Key(const std::string& section, const std::string& key)
{
    std::string out = section + '\n' + key;
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

void ScopedServices::Set(const std::string& section, const std::string& key, const std::string& value)
{
    values[Key(section, key)] = value;
}

void ScopedServices::SetClientDataFolder(const std::filesystem::path& folder)
{
    std::string text = folder.string();
    if (text.empty() || text.back() != '/')
        text += '/';
    Set("MASTERFORM", "PREPDATAPATH", text);
}

int ScopedServices::GetProfileInt(const std::string& section, const std::string& key, int defaultValue, bool)
{
    auto found = values.find(Key(section, key));
    return found == values.end() ? defaultValue : std::atoi(found->second.c_str());
}

std::string ScopedServices::GetProfileString(const std::string& section, const std::string& key,
                                             const std::string& defaultValue, bool)
{
    auto found = values.find(Key(section, key));
    return found == values.end() ? defaultValue : found->second;
}

bool ScopedServices::WriteProfileInt(const std::string& section, const std::string& key, int value, bool)
{
    Set(section, key, std::to_string(value));
    return true;
}

bool ScopedServices::WriteProfileString(const std::string& section, const std::string& key,
                                        const std::string& value, bool)
{
    Set(section, key, value);
    return true;
}

bool ScopedServices::DeleteProfileValue(const std::string& section, const std::string& key)
{
    return values.erase(Key(section, key)) > 0;
}

void ScopedServices::WriteLog(int level, const char* text)
{
    Tax::WriteApplicationLog(level, text);
}

std::time_t LocalTime(int year, int month, int day, int hour, int minute, int second)
{
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    local.tm_isdst = -1;
    return std::mktime(&local);
}

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::vector<std::string> SplitCrlf(const std::string& bytes)
{
    std::vector<std::string> rows;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find("\r\n", start);
        if (end == std::string::npos) {
            rows.push_back(bytes.substr(start));
            break;
        }
        rows.push_back(bytes.substr(start, end - start));
        start = end + 2;
    }
    return rows;
}

}  // namespace LogTest
