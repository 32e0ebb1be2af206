#include "store/keyedfile/KeyedLayout.h"

#include <cctype>
#include <cstring>

#include "foundation/strings/StrHelpers.h"

namespace Tax::KeyedLayout {

namespace {

bool BeginsWith(const char* field, std::size_t available, const char* known)
{
    const std::size_t length = std::strlen(known);
    return length <= available && std::memcmp(field, known, length) == 0;
}

}  // namespace

bool IsAcceptedTitle(const void* title, std::size_t available)
{
    if (!title)
        return false;
    const char* field = static_cast<const char*>(title);
    if (available > kTitleSize)
        available = kTitleSize;
    return BeginsWith(field, available, kTitle) || BeginsWith(field, available, kOldTitle);
}

std::int32_t ReadInt32(const unsigned char* bytes)
{
    const std::uint32_t value = static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
                                (static_cast<std::uint32_t>(bytes[2]) << 16) |
                                (static_cast<std::uint32_t>(bytes[3]) << 24);
    return static_cast<std::int32_t>(value);
}

std::uint16_t ReadUInt16(const unsigned char* bytes)
{
    return static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
}

void WriteInt32(unsigned char* bytes, std::int32_t value)
{
    const std::uint32_t bits = static_cast<std::uint32_t>(value);
    bytes[0] = static_cast<unsigned char>(bits);
    bytes[1] = static_cast<unsigned char>(bits >> 8);
    bytes[2] = static_cast<unsigned char>(bits >> 16);
    bytes[3] = static_cast<unsigned char>(bits >> 24);
}

void WriteUInt16(unsigned char* bytes, std::uint16_t value)
{
    bytes[0] = static_cast<unsigned char>(value);
    bytes[1] = static_cast<unsigned char>(value >> 8);
}

IndexStatus ReadIndex(const unsigned char* bytes, std::size_t available, std::size_t length, std::int32_t version,
                      std::int32_t count, std::vector<IndexEntry>& entries, std::size_t* listed)
{
    entries.clear();
    if (listed != nullptr)
        *listed = kListNotEnded;
    if (available > length)
        available = length;
    if (bytes == nullptr || length < kHeaderSize)
        return IndexStatus::Damaged;
    std::size_t pos = kHeaderSize;
    if (version == kWrittenVersion) {
        if (length < kDescriptionOffset)
            return IndexStatus::Damaged;
        if (available < kDescriptionOffset)
            return IndexStatus::NeedMore;
        pos = kDescriptionOffset + ReadUInt16(bytes + kDescriptionLengthOffset);
        if (pos > length)
            return IndexStatus::Damaged;
    }

    std::size_t keys = 0;
    if (pos != length) {
        for (;;) {
            if (pos >= available)
                return available < length ? IndexStatus::NeedMore : IndexStatus::Damaged;
            const auto* nul = static_cast<const unsigned char*>(std::memchr(bytes + pos, 0, available - pos));
            if (nul == nullptr)
                return available < length ? IndexStatus::NeedMore : IndexStatus::Damaged;
            const std::size_t end = static_cast<std::size_t>(nul - bytes);
            if (end == pos) {
                ++pos;
                break;
            }
            IndexEntry entry;
            entry.key.assign(reinterpret_cast<const char*>(bytes + pos), end - pos);
            AsciiMakeUpper(entry.key);
            entries.push_back(std::move(entry));
            ++keys;
            pos = end + 1;
        }
    }

    if (listed != nullptr)
        *listed = keys;
    std::size_t stored = 0;
    for (; stored < keys && pos + kRecordSize <= length; ++stored) {
        if (pos + kRecordSize > available)
            return IndexStatus::NeedMore;
        const std::int32_t offset = ReadInt32(bytes + pos);
        const std::int32_t size = ReadInt32(bytes + pos + 4);
        pos += kRecordSize;
        if (offset < 0 || size < 0 || static_cast<std::uint64_t>(offset) + static_cast<std::uint64_t>(size) > length)
            break;
        entries[stored].offset = offset;
        entries[stored].size = size;
    }
    entries.resize(stored);
    return static_cast<std::int64_t>(stored) == count ? IndexStatus::Sound : IndexStatus::Damaged;
}

xstring UpperKey(const xstring& key)
{
    return AsciiUpper(key);
}

}  // namespace Tax::KeyedLayout
