#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "store/keyedfile/DynamicDataMap.h"
#include "store/keyedfile/KeyedLayout.h"
#include "tests/store/keyedfile/LayoutBytes.h"

namespace {

using KeyedTest::Bytes;
using Tax::KeyedLayout::IndexEntry;
using Tax::KeyedLayout::IndexStatus;
using Tax::KeyedLayout::ReadIndex;

Bytes Written(Tax::DynamicDataMap& map)
{
    Bytes layout(map.GetBufferSize());
    EXPECT_EQ(1, map.WriteMap(layout.data()));
    return layout;
}

// Where the index of a written layout ends: header, description, keys, the
// empty key, the records.
std::size_t IndexEnd(const Tax::DynamicDataMap& map)
{
    std::size_t end = map.GetHeaderSize() + 1;
    for (const auto& entry : map)
        end += static_cast<const std::string&>(entry.first).size() + 1 + 8;
    return end;
}

// Whatever prefix of a layout is given, the index reads whole or asks for
// more; it never comes out short or damaged.
TEST(LayoutIndex, AnyPrefixReadsTheWholeIndexOrAsksForMore)
{
    Tax::DynamicDataMap map;
    map.SetDescription("area");
    map.SetData("DOCATTACH_W2", "first blob", 10);
    map.SetData("EFATTACH_8453", "", 0);
    map.SetData("BINATTACH_PDF", "third", 5);
    const Bytes layout = Written(map);
    const std::size_t indexEnd = IndexEnd(map);

    std::vector<IndexEntry> whole;
    ASSERT_EQ(IndexStatus::Sound, ReadIndex(layout.data(), layout.size(), layout.size(), 20, 3, whole));
    ASSERT_EQ(3u, whole.size());
    EXPECT_EQ("BINATTACH_PDF", whole[0].key);
    EXPECT_EQ(0, std::string(reinterpret_cast<const char*>(layout.data()) + whole[0].offset, 5).compare("third"));
    EXPECT_EQ(0, whole[2].size);

    for (std::size_t available = 0; available <= layout.size(); ++available) {
        SCOPED_TRACE(available);
        std::vector<IndexEntry> entries;
        const IndexStatus status = ReadIndex(layout.data(), available, layout.size(), 20, 3, entries);
        if (available < indexEnd) {
            EXPECT_EQ(IndexStatus::NeedMore, status);
            continue;
        }
        ASSERT_EQ(IndexStatus::Sound, status);
        ASSERT_EQ(whole.size(), entries.size());
        for (std::size_t i = 0; i < whole.size(); ++i) {
            EXPECT_EQ(whole[i].key, entries[i].key);
            EXPECT_EQ(whole[i].offset, entries[i].offset);
            EXPECT_EQ(whole[i].size, entries[i].size);
        }
    }
}

TEST(LayoutIndex, DamageIsToldFromAShortRead)
{
    Tax::DynamicDataMap map;
    map.SetData("A", "x", 1);
    map.SetData("B", "y", 1);
    const Bytes sound = Written(map);
    const std::size_t records = IndexEnd(map) - 16;

    struct Case {
        const char* name;
        Bytes layout;
        std::int32_t count;
    };
    Bytes blobOutside = sound;
    KeyedTest::PutInt32(blobOutside, records + 8, static_cast<std::int32_t>(sound.size()));
    Bytes keysRunOff(sound.begin(), sound.begin() + static_cast<std::ptrdiff_t>(map.GetHeaderSize() + 2));
    const std::vector<Case> cases = {
        {"a blob past the end", blobOutside, 2},
        {"more records counted than listed", sound, 3},
        {"a key list without its end", keysRunOff, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<IndexEntry> entries;
        EXPECT_EQ(IndexStatus::Damaged, ReadIndex(c.layout.data(), c.layout.size(), c.layout.size(), 20, c.count,
                                                  entries));
        // Given every byte up to the damage, the answer is the same.
        for (std::size_t available = 0; available < c.layout.size(); ++available) {
            const IndexStatus status = ReadIndex(c.layout.data(), available, c.layout.size(), 20, c.count, entries);
            EXPECT_NE(IndexStatus::Sound, status) << available;
        }
    }
}

}  // namespace
