#include "store/keyedfile/DynamicDataMap.h"

#include <cstring>
#include <exception>
#include <limits>
#include <memory>

#include "foundation/log/ILogger.h"

namespace Tax {

using namespace KeyedLayout;

namespace {

constexpr std::size_t kMaxLayout = static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max());
// The description's stored length (with its NUL) is a uint16.
constexpr std::size_t kMaxDescription = std::numeric_limits<std::uint16_t>::max() - 1;

void LogText(const xstring& text)
{
    Log(2, text.c_str());
}

// A key that would break the key list: empty (it ends the list) or with a
// NUL inside (it splits into two keys on reading).
bool IsStorableKey(const xstring& key)
{
    return !key.empty() && key.find('\0') == std::string::npos;
}

}  // namespace

int DynamicDataMap::SetHeaderInfo(const void* layout, std::size_t length)
{
    Log(256, "DynamicDataManager::SetHeaderInfo");
    if (!layout || length < kHeaderSize) {
        ZeroHeader();
        return 0;
    }
    const auto* bytes = static_cast<const unsigned char*>(layout);
    version = ReadInt32(bytes + kVersionOffset);
    count = ReadInt32(bytes + kCountOffset);
    SetTitle(reinterpret_cast<const char*>(bytes));
    description.clear();
    if (!IsTitleAccepted())
        return 0;
    if (length >= kDescriptionOffset) {
        const std::uint16_t descriptionLength = ReadUInt16(bytes + kDescriptionLengthOffset);
        if (descriptionLength > 0) {
            // Only within the layout, whatever the stored length claims.
            const char* text = reinterpret_cast<const char*>(bytes + kDescriptionOffset);
            const std::size_t available = length - kDescriptionOffset;
            const void* nul = std::memchr(text, 0, available);
            description.assign(text, nul ? static_cast<const char*>(nul) - text : available);
        }
    }
    return 1;
}

int DynamicDataMap::LoadMap(const void* layout, std::size_t length)
{
    Log(256, "DynamicDataMap::LoadMap");
    try {
        const auto* bytes = static_cast<const unsigned char*>(layout);
        std::vector<IndexEntry> entries;
        std::size_t listed = kListNotEnded;
        const IndexStatus status = ReadIndex(bytes, length, length, version, count, entries, &listed);
        if (listed != kListNotEnded && static_cast<std::int64_t>(listed) != count)
            Log(2, "DynamicDataMap::LoadMap - data appears corrupted");
        if (status == IndexStatus::Sound) {
            for (IndexEntry& entry : entries) {
                auto record = std::make_unique<DynamicMapRec>();
                record->size = entry.size;
                if (entry.size > 0) {
                    const auto size = static_cast<std::size_t>(entry.size);
                    record->bytes = std::make_unique_for_overwrite<unsigned char[]>(size);
                    std::memcpy(record->bytes.get(), bytes + entry.offset, size);
                }
                Replace(std::move(entry.key), std::move(record));
            }
            return 1;
        }
        Log(2, "DynamicDataMap::LoadMap - Dynamic data appears corrupted");
    } catch (const std::exception& e) {
        LogText(xstring("DynamicDataMap::LoadMap - Exception caught - ") + e.what());
    }
    Clear(true);
    return 0;
}

int DynamicDataMap::WriteHeader(void* buffer)
{
    try {
        std::memset(title, 0, sizeof title);
        SetTitle(kTitle);
        version = kWrittenVersion;
        count = static_cast<std::int32_t>(records.size());
        if (!buffer)
            return 0;
        if (description.size() > kMaxDescription) {
            Log(2, "Exception thrown in DynamicDataMap::WriteHeader:  description too long");
            return 0;
        }
        auto* out = static_cast<unsigned char*>(buffer);
        std::memcpy(out, title, kTitleSize);
        WriteInt32(out + kVersionOffset, version);
        WriteInt32(out + kCountOffset, count);
        WriteUInt16(out + kDescriptionLengthOffset, static_cast<std::uint16_t>(description.size() + 1));
        std::memcpy(out + kDescriptionOffset, description.data(), description.size());
        out[kDescriptionOffset + description.size()] = 0;
        return 1;
    } catch (const std::exception& e) {
        LogText(xstring("Exception thrown in DynamicDataMap::WriteHeader:  ") + e.what());
        return 0;
    }
}

