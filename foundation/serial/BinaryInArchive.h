#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/serial/BinaryOutArchive.h"

namespace Tax {

// Reads the binary form written by BinaryOutArchive. Being a
// BinaryOutArchive itself, one object can be filled and then read back from
// offset 0.
//
// Reads never fail loudly: a value whose bytes do not all remain after the
// cursor is not read, and both the variable and the cursor stay as they
// were. Each read returns whether it took the value. A cursor outside the
// bytes (SetPosition does not check) leaves nothing to read.
class BinaryInArchive : public BinaryOutArchive {
public:
    BinaryInArchive() = default;
    // length zero bytes, to be filled in place.
    explicit BinaryInArchive(std::size_t length);
    BinaryInArchive(const unsigned char* data, std::size_t length);
    explicit BinaryInArchive(std::vector<unsigned char> bytes);

    bool readByte(std::uint8_t& value);
    // Any byte but 0 reads as true.
    bool readBool(bool& value);
    bool readShort(std::int16_t& value);
    bool readUShort(std::uint16_t& value);
    bool readInt(std::int32_t& value);
    bool readUInt(std::uint32_t& value);
    bool readInt64(std::int64_t& value);
    bool readUInt64(std::uint64_t& value);
    bool readDouble(double& value);
    // Takes the text only when its zero byte lies within the remaining bytes.
    bool loadString(std::string& text);

    // The same operations under the names some record readers use.
    bool readString(std::string& text) { return loadString(text); }
    bool loadInt(std::int32_t& value) { return readInt(value); }
    bool loadUInt(std::uint32_t& value) { return readUInt(value); }
    bool loadBool(bool& value) { return readBool(value); }

    std::int32_t GetPosition() const;
    void SetPosition(std::int32_t offset);
    // Bytes between the cursor and the end; 0 when the cursor is outside.
    std::size_t Remaining() const;
    // Copies up to count bytes from the cursor, advances past them and
    // returns how many were copied.
    std::int32_t ReadBytes(void* buffer, std::int32_t count);
    // Address of the byte at index; null when index is not below the size.
    const unsigned char* GetAt(std::int32_t index) const;

private:
    // Copies count bytes at the cursor when they all remain and advances.
    bool Take(void* out, std::size_t count);
    bool TakeLittleEndian(std::uint64_t& value, int byteCount);

    std::int32_t m_position = 0;
};

}  // namespace Tax
