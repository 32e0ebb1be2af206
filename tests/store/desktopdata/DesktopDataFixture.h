// Shared helpers of the desktop data tests: recording application services,
// file bytes, and hand-built encrypted files.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "store/desktopdata/DesktopDataManager.h"
#include "store/desktopdata/EncryptedFileHeader.h"
#include "store/keyedfile/DynamicDataMap.h"
#include "tests/support/FakeAppServices.h"
#include "tests/support/TestEnvironment.h"

namespace DesktopDataTest {

namespace fs = std::filesystem;

// The application as the return store sees it: settings in memory, prompts
// off, and a record of the DATAMGR CLOSED writes, the exchanges of the held
// pointer and the backup reminders shown (each answered IDCANCEL).
class RecordingServices : public TestSupport::FakeAppServices {
public:
    RecordingServices()
    {
        SetNoPromptMode(true);
        // Online practice data skips the backup step of a save, which the
        // backup tests cover; tests of that step switch it back.
        SetPrepOnline(true);
    }

    bool WriteProfileInt(const std::string& section, const std::string& key, int value, bool machine = false) override
    {
        if (Name(section, key) == Name("DATAMGR", "CLOSED"))
            closedWrites.push_back(value);
        return FakeAppServices::WriteProfileInt(section, key, value, machine);
    }
    void* ExchangeHeldPointer(void* pointer) override
    {
        exchanges.push_back(pointer);
        return FakeAppServices::ExchangeHeldPointer(pointer);
    }
    int ShowBackupReminder() override
    {
        ++reminders;
        return FakeAppServices::ShowBackupReminder();
    }

    std::vector<int> closedWrites;
    std::vector<void*> exchanges;
    int reminders = 0;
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
