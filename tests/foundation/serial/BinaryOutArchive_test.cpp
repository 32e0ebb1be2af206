#include "foundation/serial/BinaryOutArchive.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

struct ByteFormCase {
    const char* name;
    std::function<void(Tax::BinaryOutArchive&)> write;
    Bytes expected;
};

TEST(BinaryOutArchiveTest, ValuesAreLittleEndianWithoutNamesOrLengths)
{
    const ByteFormCase cases[] = {
        {"byte", [](auto& a) { a.saveByte(0xAB); }, {0xAB}},
        {"bool true", [](auto& a) { a.saveBool(true); }, {1}},
        {"bool false", [](auto& a) { a.saveBool(false); }, {0}},
        {"short", [](auto& a) { a.saveShort(-2); }, {0xFE, 0xFF}},
        {"int", [](auto& a) { a.saveInt(0x01020304); }, {4, 3, 2, 1}},
        {"negative int", [](auto& a) { a.writeInt(-1); }, {0xFF, 0xFF, 0xFF, 0xFF}},
        {"unsigned int", [](auto& a) { a.saveUInt(0x80000001u); }, {1, 0, 0, 0x80}},
        {"64-bit", [](auto& a) { a.saveInt64(0x0102030405060708LL); }, {8, 7, 6, 5, 4, 3, 2, 1}},
        {"double", [](auto& a) { a.saveDouble(1.0); }, {0, 0, 0, 0, 0, 0, 0xF0, 0x3F}},
        {"C string", [](auto& a) { a.writeString("ab"); }, {'a', 'b', 0}},
        {"empty string", [](auto& a) { a.saveString(""); }, {0}},
        {"null C string", [](auto& a) { a.writeString(nullptr); }, {0}},
        // The rest could not be read back and would shift every later field.
        {"text ends at a zero byte", [](auto& a) { a.saveString(std::string("ab\0cd", 5)); }, {'a', 'b', 0}},
        {"raw bytes", [](auto& a) { a.saveBytes("xy", 2); }, {'x', 'y'}},
        {"in call order", [](auto& a) { a.saveBool(true); a.writeString("z"); a.writeShort(1); }, {1, 'z', 0, 1, 0}},
    };
    for (const ByteFormCase& c : cases) {
        SCOPED_TRACE(c.name);
        Tax::BinaryOutArchive archive;
        c.write(archive);
        EXPECT_EQ(c.expected, static_cast<const Bytes&>(archive));
    }
}

}  // namespace
