// The usage record: layout, wrapping and the handling of odd stored sizes.

#include <gtest/gtest.h>

#include <vector>

#include "document/taxdoc/InterfaceStats.h"
#include "store/desktopdata/DesktopDataManager.h"

namespace {

// Checks the usage counters first as plain values, then through a data store. The record is 46
// bytes for 23 counters of 16 bits, and counter n occupies bytes 2n and 2n+1, low byte first. The
// store tests rely on that layout: they read the raw bytes back, or put in a record of another
// size and look for leftovers.
TEST(InterfaceStats, CountersAreLittleEndianAtTwiceTheirNumber)
{
    InterfaceStats stats;
    stats.Set(InterfaceStats::FormsOpened, 0x1234);
    stats.Set(22, 0xABCD);
    const auto bytes = stats.ToBytes();
    ASSERT_EQ(46u, bytes.size());
    EXPECT_EQ(0x34, bytes[22]);
    EXPECT_EQ(0x12, bytes[23]);
    EXPECT_EQ(0xCD, bytes[44]);
    EXPECT_EQ(0xAB, bytes[45]);
    InterfaceStats back;
    back.FromBytes(bytes.data());
    EXPECT_EQ(0x1234, back.Get(InterfaceStats::FormsOpened));
    EXPECT_EQ(0xABCD, back.Get(22));
}

// 65535 + 1 is 65536, which leaves 0 in 16 bits. Then 65536 + 7 adds just its low half, 7.
TEST(InterfaceStats, AddingWrapsAt65536AndKeepsTheLow16BitsOfTheAmount)
{
    InterfaceStats stats;
    stats.Set(InterfaceStats::SecondsWorked, 65535);
    stats.Add(InterfaceStats::SecondsWorked, 1);
    EXPECT_EQ(0, stats.Get(InterfaceStats::SecondsWorked));
    stats.Add(InterfaceStats::SecondsWorked, 65536 + 7);
    EXPECT_EQ(7, stats.Get(InterfaceStats::SecondsWorked));
}

TEST(InterfaceStats, AReturnWithoutTheKeyGetsOneCounterAfterOneChange)
{
    Tax::DesktopDataManager store;
    ASSERT_EQ(1, InterfaceStats::Increment(&store, InterfaceStats::FormsOpened));
    std::vector<unsigned char> bytes;
    ASSERT_EQ(1, store.GetData(InterfaceStats::kKey, bytes));
    ASSERT_EQ(46u, bytes.size());
    // FormsOpened is counter 11, so its low byte is byte 22; the high byte and the other counters
    // stay zero.
    for (std::size_t i = 0; i < bytes.size(); ++i) EXPECT_EQ(i == 22 ? 1 : 0, bytes[i]) << "byte " << i;
}

TEST(InterfaceStats, ARecordOfAnotherSizeIsReadAsZerosAndReplaced)
{
    Tax::DesktopDataManager store;
    // Every byte is 0x11, so a counter wrongly taken from this record would read 0x1111 instead of
    // 0.
    const std::vector<unsigned char> old(40, 0x11);
    ASSERT_EQ(1, store.SetData(InterfaceStats::kKey, old));
    InterfaceStats stats;
    // Set beforehand to show that Read overwrites what the object held.
    stats.Set(3, 9);
    EXPECT_TRUE(InterfaceStats::Read(&store, stats));
    EXPECT_EQ(0, stats.Get(3));
    EXPECT_EQ(0, stats.Get(0));

    ASSERT_EQ(1, InterfaceStats::Increment(&store, InterfaceStats::GlossaryLinks));
    EXPECT_EQ(46, store.GetDataSize(InterfaceStats::kKey));
    ASSERT_TRUE(InterfaceStats::Read(&store, stats));
    EXPECT_EQ(1, stats.Get(InterfaceStats::GlossaryLinks));
    // Zero shows that the increment started from an empty record and carried over none of the old
    // bytes.
    EXPECT_EQ(0, stats.Get(1));
}

// Reading from no store counts as success and clears the counters, while writing to none reports
// 0.
TEST(InterfaceStats, WithoutAStoreTheRecordReadsAsZerosAndIsNotWritten)
{
    InterfaceStats stats;
    stats.Set(1, 5);
    EXPECT_TRUE(InterfaceStats::Read(nullptr, stats));
    EXPECT_EQ(0, stats.Get(1));
    EXPECT_EQ(0, InterfaceStats::Write(nullptr, stats));
}

}  // namespace