int DynamicDataMap::WriteMap(void* buffer)
{
    const std::size_t total = GetBufferSize();
    if (total == 0 || !buffer) {
        Log(2, "DynamicDataMap::WriteMap - the data is too large for a data file");
        return 0;
    }
    const int header = WriteHeader(buffer);
    if (header != 1)
        return header;

    auto* out = static_cast<unsigned char*>(buffer);
    const std::size_t keyCount = records.size();
    std::size_t pos = GetHeaderSize();

    std::size_t written = 0;
    for (const auto& [key, record] : records) {
        std::memcpy(out + pos, key.Text().data(), key.Text().size());
        pos += key.Text().size();
        out[pos++] = 0;
        ++written;
    }
    if (written != keyCount)
        return -2;
    out[pos++] = 0;

    // GetBufferSize has checked that every offset fits in an int32.
    std::size_t blobOffset = pos + kRecordSize * keyCount;
    written = 0;
    for (const auto& [key, record] : records) {
        WriteInt32(out + pos, static_cast<std::int32_t>(blobOffset));
        WriteInt32(out + pos + 4, record->size);
        pos += kRecordSize;
        blobOffset += static_cast<std::size_t>(record->size);
        ++written;
    }
    if (written != keyCount)
        return -2;

    written = 0;
    for (const auto& [key, record] : records) {
        if (record->size > 0) {
            std::memcpy(out + pos, record->bytes.get(), static_cast<std::size_t>(record->size));
            pos += static_cast<std::size_t>(record->size);
        }
        ++written;
    }
    if (written != keyCount)
        return -2;
    return 1;
}

std::size_t DynamicDataMap::GetHeaderSize() const
{
    return kDescriptionOffset + 1 + description.size();
}

std::size_t DynamicDataMap::GetBufferSize() const
{
    if (description.size() > kMaxDescription)
        return 0;
    std::size_t total = GetHeaderSize() + 1;
    for (const auto& [key, record] : records) {
        // Each step stays far below size_t's range once total is capped.
        total += key.Text().size() + 1 + kRecordSize + static_cast<std::size_t>(record->size);
        if (total > kMaxLayout)
            return 0;
    }
    return total;
}

void DynamicDataMap::Clear(bool freeBlobs)
{
    if (freeBlobs)
        RemoveAll();
    ZeroHeader();
}

int DynamicDataMap::SetData(const xstring& key, const void* bytes, std::size_t size)
{
    if (!IsStorableKey(key)) {
        LogText("DynamicDataMap::SetData - invalid key - " + key);
        return 0;
    }
    if (size > kMaxLayout || (size > 0 && !bytes)) {
        LogText("DynamicDataMap::SetData - data too large or missing - " + key);
        return 0;
    }
    try {
        // The new copy is made before the old one goes, so a failure keeps it.
        auto record = std::make_unique<DynamicMapRec>();
        record->size = static_cast<std::int32_t>(size);
        if (size > 0) {
            record->bytes = std::make_unique_for_overwrite<unsigned char[]>(size);
            std::memcpy(record->bytes.get(), bytes, size);
        }
        Replace(key, std::move(record));
        return 1;
    } catch (const std::exception& e) {
        LogText(xstring("DynamicDataMap::SetData - UnHandled exception - ") + e.what());
        return 0;
    }
}

int DynamicDataMap::SetData(const xstring& key, const std::vector<unsigned char>& bytes)
{
    return SetData(key, bytes.data(), bytes.size());
}

int DynamicDataMap::GetData(const xstring& key, void* buffer) const
{
    const DynamicMapRec* record = Find(key);
    if (!record)
        return 0;
    if (record->size > 0) {
        if (!buffer)
            return 0;
        std::memcpy(buffer, record->bytes.get(), static_cast<std::size_t>(record->size));
    }
    return 1;
}

int DynamicDataMap::GetData(const xstring& key, std::vector<unsigned char>& out) const
{
    try {
        const DynamicMapRec* record = Find(key);
        if (!record)
            return 0;
        const unsigned char* first = record->bytes.get();
        out.assign(first, first + record->size);
        return 1;
    } catch (const std::exception& e) {
        LogText(xstring("DynamicDataMap::GetData - UnHandled exception - ") + e.what());
        return 0;
    }
}

int DynamicDataMap::DeleteData(const xstring& key)
{
    return Erase(key) ? 1 : 0;
}

std::int32_t DynamicDataMap::GetSize(const xstring& key) const
{
    const DynamicMapRec* record = Find(key);
    return record ? record->size : 0;
}

}  // namespace Tax
