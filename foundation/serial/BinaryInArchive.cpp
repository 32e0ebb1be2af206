#include "foundation/serial/BinaryInArchive.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

namespace Tax {

BinaryInArchive::BinaryInArchive(std::size_t length) : BinaryOutArchive(length, 0) {}

BinaryInArchive::BinaryInArchive(const unsigned char* data, std::size_t length)
{
    if (data && length)
        assign(data, data + length);
}

BinaryInArchive::BinaryInArchive(std::vector<unsigned char> bytes)
{
    std::vector<unsigned char>::swap(bytes);
}

std::size_t BinaryInArchive::Remaining() const
{
    if (m_position < 0 || static_cast<std::size_t>(m_position) > size())
        return 0;
    return size() - static_cast<std::size_t>(m_position);
}

bool BinaryInArchive::Take(void* out, std::size_t count)
{
    if (count > Remaining())
        return false;
    // The cursor is 32-bit; bytes beyond its reach are not readable.
    if (count > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max() - m_position))
        return false;
    if (count)
        std::memcpy(out, data() + m_position, count);
    m_position += static_cast<std::int32_t>(count);
    return true;
}

bool BinaryInArchive::TakeLittleEndian(std::uint64_t& value, int byteCount)
{
    unsigned char bytes[8];
    if (!Take(bytes, static_cast<std::size_t>(byteCount)))
        return false;
    value = 0;
    for (int i = byteCount - 1; i >= 0; --i)
        value = (value << 8) | bytes[i];
    return true;
}

bool BinaryInArchive::readByte(std::uint8_t& value)
{
    return Take(&value, 1);
}

bool BinaryInArchive::readBool(bool& value)
{
    std::uint8_t byte = 0;
    if (!Take(&byte, 1))
        return false;
    value = byte != 0;
    return true;
}

bool BinaryInArchive::readShort(std::int16_t& value)
{
    std::uint64_t raw = 0;
    if (!TakeLittleEndian(raw, 2))
        return false;
    value = static_cast<std::int16_t>(static_cast<std::uint16_t>(raw));
    return true;
}

bool BinaryInArchive::readUShort(std::uint16_t& value)
{
    std::uint64_t raw = 0;
    if (!TakeLittleEndian(raw, 2))
        return false;
    value = static_cast<std::uint16_t>(raw);
    return true;
}

bool BinaryInArchive::readInt(std::int32_t& value)
{
    std::uint64_t raw = 0;
    if (!TakeLittleEndian(raw, 4))
        return false;
    value = static_cast<std::int32_t>(static_cast<std::uint32_t>(raw));
    return true;
}

bool BinaryInArchive::readUInt(std::uint32_t& value)
{
    std::uint64_t raw = 0;
    if (!TakeLittleEndian(raw, 4))
        return false;
    value = static_cast<std::uint32_t>(raw);
    return true;
}

bool BinaryInArchive::readInt64(std::int64_t& value)
{
    std::uint64_t raw = 0;
    if (!TakeLittleEndian(raw, 8))
        return false;
    value = static_cast<std::int64_t>(raw);
    return true;
}

bool BinaryInArchive::readUInt64(std::uint64_t& value)
{
    return TakeLittleEndian(value, 8);
}

bool BinaryInArchive::readDouble(double& value)
{
    std::uint64_t raw = 0;
    if (!TakeLittleEndian(raw, 8))
        return false;
    value = std::bit_cast<double>(raw);
    return true;
}

bool BinaryInArchive::loadString(std::string& text)
{
    const std::size_t remaining = Remaining();
    if (remaining == 0)
        return false;
    const unsigned char* start = data() + m_position;
    const void* zero = std::memchr(start, 0, remaining);
    if (!zero)
        return false;
    const auto length = static_cast<std::size_t>(static_cast<const unsigned char*>(zero) - start);
    const std::size_t consumed = length + 1;
    if (consumed > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max() - m_position))
        return false;
    text.assign(reinterpret_cast<const char*>(start), length);
    m_position += static_cast<std::int32_t>(consumed);
    return true;
}

std::int32_t BinaryInArchive::GetPosition() const
{
    return m_position;
}

void BinaryInArchive::SetPosition(std::int32_t offset)
{
    m_position = offset;
}

std::int32_t BinaryInArchive::ReadBytes(void* buffer, std::int32_t count)
{
    if (!buffer || count <= 0)
        return 0;
    const std::size_t n = std::min(static_cast<std::size_t>(count), Remaining());
    if (!Take(buffer, n))
        return 0;
    return static_cast<std::int32_t>(n);
}

const unsigned char* BinaryInArchive::GetAt(std::int32_t index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= size())
        return nullptr;
    return data() + index;
}

}  // namespace Tax
