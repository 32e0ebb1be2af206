#include "foundation/serial/BinaryOutArchive.h"

#include <bit>
#include <cstring>

namespace Tax {

void BinaryOutArchive::AppendLittleEndian(std::uint64_t value, int byteCount)
{
    for (int i = 0; i < byteCount; ++i)
        push_back(static_cast<unsigned char>(value >> (8 * i)));
}

void BinaryOutArchive::saveByte(std::uint8_t value)
{
    push_back(value);
}

void BinaryOutArchive::saveBool(bool value)
{
    push_back(value ? 1 : 0);
}

void BinaryOutArchive::saveShort(std::int16_t value)
{
    AppendLittleEndian(static_cast<std::uint16_t>(value), 2);
}

void BinaryOutArchive::saveUShort(std::uint16_t value)
{
    AppendLittleEndian(value, 2);
}

void BinaryOutArchive::saveInt(std::int32_t value)
{
    AppendLittleEndian(static_cast<std::uint32_t>(value), 4);
}

void BinaryOutArchive::saveUInt(std::uint32_t value)
{
    AppendLittleEndian(value, 4);
}

void BinaryOutArchive::saveInt64(std::int64_t value)
{
    AppendLittleEndian(static_cast<std::uint64_t>(value), 8);
}

void BinaryOutArchive::saveUInt64(std::uint64_t value)
{
    AppendLittleEndian(value, 8);
}

void BinaryOutArchive::saveDouble(double value)
{
    AppendLittleEndian(std::bit_cast<std::uint64_t>(value), 8);
}

void BinaryOutArchive::writeString(const char* text)
{
    if (text)
        saveBytes(text, std::strlen(text));
    push_back(0);
}

void BinaryOutArchive::saveString(const std::string& text)
{
    writeString(text.c_str());
}

void BinaryOutArchive::saveBytes(const void* data, std::size_t count)
{
    if (!data || count == 0)
        return;
    const auto* bytes = static_cast<const unsigned char*>(data);
    insert(end(), bytes, bytes + count);
}

}  // namespace Tax
