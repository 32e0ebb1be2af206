#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Tax {

// The binary form of the program's records: values appended in call order,
// without names or lengths. Integers are little-endian, a boolean is one
// byte (0 or 1), a text is its bytes followed by one zero byte. Appending
// fails only when memory runs out.
class BinaryOutArchive : public std::vector<unsigned char> {
public:
    using std::vector<unsigned char>::vector;
    BinaryOutArchive() = default;

    void saveByte(std::uint8_t value);
    void saveBool(bool value);
    void saveShort(std::int16_t value);
    void saveUShort(std::uint16_t value);
    void saveInt(std::int32_t value);
    void saveUInt(std::uint32_t value);
    void saveInt64(std::int64_t value);
    void saveUInt64(std::uint64_t value);
    void saveDouble(double value);
    // A text ends at its first zero byte: what follows could not be read
    // back and would shift every later field. Null writes an empty text.
    void writeString(const char* text);
    void saveString(const std::string& text);
    // Raw bytes, no terminator.
    void saveBytes(const void* data, std::size_t count);

    // The same operations under the names some record writers use.
    void writeShort(std::int16_t value) { saveShort(value); }
    void writeInt(std::int32_t value) { saveInt(value); }
    void writeUInt(std::uint32_t value) { saveUInt(value); }
    void writeInt64(std::int64_t value) { saveInt64(value); }

private:
    void AppendLittleEndian(std::uint64_t value, int byteCount);
};

}  // namespace Tax
