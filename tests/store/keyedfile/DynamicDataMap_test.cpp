#include "store/keyedfile/DynamicDataMap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "tests/store/keyedfile/LayoutBytes.h"
#include "tests/support/LogCapture.h"

namespace {

using namespace std::string_literals;
using namespace std::string_view_literals;
using KeyedTest::Append;
using KeyedTest::AppendInt32;
using KeyedTest::AppendZeros;
using KeyedTest::Bytes;

Bytes Blob(std::string_view text)
{
    return Bytes(text.begin(), text.end());
}

// Three keys given out of order, one form-copy pair, a description.
void FillSmallStore(Tax::DynamicDataMap& map)
{
    map.SetDescription("Test");
    ASSERT_EQ(1, map.SetData("FORMDATA_1_W2_10", nullptr, 0));
    ASSERT_EQ(1, map.SetData("A", Blob("xyz")));
    ASSERT_EQ(1, map.SetData("FORMDATA_1_W2_2", Bytes{0xFF, 0x00}));
}

// The same store, spelled out byte by byte.
Bytes SmallStoreLayout()
{
    Bytes out;
    Append(out, "QuoRIN Data File, QuoRIN,Inc.");  // 29 characters
    AppendZeros(out, 71);
    Append(out, {0x14, 0x00, 0x00, 0x00});  // version 20
    Append(out, {0x03, 0x00, 0x00, 0x00});  // count 3
    Append(out, {0x05, 0x00});              // "Test" and its NUL
    Append(out, "Test\0"sv);
    // Keys in key order: copy 2 before copy 10; then the list's end.
    Append(out, "A\0FORMDATA_1_W2_2\0FORMDATA_1_W2_10\0\0"sv);
    // Records start at 151; blobs at 151 + 24 = 175.
    Append(out, {175, 0, 0, 0, 3, 0, 0, 0});
    Append(out, {178, 0, 0, 0, 2, 0, 0, 0});
    Append(out, {180, 0, 0, 0, 0, 0, 0, 0});
    Append(out, "xyz");
    Append(out, {0xFF, 0x00});
    return out;
}

Bytes Write(Tax::DynamicDataMap& map)
{
    Bytes out(map.GetBufferSize());
    EXPECT_EQ(1, map.WriteMap(out.data()));
    return out;
}

int Load(Tax::DynamicDataMap& map, const Bytes& layout)
{
    map.SetHeaderInfo(layout.data(), layout.size());
    return map.LoadMap(layout.data(), layout.size());
}

TEST(DynamicDataMapTest, WriteMapProducesTheExactLayout)
{
    Tax::DynamicDataMap map;
    FillSmallStore(map);
    const Bytes expected = SmallStoreLayout();
    ASSERT_EQ(180u, expected.size());
    EXPECT_EQ(115u, map.GetHeaderSize());
    EXPECT_EQ(expected.size(), map.GetBufferSize());
    EXPECT_EQ(expected, Write(map));
    EXPECT_EQ(20, map.GetVersion());
    EXPECT_EQ(3, map.GetCount());
    EXPECT_STREQ("QuoRIN Data File, QuoRIN,Inc.", map.GetTitle());
}

TEST(DynamicDataMapTest, EmptyStoreIs112BytesAndLoadsBack)
{
    Bytes expected;
    Append(expected, "QuoRIN Data File, QuoRIN,Inc.");
    AppendZeros(expected, 71);
    Append(expected, {0x14, 0, 0, 0, 0, 0, 0, 0, 0x01, 0x00, 0x00, 0x00});

    Tax::DynamicDataMap map;
    EXPECT_EQ(111u, map.GetHeaderSize());
    Bytes header(111);
    EXPECT_EQ(1, map.WriteHeader(header.data()));
    EXPECT_EQ(Bytes(expected.begin(), expected.end() - 1), header);
    EXPECT_EQ(expected, Write(map));

    Tax::DynamicDataMap loaded;
    EXPECT_EQ(1, loaded.SetHeaderInfo(expected.data(), expected.size()));
    EXPECT_EQ(1, loaded.LoadMap(expected.data(), expected.size()));
    EXPECT_TRUE(loaded.empty());
    EXPECT_EQ("", loaded.GetDescription());

    // A new file holds the header alone, without the key-list terminator.
    Tax::DynamicDataMap created;
    EXPECT_EQ(1, created.SetHeaderInfo(header.data(), header.size()));
    EXPECT_EQ(1, created.LoadMap(header.data(), header.size()));
    EXPECT_TRUE(created.empty());
}

TEST(DynamicDataMapTest, LoadReadsHeaderDescriptionAndUpperCasesKeys)
{
    Bytes layout = SmallStoreLayout();
    // Spell the first key in lower case: readers upper-case what they read.
    layout[115] = 'a';

    Tax::DynamicDataMap map;
    ASSERT_EQ(1, Load(map, layout));
    EXPECT_EQ("Test", map.GetDescription());
    EXPECT_EQ(3, map.GetCount());
    EXPECT_EQ(3u, map.size());
    Bytes blob;
    EXPECT_EQ(1, map.GetData("A", blob));
    EXPECT_EQ(Blob("xyz"), blob);
    EXPECT_EQ(0, map.GetData("a", blob));
    EXPECT_EQ(1, map.GetData("FORMDATA_1_W2_2", blob));
    EXPECT_EQ((Bytes{0xFF, 0x00}), blob);
    EXPECT_EQ(0, map.GetSize("FORMDATA_1_W2_10"));
    EXPECT_TRUE(map.Contains("FORMDATA_1_W2_10"));
    EXPECT_EQ(SmallStoreLayout(), Write(map));
}

TEST(DynamicDataMapTest, OlderTitleIsAcceptedUnknownTitleIsNot)
{
    Bytes layout = SmallStoreLayout();
    Tax::DynamicDataMap map;
    EXPECT_EQ(1, map.SetHeaderInfo(layout.data(), layout.size()));

    Bytes old = KeyedTest::Header(KeyedTest::kOldTitle, 20, 0);
    Append(old, {0x01, 0x00, 0x00, 0x00});
    EXPECT_EQ(1, map.SetHeaderInfo(old.data(), old.size()));
    EXPECT_EQ(1, map.LoadMap(old.data(), old.size()));

    layout[0] = 'q';
    EXPECT_EQ(0, map.SetHeaderInfo(layout.data(), layout.size()));
    // Fields are copied even when the title is refused.
    EXPECT_EQ(20, map.GetVersion());
    EXPECT_EQ(3, map.GetCount());
    EXPECT_EQ(0, map.SetHeaderInfo(nullptr, 0));
}

TEST(DynamicDataMapTest, LaterDuplicateKeyReplacesEarlierRecord)
{
    Bytes layout = KeyedTest::Header(KeyedTest::kTitle, 20, 2);
    Append(layout, {0x01, 0x00, 0x00});
    Append(layout, "k\0K\0\0"sv);  // both read as "K"
    const std::int32_t blobs = static_cast<std::int32_t>(layout.size()) + 16;
    AppendInt32(layout, blobs);
    AppendInt32(layout, 1);
    AppendInt32(layout, blobs + 1);
    AppendInt32(layout, 1);
    Append(layout, "12");

    Tax::DynamicDataMap map;
    ASSERT_EQ(1, Load(map, layout));
    ASSERT_EQ(1u, map.size());
    Bytes blob;
    EXPECT_EQ(1, map.GetData("K", blob));
    EXPECT_EQ(Blob("2"), blob);
}

TEST(DynamicDataMapTest, SetGetDeleteAndClear)
{
    Tax::DynamicDataMap map;
    EXPECT_EQ(1, map.SetData("K", Blob("first")));
    EXPECT_EQ(1, map.SetData("K", Blob("2nd")));
    EXPECT_EQ(3, map.GetSize("K"));
    char buffer[3] = {};
    EXPECT_EQ(1, map.GetData("K", buffer));
    EXPECT_EQ("2nd", std::string(buffer, 3));
    EXPECT_EQ(0, map.GetData("k", buffer));
    EXPECT_EQ(0, map.GetSize("absent"));

    EXPECT_EQ(0, map.DeleteData("k"));
    EXPECT_EQ(1, map.DeleteData("K"));
    EXPECT_EQ(0, map.DeleteData("K"));

    map.SetData("A", Blob("1"));
    map.SetDescription("d");
    Write(map);
    map.Clear(false);
    EXPECT_EQ(1u, map.size());
    EXPECT_EQ(0, map.GetVersion());
    EXPECT_EQ(0, map.GetCount());
    EXPECT_STREQ("", map.GetTitle());
    EXPECT_EQ("", map.GetDescription());
    map.Clear(true);
    EXPECT_TRUE(map.empty());
}

TEST(DynamicDataMapTest, KeysThatWouldBreakTheKeyListAreRefused)
{
    TestSupport::LogCapture log;
    Tax::DynamicDataMap map;
    EXPECT_EQ(0, map.SetData("", Blob("x")));
    EXPECT_EQ(0, map.SetData("A\0B"s, Blob("x")));
    EXPECT_TRUE(map.empty());
    EXPECT_EQ(2, log.Count("DynamicDataMap::SetData - invalid key"));
}

TEST(DynamicDataMapTest, BlobsBeyondInt32AreRefusedAndKeepTheOldBlob)
{
    TestSupport::LogCapture log;
    Tax::DynamicDataMap map;
    ASSERT_EQ(1, map.SetData("K", Blob("old")));
    const unsigned char byte = 0;
    // Refused from the size alone; the bytes are never read.
    const std::size_t tooLarge = static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()) + 1;
    EXPECT_EQ(0, map.SetData("K", &byte, tooLarge));
    EXPECT_EQ(0, map.SetData("NEW", &byte, std::numeric_limits<std::size_t>::max()));
    EXPECT_EQ(0, map.SetData("NEW", nullptr, 5));
    EXPECT_EQ(3, map.GetSize("K"));
    EXPECT_FALSE(map.Contains("NEW"));
    EXPECT_TRUE(log.Contains(2, "DynamicDataMap::SetData - data too large or missing - K")) << log.Dump();
}

