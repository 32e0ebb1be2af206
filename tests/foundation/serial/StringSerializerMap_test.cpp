#include "foundation/serial/StringSerializerMap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/LogCapture.h"

using namespace std::string_literals;
using Tax::StringSerializerMap;
using Bytes = std::vector<unsigned char>;

namespace {

Bytes Block(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

Bytes Serialized(const StringSerializerMap& map)
{
    Bytes buffer(map.GetDataSize(), 0xEE);
    EXPECT_EQ(1, map.Serialize(buffer.data(), buffer.size()));
    return buffer;
}

TEST(StringSerializerMapTest, EmptyMapIsOneZeroByte)
{
    StringSerializerMap map;
    EXPECT_EQ(1u, map.GetDataSize());
    unsigned char byte = 0xEE;
    EXPECT_EQ(1, map.Serialize(&byte, 1));
    EXPECT_EQ(0, byte);
}

TEST(StringSerializerMapTest, BlockHoldsEntriesInByteOrder)
{
    StringSerializerMap map;
    map["b"] = "2";
    map["B"] = "";
    map["a"] = "1";
    EXPECT_EQ(1u + 3 + 2 + 3 + 3, map.GetDataSize());
    EXPECT_EQ(Block("B\0\0a\0001\0b\0002\0\0"s), Serialized(map));
}

TEST(StringSerializerMapTest, RoundTrips)
{
    StringSerializerMap map;
    map["Line1"] = "12,345";
    map["Name"] = "O'Neil & Sons";
    map["Empty"] = "";
    const Bytes block = Serialized(map);

    StringSerializerMap back;
    back["stale"] = "x";
    EXPECT_EQ(1, back.Deserialize(block.data(), block.size()));
    EXPECT_EQ(map.GetMap(), back.GetMap());
    EXPECT_FALSE(back.HasKey("stale"));
}

struct DeserializeCase {
    const char* name;
    std::string block;
    int result;
    std::vector<std::pair<std::string, std::string>> entries;
};

TEST(StringSerializerMapTest, DeserializeReadsUpToTheEmptyKey)
{
    const DeserializeCase cases[] = {
        {"empty block", ""s, 1, {}},
        {"starts with zero", "\0k\0v\0"s, 1, {}},
        {"repeated key keeps the last value", "k\0one\0k\0two\0\0"s, 1, {{"k", "two"}}},
        {"missing final zero", "k\0v\0"s, 1, {{"k", "v"}}},
        {"stops at the empty key", "a\0001\0\0b\0002\0"s, 1, {{"a", "1"}}},
        {"value cut off", "a\0001\0b\0002"s, 0, {{"a", "1"}}},
        {"key without value", "a\0001\0b\0"s, 0, {{"a", "1"}}},
        {"key cut off", "a\0001\0bc"s, 0, {{"a", "1"}}},
    };
    for (const DeserializeCase& c : cases) {
        SCOPED_TRACE(c.name);
        TestSupport::LogCapture log;
        StringSerializerMap map;
        const Bytes block = Block(c.block);
        EXPECT_EQ(c.result, map.Deserialize(block.data(), block.size()));
        std::vector<std::pair<std::string, std::string>> entries(map.GetMap().begin(), map.GetMap().end());
        EXPECT_EQ(c.entries, entries);
        EXPECT_EQ(c.result == 0, log.Contains(2, "Error in StringSerializerMap::Deserialize")) << log.Dump();
    }
}

TEST(StringSerializerMapTest, SerializeRefusesWhatTheBlockCannotHold)
{
    StringSerializerMap map;
    map["k"] = "v";
    Bytes buffer(16, 0xEE);
    EXPECT_EQ(0, map.Serialize(nullptr, 5));
    EXPECT_EQ(0, map.Serialize(buffer.data(), 0));
    // Too large: the block's end would be unclear.
    EXPECT_EQ(0, map.Serialize(buffer.data(), 6));
    // Too small: nothing may be written beyond the buffer.
    EXPECT_EQ(0, map.Serialize(buffer.data(), 3));
    EXPECT_EQ(0xEE, buffer[3]);

    TestSupport::LogCapture log;
    StringSerializerMap emptyKey;
    emptyKey[""] = "v";
    emptyKey["z"] = "lost otherwise";
    Bytes sized(emptyKey.GetDataSize());
    EXPECT_EQ(0, emptyKey.Serialize(sized.data(), sized.size()));

    StringSerializerMap zeroInValue;
    zeroInValue["k"] = Tax::xstring("a\0b"s);
    Bytes sized2(zeroInValue.GetDataSize());
    EXPECT_EQ(0, zeroInValue.Serialize(sized2.data(), sized2.size()));
    EXPECT_EQ(2, log.Count("Error in StringSerializerMap::Serialize")) << log.Dump();
}

TEST(StringSerializerMapTest, LookupDoesNotInsertButElementAccessDoes)
{
    StringSerializerMap map;
    EXPECT_EQ("", map.GetValue("absent"));
    EXPECT_EQ(0u, map.GetCount());
    map["absent"];
    EXPECT_EQ(1u, map.GetCount());
    map["k"] = "v";
    EXPECT_EQ("v", map.GetValue("k"));
    map.Clear();
    EXPECT_EQ(0u, map.GetCount());
}

}  // namespace
