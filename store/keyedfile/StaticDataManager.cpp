#include "store/keyedfile/StaticDataManager.h"

#include <exception>
#include <ios>
#include <memory>
#include <vector>

#include "foundation/log/ILogger.h"

namespace Tax {

using namespace KeyedLayout;

namespace {

void LogText(const xstring& text)
{
    Log(2, text.c_str());
}

}  // namespace

StaticDataManager::StaticDataManager() = default;

StaticDataManager::~StaticDataManager()
{
    Close();
}

int StaticDataManager::Open(const xstring& path)
{
    Close();
    if (file.Open(path, std::ios_base::in | std::ios_base::binary) != 1)
        return -1;
    if (!ValidTaxDatFile())
        return -2;
    // The name is needed by the index's log lines before it is remembered.
    fileName = path;
    const bool loaded = LoadMap();
    fileName.clear();
    if (!loaded)
        return -3;
    fileName = path;
    return 1;
}

bool StaticDataManager::ValidTaxDatFile()
{
    Log(256, "DataManager::ValidTaxDatFile()");
    fileLength = file.GetSize();
    if (fileLength < kHeaderSize)
        return false;
    unsigned char header[kHeaderSize];
    if (file.Read(header, sizeof header) != 1)
        return false;
    index.SetTitle(reinterpret_cast<const char*>(header));
    index.SetVersion(ReadInt32(header + kVersionOffset));
    index.SetCount(ReadInt32(header + kCountOffset));
    return index.IsTitleAccepted() && index.GetVersion() == kModuleVersion;
}

bool StaticDataManager::LoadMap()
{
    try {
        // Keys up to the empty key that ends the list. The list only grows
        // with bytes actually read, so a damaged file cannot make it huge.
        std::vector<xstring> keys;
        xstring current;
        bool terminated = false;
        char ch = 0;
        while (file.Read(&ch, 1) == 1) {
            if (ch != '\0') {
                current += ch;
            } else if (current.empty()) {
                terminated = true;
                break;
            } else {
                keys.push_back(UpperKey(current));
                current.clear();
            }
        }

        std::int64_t read = 0;
        if (terminated) {
            for (const xstring& key : keys) {
                unsigned char bytes[kRecordSize];
                if (file.Read(bytes, sizeof bytes) != 1)
                    break;
                ++read;
                if (index.Contains(key)) {
                    LogText("StaticDataManager::LoadMap - duplicate key - " + key);
                    continue;
                }
                auto record = std::make_unique<StaticMapRec>();
                record->offset = ReadInt32(bytes);
                record->size = ReadInt32(bytes + 4);
                index.Insert(key, std::move(record));
            }
        }
        if (terminated && read == index.GetCount())
            return true;
        LogText("StaticDataManager::LoadMap - Static data file " + fileName + " appears corrupted");
    } catch (const std::exception& e) {
        LogText("DataManager::LoadMap - Exception caught in file " + fileName + " - " + e.what());
    }
    index.RemoveAll();
    return false;
}

int StaticDataManager::GetData(const xstring& key, void* buffer)
{
    const StaticMapRec* record = index.Find(UpperKey(key));
    // Offsets and sizes come from the file; only a record inside it is read.
    const bool inside = record && record->offset >= 0 && record->size >= 0 &&
                        static_cast<std::uint64_t>(record->offset) + static_cast<std::uint64_t>(record->size) <=
                            fileLength;
    if (buffer && inside && file.is_open()) {
        if (record->size == 0)
            return 1;
        bool positioned = false;
        try {
            file.clear();
            file.seekg(record->offset, std::ios_base::beg);
            positioned = true;
        } catch (const std::exception&) {
        }
        if (positioned)
            return file.Read(buffer, static_cast<std::uint32_t>(record->size));
    }
    LogText("StaticDataManager::GetData - error retrieving data, file: " + fileName);
    return 0;
}

std::int32_t StaticDataManager::GetDataSize(const xstring& key) const
{
    const StaticMapRec* record = index.Find(UpperKey(key));
    if (!record || record->offset < 0 || record->size < 0 ||
        static_cast<std::uint64_t>(record->offset) + static_cast<std::uint64_t>(record->size) > fileLength)
        return 0;
    return record->size;
}

bool StaticDataManager::KeyExists(const xstring& key) const
{
    return index.Contains(UpperKey(key));
}

bool StaticDataManager::FirstKey(xstring& key) const
{
    if (index.empty())
        return false;
    key = index.begin()->first.Text();
    return true;
}

bool StaticDataManager::NextKey(xstring& key) const
{
    const auto next = index.After(UpperKey(key));
    if (next == index.end())
        return false;
    key = next->first.Text();
    return true;
}

void StaticDataManager::Close()
{
    index.RemoveAll();
    index.ZeroHeader();
    file.Close();
    fileName.clear();
    fileLength = 0;
}

}  // namespace Tax