TEST(DynamicDataMapTest, LayoutBeyondInt32FailsCleanly)
{
    TestSupport::LogCapture log;
    Tax::DynamicDataMap map;
    ASSERT_EQ(1, map.SetData("A", Blob("a")));
    ASSERT_EQ(1, map.SetData("B", Blob("b")));
    // Each record alone is representable, together they are not. The sizes
    // are raised in place so the test needs no gigabytes; the writer must
    // fail before it copies anything.
    const std::int32_t large = std::numeric_limits<std::int32_t>::max() - 200;
    map.Find("A")->size = large;
    map.Find("B")->size = large;
    EXPECT_EQ(0u, map.GetBufferSize());
    Bytes buffer(200, 0xEE);
    EXPECT_EQ(0, map.WriteMap(buffer.data()));
    EXPECT_EQ(Bytes(200, 0xEE), buffer);
    EXPECT_TRUE(log.Contains(2, "DynamicDataMap::WriteMap")) << log.Dump();
    map.Find("A")->size = 1;
    map.Find("B")->size = 1;
}

TEST(DynamicDataMapTest, DescriptionMustFitItsSixteenBitLength)
{
    Tax::DynamicDataMap map;
    map.SetDescription(std::string(65534, 'd'));
    const std::size_t size = map.GetBufferSize();
    ASSERT_EQ(111u + 65534u + 1u, size);
    Bytes out(size);
    ASSERT_EQ(1, map.WriteMap(out.data()));
    EXPECT_EQ(0xFF, out[108]);
    EXPECT_EQ(0xFF, out[109]);
    Tax::DynamicDataMap loaded;
    ASSERT_EQ(1, Load(loaded, out));
    EXPECT_EQ(65534, loaded.GetDescription().GetLength());

    TestSupport::LogCapture log;
    map.SetDescription(std::string(65535, 'd'));
    EXPECT_EQ(0u, map.GetBufferSize());
    EXPECT_EQ(0, map.WriteMap(out.data()));
}

