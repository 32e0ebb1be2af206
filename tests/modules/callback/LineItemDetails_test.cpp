/*
 * Drives the line-item record list through its whole cycle: records go in through Add, Build turns
 * them into a blob of one count byte plus 144 bytes for each record, and Parse reads such a blob
 * back into another object. Round trips check that both directions agree, while hand-made blobs
 * from the two helpers reach states that Build would not produce. Check and Parse are given the
 * same damaged blobs and must return the same result. The last tests pin the limits on record
 * count, amount and total.
 */
#include "modules/callback/LineItemDetails.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

using Record = LineItemDetails::Record;
using Result = LineItemDetails::ParseResult;
using Bytes = std::vector<unsigned char>;

// Zero-filled blob whose count byte is set apart from the records really present, so the two can
// disagree. Blob(2, 1) claims two records but holds one and must be refused as truncated. The
// count is cast to one byte, so it has to stay below 256.
Bytes Blob(std::size_t count, std::size_t recordsPresent, std::size_t trailing = 0)
{
    Bytes blob(LineItemDetails::BlobSize(recordsPresent) + trailing, 0);
    blob[0] = static_cast<unsigned char>(count);
    return blob;
}

TEST(LineItemDetailsTest, RecordsSurviveBuildAndParse)
{
    LineItemDetails details;
    ASSERT_TRUE(details.Add(Record{736000, "Office chair", 12999, 0}));
    // A negative amount and a last field with its top bit set would both change if either were
    // read back with the wrong signedness.
    ASSERT_TRUE(details.Add(Record{0, "Refund of overpaid fees", -4550, 0xDEADBEEF}));
    ASSERT_TRUE(details.Add(Record{-2, "", 0, 0}));

    LineItemDetails read;
    ASSERT_EQ(Result::Ok, read.Parse(details.Build()));
    EXPECT_EQ(details.Records(), read.Records());
    EXPECT_EQ(12999 - 4550, read.Total());
}

TEST(LineItemDetailsTest, LayoutMatchesTheFormsView)
{
    LineItemDetails details;
    details.Add(Record{0x01020304, "Rent", -2, 7});
    const Bytes blob = details.Build();

    ASSERT_EQ(1u + 144u, blob.size());
    EXPECT_EQ(1, blob[0]);
    // Skips the count byte, so the offsets below are relative to the record: number at 0,
    // description at 4, amount at 4 + 128 = 132, last field at 140, end at 144.
    const unsigned char* record = blob.data() + 1;
    EXPECT_EQ((Bytes{0x04, 0x03, 0x02, 0x01}), Bytes(record, record + 4));
    EXPECT_STREQ("Rent", reinterpret_cast<const char*>(record + 4));
    // -2 cents, signed 64-bit little-endian at byte 132.
    EXPECT_EQ((Bytes{0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}), Bytes(record + 132, record + 140));
    EXPECT_EQ((Bytes{7, 0, 0, 0}), Bytes(record + 140, record + 144));
}

TEST(LineItemDetailsTest, LongDescriptionsAreCutToFitWithTheirNul)
{
    struct Case {
        const char* label;
        std::string text;
        std::string stored;
    };
    const std::string ascii(200, 'a');
    // 126 ASCII bytes then a two-byte character that would end at byte 128.
    const std::string split = std::string(126, 'b') + "\xC3\xA9" + "tail";
    // The field has 128 bytes and the last is kept for the NUL, leaving 127 for text. In the split
    // case a plain cut at 127 would keep only the first byte of the two-byte character, so 126
    // bytes are stored.
    const Case cases[] = {
        {"exactly 127 bytes", ascii.substr(0, 127), ascii.substr(0, 127)},
        {"longer text", ascii, ascii.substr(0, 127)},
        {"never half a character", split, std::string(126, 'b')},
    };
    for (const Case& c : cases) {
        LineItemDetails details;
        details.Add(Record{0, c.text, 1, 0});
        LineItemDetails read;
        ASSERT_EQ(Result::Ok, read.Parse(details.Build())) << c.label;
        EXPECT_EQ(c.stored, read.Records()[0].description) << c.label;
    }
}

TEST(LineItemDetailsTest, DamagedBlobsAreRefusedWhole)
{
    struct Case {
        const char* label;
        Bytes blob;
        Result expected;
        std::size_t records;
    };
    // The row that is one byte short fills all 144 bytes with 1, which also makes the count byte
    // 1, while one record needs 145.
    const Case cases[] = {
        {"no count byte", Bytes{}, Result::Empty, 0},
        {"no records", Blob(0, 0), Result::Ok, 0},
        {"count matches", Blob(2, 2), Result::Ok, 2},
        {"trailing bytes are ignored", Blob(1, 1, 10), Result::Ok, 1},
        {"count past the blob", Blob(2, 1), Result::Truncated, 0},
        {"last record one byte short", Bytes(LineItemDetails::BlobSize(1) - 1, 1), Result::Truncated, 0},
        {"more than 250 records", Blob(251, 251), Result::TooManyRecords, 0},
        {"exactly 250 records", Blob(250, 250), Result::Ok, 250},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        LineItemDetails details;
        // Without a record already in place, a failed Parse that left the old contents alone would
        // look the same as one that cleared them.
        details.Add(Record{1, "left over", 1, 0});
        EXPECT_EQ(c.expected, LineItemDetails::Check(c.blob));
        EXPECT_EQ(c.expected, details.Parse(c.blob));
        EXPECT_EQ(c.records, details.Records().size());
    }
}

