// Shared helpers of the desktop data tests: recording application services,
// file bytes, and hand-built encrypted files.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "foundation/services/AppServices.h"
#include "store/desktopdata/DesktopDataManager.h"
#include "store/desktopdata/EncryptedFileHeader.h"
#include "store/keyedfile/DynamicDataMap.h"
#include "tests/support/TestEnvironment.h"

namespace DesktopDataTest {

namespace fs = std::filesystem;

// Settings in memory; records what the return store asks of the application.
class RecordingServices : public Tax::IAppServices {
public:
    RecordingServices() { previous = Tax::SetAppServices(this); }
    ~RecordingServices() override { Tax::SetAppServices(previous); }
    RecordingServices(const RecordingServices&) = delete;
    RecordingServices& operator=(const RecordingServices&) = delete;

    int GetProfileInt(const std::string& section, const std::string& key, int defaultValue, bool) override
    {
        const auto it = values.find(Name(section, key));
        return it == values.end() ? defaultValue : std::atoi(it->second.c_str());
    }
    std::string GetProfileString(const std::string& section, const std::string& key, const std::string& defaultValue,
                                 bool) override
    {
        const auto it = values.find(Name(section, key));
        return it == values.end() ? defaultValue : it->second;
    }
    bool WriteProfileInt(const std::string& section, const std::string& key, int value, bool) override
    {
        values[Name(section, key)] = std::to_string(value);
        if (Name(section, key) == Name("DATAMGR", "CLOSED"))
            closedWrites.push_back(value);
        return true;
    }
    bool WriteProfileString(const std::string& section, const std::string& key, const std::string& value,
                            bool) override
    {
        values[Name(section, key)] = value;
        return true;
    }
    bool DeleteProfileValue(const std::string& section, const std::string& key) override
    {
        return values.erase(Name(section, key)) != 0;
    }
    bool IsNoPromptMode() override { return true; }
    // Online practice data skips the backup step of a save, which the
    // backup tests cover; tests of that step switch it back.
    bool IsPrepOnline() override { return prepOnline; }
    std::string GetPrepUserName() override { return {}; }
    void WriteLog(int level, const char* text) override { Tax::WriteApplicationLog(level, text); }
    void* ExchangeHeldPointer(void* pointer) override
    {
        exchanges.push_back(pointer);
        return std::exchange(held, pointer);
    }
    int ShowBackupReminder() override
    {
        ++reminders;
        return 2;
    }

    static std::string Name(const std::string& section, const std::string& key)
    {
        std::string name = section + "\n" + key;
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::toupper(c); });
        return name;
    }

    std::map<std::string, std::string> values;
    std::vector<int> closedWrites;
    std::vector<void*> exchanges;
    void* held = nullptr;
    bool prepOnline = true;
    int reminders = 0;

private:
    Tax::IAppServices* previous = nullptr;
};

inline std::string ReadBytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const fs::path& file, const std::string& bytes)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Files of a folder, for spotting leftovers.
inline std::vector<std::string> FolderEntries(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

inline std::string Layout(Tax::DynamicDataMap& map)
{
    std::string layout(map.GetBufferSize(), '\0');
    EXPECT_EQ(1, map.WriteMap(layout.data()));
    return layout;
}

// An encrypted file put together by hand: header (with the given text), the
// area as given, and the layout enciphered under the same text.
struct FileParts {
    std::string headerText = "Quorin Encrypted Data 16D";
    std::string layout;
    std::string area;
    bool overrideChecksum = false;
    std::int32_t checksum = 0;
};

inline std::string BuildFile(const FileParts& parts)
{
    Tax::EncryptedFileHeader header = Tax::EncryptedFileHeader::WithText(parts.headerText);
    header.plainSize = static_cast<std::int32_t>(parts.layout.size());
    header.checksum = parts.overrideChecksum
                          ? parts.checksum
                          : static_cast<std::int32_t>(
                                Tax::DesktopDataManager::CalcChecksum(parts.layout.data(), parts.layout.size()));
    header.attachmentAreaLength = static_cast<std::int32_t>(parts.area.size());
    unsigned char* body = nullptr;
    std::size_t bodyLength = 0;
    EXPECT_EQ(1, Tax::DesktopDataManager::EncryptData(parts.headerText, parts.layout.data(), parts.layout.size(),
                                                      body, bodyLength));
    std::string file(Tax::EncryptedFileHeader::kSize, '\0');
    header.Write(file.data());
    file += parts.area;
    file.append(reinterpret_cast<const char*>(body), bodyLength);
    std::free(body);
    return file;
}

inline std::string BuildFile(const std::string& headerText, const std::string& layout, const std::string& area = {})
{
    FileParts parts;
    parts.headerText = headerText;
    parts.layout = layout;
    parts.area = area;
    return BuildFile(parts);
}

inline Tax::EncryptedFileHeader HeaderOf(const std::string& fileBytes)
{
    EXPECT_GE(fileBytes.size(), Tax::EncryptedFileHeader::kSize);
    return Tax::EncryptedFileHeader::Read(fileBytes.data());
}

// A manager that keeps its file open after a save and writes no settings,
// as the preparer data managers do.
class KeepOpenManager : public Tax::DesktopDataManager {
public:
    int TracksClosedState() override { return 0; }
};

}  // namespace DesktopDataTest