TEST(DynamicDataMapTest, ThousandsOfKeysWithBlobsOfAllSizesRoundTrip)
{
    Tax::DynamicDataMap map;
    map.SetDescription("round trip");
    const std::size_t sizes[] = {0, 1, 2, 7, 100, 4096};
    std::uint32_t seed = 12345;
    auto nextByte = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return static_cast<unsigned char>(seed >> 16);
    };
    auto makeBlob = [&](std::size_t size) {
        Bytes blob(size);
        for (unsigned char& b : blob)
            b = nextByte();
        return blob;
    };
    std::vector<std::pair<std::string, Bytes>> expected;
    for (int i = 0; i < 3000; ++i) {
        const std::string key = (i % 3 == 0 ? "FORMDATA_1_F" + std::to_string(i % 7) + "_" : "KEY_") + std::to_string(i);
        expected.emplace_back(key, makeBlob(sizes[i % std::size(sizes)]));
    }
    for (int i = 0; i < 8; ++i)
        expected.emplace_back("BIG64K_" + std::to_string(i), makeBlob(64 * 1024));
    for (int i = 0; i < 3; ++i)
        expected.emplace_back("BIG1M_" + std::to_string(i), makeBlob(1024 * 1024));
    for (const auto& [key, blob] : expected)
        ASSERT_EQ(1, map.SetData(key, blob));

    const Bytes layout = Write(map);
    Tax::DynamicDataMap loaded;
    ASSERT_EQ(1, Load(loaded, layout));
    EXPECT_EQ("round trip", loaded.GetDescription());
    ASSERT_EQ(expected.size(), loaded.size());
    for (const auto& [key, blob] : expected) {
        Bytes got;
        ASSERT_EQ(1, loaded.GetData(key, got)) << key;
        ASSERT_EQ(blob, got) << key;
    }
    // Written again, the same bytes.
    EXPECT_EQ(layout, Write(loaded));
}

// Damaged layouts: each must fail to load, leave the map empty, and read
// nothing outside the buffer.
struct DamageCase {
    const char* name;
    std::function<Bytes()> make;
};

