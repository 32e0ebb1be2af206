#include "foundation/serial/BinaryInArchive.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

using Tax::BinaryInArchive;

namespace {

BinaryInArchive Archive(std::vector<unsigned char> bytes)
{
    return BinaryInArchive(std::move(bytes));
}

TEST(BinaryInArchiveTest, ReadsWhatTheOutArchiveWrote)
{
    BinaryInArchive archive;
    archive.saveByte(7);
    archive.saveBool(true);
    archive.saveShort(-300);
    archive.saveUShort(65000);
    archive.saveInt(-123456);
    archive.saveUInt(4000000000u);
    archive.saveInt64(-(1LL << 50));
    archive.saveUInt64(~0ULL);
    archive.saveDouble(-2.75);
    archive.writeString("text");
    archive.saveString("");

    std::uint8_t byte = 0;
    bool flag = false;
    std::int16_t s = 0;
    std::uint16_t us = 0;
    std::int32_t i = 0;
    std::uint32_t u = 0;
    std::int64_t l = 0;
    std::uint64_t ul = 0;
    double d = 0;
    std::string text;
    std::string empty = "x";
    EXPECT_TRUE(archive.readByte(byte));
    EXPECT_TRUE(archive.readBool(flag));
    EXPECT_TRUE(archive.readShort(s));
    EXPECT_TRUE(archive.readUShort(us));
    EXPECT_TRUE(archive.readInt(i));
    EXPECT_TRUE(archive.readUInt(u));
    EXPECT_TRUE(archive.readInt64(l));
    EXPECT_TRUE(archive.readUInt64(ul));
    EXPECT_TRUE(archive.readDouble(d));
    EXPECT_TRUE(archive.loadString(text));
    EXPECT_TRUE(archive.readString(empty));
    EXPECT_EQ(7, byte);
    EXPECT_TRUE(flag);
    EXPECT_EQ(-300, s);
    EXPECT_EQ(65000, us);
    EXPECT_EQ(-123456, i);
    EXPECT_EQ(4000000000u, u);
    EXPECT_EQ(-(1LL << 50), l);
    EXPECT_EQ(~0ULL, ul);
    EXPECT_EQ(-2.75, d);
    EXPECT_EQ("text", text);
    EXPECT_EQ("", empty);
    EXPECT_EQ(static_cast<std::int32_t>(archive.size()), archive.GetPosition());
    EXPECT_EQ(0u, archive.Remaining());
}

TEST(BinaryInArchiveTest, AnyNonZeroByteReadsAsTrue)
{
    BinaryInArchive archive = Archive({2, 0});
    bool a = false;
    bool b = true;
    archive.readBool(a);
    archive.readBool(b);
    EXPECT_TRUE(a);
    EXPECT_FALSE(b);
}

// Reads that find too few bytes leave the variable and the cursor alone.
struct ShortReadCase {
    const char* name;
    std::vector<unsigned char> bytes;
    std::int32_t position;
};

TEST(BinaryInArchiveTest, ShortReadsChangeNothing)
{
    const ShortReadCase cases[] = {
        {"empty archive", {}, 0},
        {"one byte short", {1, 2, 3, 4, 5, 6, 7}, 0},
        {"cursor near the end", {1, 2, 3, 4, 5, 6, 7, 8, 9}, 6},
        {"cursor at the end", {1, 2, 3, 4}, 4},
        {"cursor past the end", {1, 2, 3, 4}, 9},
        {"negative cursor", {1, 2, 3, 4, 5, 6, 7, 8}, -2},
    };
    for (const ShortReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        BinaryInArchive archive = Archive(c.bytes);
        archive.SetPosition(c.position);
        std::int64_t l = 42;
        EXPECT_FALSE(archive.readInt64(l));
        EXPECT_EQ(42, l);
        EXPECT_EQ(c.position, archive.GetPosition());
    }
}

TEST(BinaryInArchiveTest, IntWithThreeBytesLeftThenStringReadsThem)
{
    BinaryInArchive archive = Archive({'a', 'b', 0});
    std::int32_t i = 99;
    EXPECT_FALSE(archive.readInt(i));
    EXPECT_EQ(99, i);
    EXPECT_EQ(0, archive.GetPosition());
    std::string text;
    EXPECT_TRUE(archive.loadString(text));
    EXPECT_EQ("ab", text);
    EXPECT_EQ(3, archive.GetPosition());
}

TEST(BinaryInArchiveTest, StringNeedsItsZeroByteInsideTheData)
{
    std::string text = "old";
    BinaryInArchive unterminated = Archive({'a', 'b', 'c'});
    EXPECT_FALSE(unterminated.loadString(text));
    EXPECT_EQ("old", text);
    EXPECT_EQ(0, unterminated.GetPosition());

    BinaryInArchive atEnd = Archive({'a', 0});
    atEnd.SetPosition(2);
    EXPECT_FALSE(atEnd.loadString(text));
    EXPECT_EQ("old", text);
    EXPECT_EQ(2, atEnd.GetPosition());
}

TEST(BinaryInArchiveTest, ReadBytesCopiesWhatRemains)
{
    BinaryInArchive archive = Archive({1, 2, 3, 4, 5});
    archive.SetPosition(1);
    unsigned char buffer[8] = {};
    EXPECT_EQ(2, archive.ReadBytes(buffer, 2));
    EXPECT_EQ(2, buffer[0]);
    EXPECT_EQ(3, buffer[1]);
    EXPECT_EQ(3, archive.GetPosition());
    EXPECT_EQ(2, archive.ReadBytes(buffer, 8));
    EXPECT_EQ(5, buffer[1]);
    EXPECT_EQ(5, archive.GetPosition());
    EXPECT_EQ(0, archive.ReadBytes(buffer, 8));
    EXPECT_EQ(0, archive.ReadBytes(nullptr, 8));
    archive.SetPosition(0);
    EXPECT_EQ(0, archive.ReadBytes(buffer, -1));
    EXPECT_EQ(0, archive.GetPosition());
}

TEST(BinaryInArchiveTest, GetAtAnswersOnlyIndicesInside)
{
    BinaryInArchive archive = Archive({10, 20});
    ASSERT_NE(nullptr, archive.GetAt(1));
    EXPECT_EQ(20, *archive.GetAt(1));
    EXPECT_EQ(nullptr, archive.GetAt(2));
    EXPECT_EQ(nullptr, archive.GetAt(-1));
}

TEST(BinaryInArchiveTest, LengthConstructorGivesZeroBytes)
{
    BinaryInArchive archive(3);
    EXPECT_EQ((std::vector<unsigned char>{0, 0, 0}), static_cast<const std::vector<unsigned char>&>(archive));
    const unsigned char data[] = {5, 6};
    BinaryInArchive copied(data, 2);
    EXPECT_EQ(2u, copied.size());
    EXPECT_EQ(0, copied.GetPosition());
}

}  // namespace