TEST(LineItemDetailsTest, DescriptionWithoutItsNulStopsAtItsField)
{
    Bytes blob = Blob(1, 1);
    // Fills the whole description field, leaving no NUL in it. The amount's low byte follows
    // directly at 132, so a read running past the field would pick up the 5 as text.
    std::memset(blob.data() + 1 + 4, 'z', 128);
    blob[1 + 132] = 5;
    LineItemDetails details;
    ASSERT_EQ(Result::Ok, details.Parse(blob));
    EXPECT_EQ(std::string(128, 'z'), details.Records()[0].description);
    EXPECT_EQ(5, details.Records()[0].amount);
}

TEST(LineItemDetailsTest, HoldsAtMostTwoHundredFiftyRecords)
{
    LineItemDetails details;
    for (int i = 0; i < 250; ++i)
        ASSERT_TRUE(details.Add(Record{0, "item", 100, 0}));
    // The refused record is worth 1 cent; had it been kept, the total below would be 25001.
    EXPECT_FALSE(details.Add(Record{0, "one too many", 1, 0}));
    EXPECT_EQ(250u, details.Records().size());
    EXPECT_EQ(250, details.Build()[0]);
    EXPECT_EQ(25000, details.Total());
}

// One record holding the amount as its 64-bit little-endian bytes.
Bytes WithAmount(std::int64_t amount)
{
    Bytes blob = Blob(1, 1);
    // Shifting the unsigned form brings in zero bits and keeps the two's complement bytes, so
    // negative amounts come out low byte first as well.
    auto bits = static_cast<std::uint64_t>(amount);
    for (std::size_t i = 0; i < 8; ++i, bits >>= 8)
        blob[1 + LineItemDetails::AmountOffset + i] = static_cast<unsigned char>(bits & 0xFF);
    return blob;
}

TEST(LineItemDetailsTest, AmountsBeyondTheEngineLimitRefuseTheBlob)
{
    struct Case {
        const char* label;
        std::int64_t amount;
        Result expected;
    };
    // The engine's amount limit is 99,999,999,999.99 dollars either way.
    const Case cases[] = {
        {"at the limit", 9999999999999, Result::Ok},
        {"at the negative limit", -9999999999999, Result::Ok},
        {"a cent over the limit", 10000000000000, Result::AmountOutOfRange},
        {"a cent under the negative limit", -10000000000000, Result::AmountOutOfRange},
        {"highest amount", std::numeric_limits<std::int64_t>::max(), Result::AmountOutOfRange},
        {"lowest amount", std::numeric_limits<std::int64_t>::min(), Result::AmountOutOfRange},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const Bytes blob = WithAmount(c.amount);
        LineItemDetails details;
        EXPECT_EQ(c.expected, LineItemDetails::Check(blob));
        EXPECT_EQ(c.expected, details.Parse(blob));
        // A refused blob leaves no records behind, hence a total of 0.
        EXPECT_EQ(c.expected == Result::Ok ? c.amount : 0, details.Total());
    }
}

TEST(LineItemDetailsTest, TotalSaturatesInsteadOfOverflowing)
{
    LineItemDetails details;
    ASSERT_TRUE(details.Add(Record{0, "limit", 9999999999999, 0}));
    ASSERT_TRUE(details.Add(Record{0, "limit", 9999999999999, 0}));
    EXPECT_EQ(19999999999998, details.Total());
    // Add takes amounts beyond the limit that Parse enforces, and that is what lets the sum reach
    // the end of the 64-bit range here.
    ASSERT_TRUE(details.Add(Record{0, "highest", std::numeric_limits<std::int64_t>::max(), 0}));
    EXPECT_EQ(9223372036854775807, details.Total());

    LineItemDetails losses;
    ASSERT_TRUE(losses.Add(Record{0, "lowest", std::numeric_limits<std::int64_t>::min(), 0}));
    ASSERT_TRUE(losses.Add(Record{0, "a cent", -1, 0}));
    // The lowest value is written as a subtraction because its positive counterpart does not fit a
    // signed 64-bit literal.
    EXPECT_EQ(-9223372036854775807 - 1, losses.Total());
}

}  // namespace
