/*
 * Pins down the two forms in which an EIN entry is kept or sent: the bytes of ToBinary and
 * FromBinary, and the flat object of ToJson and FromJson. Two tests compare with bytes written out
 * by hand, because a round trip alone would not notice a change made alike in writer and reader.
 * The reading tests start from entries that already hold values, which tells a member that was
 * emptied from one left alone. There the forms differ: bytes that end early keep the old values,
 * while members missing from the JSON object become empty.
 */
#include <gtest/gtest.h>

#include <json/json.h>

#include <string>
#include <vector>

#include "prepdata/einbook/EinInfo.h"

namespace {

// All twelve texts are filled and differ, so two swapped members would show. The braces fill the
// address members in the order they are declared.
EinInfo FullEntry()
{
    EinInfo entry;
    entry.Ein = "12-3456789";
    entry.AddrType1 = {"Acme Tools", "1 Main St", "Springfield", "IL", "62701", "CA", "ON", "K1A"};
    entry.AddrType2 = {"Acme Credit", "PO Box 9", "Springfield, IL 62701"};
    return entry;
}

// Takes ints so that numbers and letters such as 'A' can stand in one list.
std::vector<unsigned char> Bytes(std::initializer_list<int> values)
{
    std::vector<unsigned char> out;
    for (int v : values)
        out.push_back(static_cast<unsigned char>(v));
    return out;
}

TEST(EinInfoForm, DefaultEntryIsThreeVersionsAndTwelveEmptyTexts)
{
    // The size is 3 versions of 4 bytes, low byte first, plus 12 lone NULs: 24 bytes.
    const std::vector<unsigned char> expected =
        Bytes({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0});
    const std::vector<unsigned char> bytes = EinInfoForm::ToBinary(EinInfo{});
    EXPECT_EQ(EinInfoForm::kDefaultBinarySize, bytes.size());
    EXPECT_EQ(expected, bytes);
}

TEST(EinInfoForm, TextsGoInFieldOrderEachEndedByOneNul)
{
    EinInfo entry;
    entry.Ein = "AB";
    entry.AddrType1.Name = "N";
    entry.AddrType1.Foreign_PC = "P";
    entry.AddrType2.CityStateZip = "Z";
    // Foreign_PC is the last of the eight texts of AddrType1, so six lone NULs for the empty ones
    // stand between the end of "N" and 'P'.
    const std::vector<unsigned char> expected = Bytes({1, 0, 0, 0, 'A', 'B', 0, 1, 0, 0, 0, 'N', 0, 0, 0, 0, 0, 0,
                                                       0, 'P', 0, 1, 0, 0, 0, 0, 0, 'Z', 0});
    EXPECT_EQ(expected, EinInfoForm::ToBinary(entry));
}

TEST(EinInfoForm, BinaryRoundTripKeepsBothAddressKinds)
{
    const EinInfo entry = FullEntry();
    const std::vector<unsigned char> bytes = EinInfoForm::ToBinary(entry);
    EinInfo read;
    ASSERT_TRUE(EinInfoForm::FromBinary(bytes.data(), bytes.size(), read));
    EXPECT_EQ(entry, read);
}

// A value cut short stops the read where it is cut: the members before
// take the stored texts, the ones after keep what the entry held.
TEST(EinInfoForm, ValueCutShortKeepsTheMembersAfterTheCut)
{
    const std::vector<unsigned char> bytes = EinInfoForm::ToBinary(FullEntry());
    // The read answers false only in the case too short for the first version. The last case drops
    // just the closing NUL: all the letters are there, yet the text counts as cut and "old" stays.
    struct Case {
        const char* name;
        std::size_t length;
        bool read;
        std::string ein;
        std::string name1;
        std::string csz;
    };
    // Bytes: version 4, "12-3456789\0" 11, version 4, "Acme Tools\0" 11 ...
    const Case cases[] = {
        {"no version", 3, false, "old", "old", "old"},
        {"version only", 4, true, "old", "old", "old"},
        {"ein cut", 10, true, "old", "old", "old"},
        {"ein whole", 15, true, "12-3456789", "old", "old"},
        {"first name whole", 30, true, "12-3456789", "Acme Tools", "old"},
        {"last text cut", bytes.size() - 1, true, "12-3456789", "Acme Tools", "old"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EinInfo entry;
        entry.Ein = entry.AddrType1.Name = entry.AddrType2.CityStateZip = "old";
        EXPECT_EQ(c.read, EinInfoForm::FromBinary(bytes.data(), c.length, entry));
        EXPECT_EQ(c.ein, entry.Ein);
        EXPECT_EQ(c.name1, entry.AddrType1.Name);
        EXPECT_EQ(c.csz, entry.AddrType2.CityStateZip);
    }
}

TEST(EinInfoForm, JsonIsOneFlatObjectWithTheVersions)
{
    const Json::Value object = EinInfoForm::ToJson(FullEntry());
    // Three versions and twelve texts.
    EXPECT_EQ(15u, object.size());
    EXPECT_TRUE(object["version"].isUInt());
    EXPECT_EQ(1u, object["AddrType1_Version"].asUInt());
    EXPECT_EQ(1u, object["AddrType2_Version"].asUInt());
    EXPECT_EQ("12-3456789", object["Ein"].asString());
    EXPECT_EQ("K1A", object["AddrType1_Foreign_PC"].asString());
    EXPECT_EQ("ON", object["AddrType1_Foreign_Province"].asString());
    EXPECT_EQ("Springfield, IL 62701", object["AddrType2_CityStateZip"].asString());

    EinInfo read;
    ASSERT_TRUE(EinInfoForm::FromJson(object, read));
    EXPECT_EQ(FullEntry(), read);
}

TEST(EinInfoForm, JsonMissingMembersReadEmptyAndWrongTypesFailWithoutChange)
{
    // The versions are missing here too, and the read still succeeds.
    Json::Value partial(Json::objectValue);
    partial["Ein"] = "12-3456789";
    partial["AddrType1_City"] = "Springfield";
    EinInfo read = FullEntry();
    ASSERT_TRUE(EinInfoForm::FromJson(partial, read));
    EXPECT_EQ("Springfield", read.AddrType1.City);
    EXPECT_EQ("", read.AddrType1.Name);
    EXPECT_EQ("", read.AddrType2.Name);

    Json::Value wrong = EinInfoForm::ToJson(FullEntry());
    // JsonCpp would convert this number to text when asked for a string, so the reader has to
    // check the type itself. The object also carries a good Ein, which must not reach the entry
    // when another member is refused.
    wrong["AddrType1_Zip"] = 62701;
    EinInfo kept;
    kept.Ein = "kept";
    EXPECT_FALSE(EinInfoForm::FromJson(wrong, kept));
    EXPECT_FALSE(EinInfoForm::FromJson(Json::Value("text"), kept));
    EXPECT_FALSE(EinInfoForm::FromJson(Json::Value(Json::arrayValue), kept));
    EXPECT_EQ("kept", kept.Ein);
}

}  // namespace
