#include "store/keyedfile/KeyedLayout.h"

#include <cctype>
#include <cstring>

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

xstring UpperKey(const xstring& key)
{
    xstring upper(key);
    for (char& ch : upper)
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return upper;
}

}  // namespace Tax::KeyedLayout
