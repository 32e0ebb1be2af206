#include "foundation/serial/BinaryFieldOperators.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "tests/foundation/serial/SampleRecords.h"

using Tax::BinaryInArchive;
using Tax::BinaryOutArchive;
using Tax::MakeNameValuePair;
using Bytes = std::vector<unsigned char>;

namespace {

const Bytes& AsBytes(const BinaryOutArchive& archive)
{
    return archive;
}

BinaryInArchive ToIn(const BinaryOutArchive& archive)
{
    return BinaryInArchive(Bytes(archive));
}

TEST(BinaryFieldOperatorsTest, NamesAreIgnoredAndWidthsFollowTheType)
{
    BinaryOutArchive archive;
    unsigned int version = 2;
    int id = -1;
    std::int16_t office = 3;
    long long cents = 5;
    bool flag = true;
    Tax::xstring name = "A";
    std::vector<int> ids{7};
    archive << MakeNameValuePair("version", version) << MakeNameValuePair("id", id)
            << MakeNameValuePair("office", office) << MakeNameValuePair("cents", cents)
            << MakeNameValuePair("flag", flag) << MakeNameValuePair("name", name) << MakeNameValuePair("ids", ids);
    const Bytes expected{2, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 3, 0, 5, 0, 0, 0, 0, 0, 0, 0, 1, 'A', 0,
                         1, 0, 0, 0, 7, 0, 0, 0};
    EXPECT_EQ(expected, AsBytes(archive));
}

TEST(BinaryRecordTest, ClientRoundTrips)
{
    const SerialSample::Client original = SerialSample::MakeClient(4);
    BinaryOutArchive out;
    out << original;
    BinaryInArchive in = ToIn(out);
    SerialSample::Client back;
    in >> back;
    EXPECT_EQ(original, back);
    EXPECT_EQ(0u, in.Remaining());
}

TEST(BinaryRecordTest, SameObjectCanBeFilledThenRead)
{
    BinaryInArchive archive;
    archive << SerialSample::MakeClient(1) << SerialSample::MakeClient(2);
    SerialSample::Client first;
    SerialSample::Client second;
    archive >> first >> second;
    EXPECT_EQ(SerialSample::MakeClient(1), first);
    EXPECT_EQ(SerialSample::MakeClient(2), second);
}

TEST(BinaryRecordTest, NestedListsOfRecordsRoundTrip)
{
    SerialSample::ClientList original;
    original.firm = "Firm";
    original.clients = {SerialSample::MakeClient(1), SerialSample::MakeClient(2), SerialSample::MakeClient(3)};
    original.tags = {"x", ""};
    BinaryOutArchive out;
    out << original;
    BinaryInArchive in = ToIn(out);
    SerialSample::ClientList back;
    in >> back;
    EXPECT_EQ(original, back);
}

TEST(BinaryRecordTest, EveryTruncationStaysInsideTheBytes)
{
    const SerialSample::Client original = SerialSample::MakeClient(6);
    BinaryOutArchive full;
    full << original;
    // Reads are independent: after a short read, later fields may take the
    // bytes that remain. What must hold at every cut is that nothing is read
    // beyond it and a field that is reached whole has its written value.
    for (std::size_t cut = 0; cut < full.size(); ++cut) {
        SCOPED_TRACE(cut);
        BinaryInArchive in(full.data(), cut);
        SerialSample::Client back;
        in >> back;
        EXPECT_LE(static_cast<std::size_t>(in.GetPosition()), cut);
        EXPECT_EQ(cut >= 8 ? original.clientId : 0, back.clientId);
        EXPECT_NE(original, back);
    }
}

TEST(BinaryRecordTest, MissingZeroOrShortVersionCountsAsOne)
{
    struct Case {
        const char* name;
        Bytes bytes;
        unsigned int expected;
    };
    const Case cases[] = {
        {"no bytes", {}, 1},
        {"too few bytes", {2, 0, 0}, 1},
        {"zero", {0, 0, 0, 0}, 1},
        {"two", {2, 0, 0, 0}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BinaryInArchive in{Bytes(c.bytes)};
        EXPECT_EQ(c.expected, Tax::ReadRecordVersion(in));
    }
}

TEST(BinaryRecordTest, VersionOneRecordHasNoNote)
{
    const SerialSample::Client client = SerialSample::MakeClient(8);
    BinaryOutArchive out;
    SerialSample::WriteClient(out, client, 1);
    BinaryInArchive in = ToIn(out);
    SerialSample::Client back;
    back.note = "kept";
    in >> back;
    EXPECT_EQ(client.refundCents, back.refundCents);
    EXPECT_EQ("kept", back.note);
    EXPECT_EQ(0u, in.Remaining());
}

TEST(BinaryListTest, AbsurdCountFailsWithoutReadingOrAllocating)
{
    struct Case {
        const char* name;
        Bytes bytes;
    };
    const Case cases[] = {
        {"count far beyond the data", {0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0}},
        {"one element short", {2, 0, 0, 0, 1, 0, 0, 0}},
        {"element cut in the middle", {1, 0, 0, 0, 1, 0}},
        {"count itself cut", {1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BinaryInArchive in{Bytes(c.bytes)};
        std::vector<int> list{42};
        in >> MakeNameValuePair("list", list);
        EXPECT_EQ(std::vector<int>{42}, list);
        EXPECT_EQ(0, in.GetPosition());
    }
}

TEST(BinaryListTest, HugeCountOfTextsStopsAtTheEnd)
{
    // Every text takes at least its zero byte, so 4 billion cannot fit in 4.
    BinaryInArchive in{Bytes{0xFF, 0xFF, 0xFF, 0xFF, 'a', 0, 'b', 0}};
    std::vector<std::string> texts{"kept"};
    in >> MakeNameValuePair("texts", texts);
    EXPECT_EQ(std::vector<std::string>{"kept"}, texts);
}

TEST(BinaryListTest, HugeCountOfRecordsStopsWhenNothingIsLeft)
{
    BinaryOutArchive out;
    out.saveUInt(std::numeric_limits<std::uint32_t>::max());
    out << SerialSample::MakeClient(1);
    BinaryInArchive in = ToIn(out);
    std::vector<SerialSample::Client> clients;
    in >> MakeNameValuePair("clients", clients);
    EXPECT_TRUE(clients.empty());
    EXPECT_EQ(0, in.GetPosition());
}

TEST(BinaryListTest, EmptyListIsACountOfZero)
{
    BinaryOutArchive out;
    std::vector<Tax::xstring> none;
    out << MakeNameValuePair("none", none);
    EXPECT_EQ((Bytes{0, 0, 0, 0}), AsBytes(out));
    BinaryInArchive in = ToIn(out);
    std::vector<Tax::xstring> back{"x"};
    in >> MakeNameValuePair("none", back);
    EXPECT_TRUE(back.empty());
}

}  // namespace