Bytes WithInt32(std::size_t at, std::int32_t value)
{
    Bytes layout = SmallStoreLayout();
    KeyedTest::PutInt32(layout, at, value);
    return layout;
}

Bytes Truncated(std::size_t length)
{
    Bytes layout = SmallStoreLayout();
    layout.resize(length);
    return layout;
}

TEST(DynamicDataMapTest, DamagedLayoutsFailWithAnEmptyMap)
{
    // Records of the small store: A at 151, W2_2 at 159, W2_10 at 167.
    const DamageCase cases[] = {
        {"empty buffer", [] { return Bytes{}; }},
        {"shorter than the header", [] { return Truncated(60); }},
        {"no description length", [] { return Truncated(109); }},
        {"cut inside the description", [] { return Truncated(112); }},
        {"cut inside the key list", [] { return Truncated(140); }},
        {"cut before the key list's end", [] { return Truncated(150); }},
        {"cut inside the records", [] { return Truncated(160); }},
        {"cut inside the blobs", [] { return Truncated(178); }},
        {"description length past the end",
         [] {
             Bytes layout = SmallStoreLayout();
             layout[108] = 0xFF;
             layout[109] = 0xFF;
             return layout;
         }},
        {"description length past the end, no keys",
         [] {
             Bytes layout = KeyedTest::Header(KeyedTest::kTitle, 20, 0);
             Append(layout, {0x40, 0x00});
             Append(layout, "abc");
             return layout;
         }},
        {"key list without terminator, count 0",
         [] {
             Bytes layout = KeyedTest::Header(KeyedTest::kTitle, 20, 0);
             Append(layout, {0x01, 0x00, 0x00});
             Append(layout, "ABC\0DEF"sv);
             return layout;
         }},
        {"count larger than the keys", [] { return WithInt32(104, 4); }},
        {"count smaller than the keys", [] { return WithInt32(104, 2); }},
        {"huge count", [] { return WithInt32(104, std::numeric_limits<std::int32_t>::max()); }},
        {"negative count", [] { return WithInt32(104, -1); }},
        {"negative offset", [] { return WithInt32(151, -1); }},
        {"negative size", [] { return WithInt32(155, -3); }},
        {"offset past the end", [] { return WithInt32(159, 5000); }},
        {"size past the end", [] { return WithInt32(163, 3); }},
        {"offset and size wrap around",
         [] {
             Bytes layout = WithInt32(167, std::numeric_limits<std::int32_t>::max());
             KeyedTest::PutInt32(layout, 171, std::numeric_limits<std::int32_t>::max());
             return layout;
         }},
    };
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.name);
        TestSupport::LogCapture log;
        const Bytes layout = c.make();
        Tax::DynamicDataMap map;
        ASSERT_EQ(1, map.SetData("LEFTOVER", Blob("x")));
        map.SetHeaderInfo(layout.data(), layout.size());
        EXPECT_EQ(0, map.LoadMap(layout.data(), layout.size()));
        EXPECT_TRUE(map.empty());
        EXPECT_EQ(0, map.GetCount());
        EXPECT_TRUE(log.Contains(2, "DynamicDataMap::LoadMap - Dynamic data appears corrupted")) << log.Dump();
    }
}

TEST(DynamicDataMapTest, CountMismatchIsLoggedBeforeTheRecordsAreRead)
{
    TestSupport::LogCapture log;
    const Bytes layout = WithInt32(104, 4);
    Tax::DynamicDataMap map;
    map.SetHeaderInfo(layout.data(), layout.size());
    EXPECT_EQ(0, map.LoadMap(layout.data(), layout.size()));
    EXPECT_EQ(1, log.Count("DynamicDataMap::LoadMap - data appears corrupted"));
}

TEST(DynamicDataMapTest, DescriptionWithoutNulIsReadOnlyWithinTheBuffer)
{
    Bytes layout = KeyedTest::Header(KeyedTest::kTitle, 20, 0);
    Append(layout, {0x10, 0x00});
    Append(layout, "abc");
    Tax::DynamicDataMap map;
    EXPECT_EQ(1, map.SetHeaderInfo(layout.data(), layout.size()));
    EXPECT_EQ("abc", map.GetDescription());
}

TEST(DynamicDataMapTest, VersionTenLayoutKeysStartAt108)
{
    Bytes layout = KeyedTest::Header(KeyedTest::kTitle, 10, 1);
    Append(layout, "K\0\0"sv);
    AppendInt32(layout, 119);
    AppendInt32(layout, 2);
    Append(layout, "hi");
    ASSERT_EQ(121u, layout.size());
    Tax::DynamicDataMap map;
    ASSERT_EQ(1, Load(map, layout));
    Bytes blob;
    EXPECT_EQ(1, map.GetData("K", blob));
    EXPECT_EQ(Blob("hi"), blob);
}

}  // namespace
