// The K-1 record's names, key text and stored forms.
#include "prepdata/k1/K1Key.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Tax;

TEST(K1Types, NamesAndReturnTypes)
{
    struct Case {
        const char* name;
        int type;
    };
    // Names and numbers map both ways for 1 to 4. Bus stands for the filter over types 1 and 2.
    for (const Case& c : {Case{"1065", 1}, Case{"1120S", 2}, Case{"1041", 3}, Case{"Bus", 4}}) {
        EXPECT_EQ(c.type, K1TypeFromName(c.name)) << c.name;
        EXPECT_EQ(c.name, K1TypeName(c.type));
    }
    // The comparison is exact, case included, and whatever is not one of the four names becomes 5.
    // The way back has no name for 5, so it gives an empty text.
    for (const char* other : {"", "1120s", "BUS", "1040"}) EXPECT_EQ(5, K1TypeFromName(other)) << other;
    EXPECT_EQ("", K1TypeName(5));
    EXPECT_EQ("", K1TypeName(0));
    // Return types are numbered differently from K-1 types: 4 becomes 1, 2 stays 2, 5 becomes 3.
    // Passing one where the other is meant compiles and picks the wrong form.
    EXPECT_EQ(1, K1TypeFromReturnType(4));
    EXPECT_EQ(2, K1TypeFromReturnType(2));
    EXPECT_EQ(3, K1TypeFromReturnType(5));
    EXPECT_EQ(5, K1TypeFromReturnType(1));
}

TEST(K1Types, FilterOfAListing)
{
    // filter, then whether types 1, 2, 3 pass
    const std::vector<std::pair<int, std::vector<bool>>> rows{
        {1, {true, false, false}}, {2, {false, true, false}}, {3, {false, false, true}},
        {4, {true, true, false}},  {5, {true, true, true}},
    };
    for (const auto& [filter, passes] : rows)
        for (int type = 1; type <= 3; ++type) EXPECT_EQ(passes[type - 1], K1TypeMatches(filter, type)) << filter;
}

TEST(K1KeyText, RoundTripAndItsLimit)
{
    const K1Key key(1, "123-45-6789", "98-7654321");
    EXPECT_EQ("1065_123-45-6789_98-7654321", key.toString());
    EXPECT_EQ(key, K1Key::fromString(key.toString()));
    // The data file upper-cases keys: a name with small letters reads as 5.
    EXPECT_EQ(5, K1Key::fromString("BUS_1_2").K1Type);
    // An SSN holding "_" does not come back intact.
    EXPECT_NE(K1Key(2, "a_b", "c").Ssn, K1Key::fromString(K1Key(2, "a_b", "c").toString()).Ssn);

    K1Key read;
    ASSERT_TRUE(K1Key::FromJson(key.ToJson(), read));
    EXPECT_EQ(key, read);
    Json::Value wrong = key.ToJson();
    // A type given as text is refused and not converted.
    wrong["K1Type"] = "1";
    EXPECT_FALSE(K1Key::FromJson(wrong, read));
}

TEST(K1CompanyNameRecord, BinaryAndJson)
{
    const std::vector<unsigned char> blob = K1CompanyName::ToBinary("ABC Partners");
    // The version 1 as four bytes, lowest first, then the characters and a closing NUL: 4 + 12 + 1
    // = 17 bytes for this name.
    std::vector<unsigned char> expected{1, 0, 0, 0};
    for (char c : std::string("ABC Partners")) expected.push_back(static_cast<unsigned char>(c));
    expected.push_back(0);
    EXPECT_EQ(expected, blob);

    std::string name = "before";
    ASSERT_TRUE(K1CompanyName::FromBinary(blob.data(), blob.size(), name));
    EXPECT_EQ("ABC Partners", name);
    // Cut before its NUL, or shorter than its version: not read, name kept.
    name = "kept";
    EXPECT_FALSE(K1CompanyName::FromBinary(blob.data(), blob.size() - 1, name));
    EXPECT_FALSE(K1CompanyName::FromBinary(blob.data(), 3, name));
    EXPECT_EQ("kept", name);

    // Reading accepts a record without a version, while writing puts in version 1.
    Json::Value noVersion(Json::objectValue);
    noVersion["CompanyName"] = "Estate of Lee";
    ASSERT_TRUE(K1CompanyName::FromJson(noVersion, name));
    EXPECT_EQ("Estate of Lee", name);
    EXPECT_EQ(1u, K1CompanyName::ToJson("x")["version"].asUInt());
}

TEST(K1FieldMapBlob, RoundTripsEmptyAndRefusesWhatItCannotHold)
{
    std::vector<unsigned char> blob;
    ASSERT_TRUE(K1FieldMapToBlob({}, blob));
    // An empty map is a single zero byte, not an empty blob.
    EXPECT_EQ(std::vector<unsigned char>{0}, blob);
    // The old entry shows that reading replaces the map and does not add to it.
    K1FieldMap read{{"stale", "x"}};
    ASSERT_TRUE(K1FieldMapFromBlob(blob.data(), blob.size(), read));
    EXPECT_TRUE(read.empty());

    const K1FieldMap fields{{"USSCHK1.Ordinary", "1234.56"}, {"USWPartK1Rent.RealEstate_3", "-20.05"}};
    ASSERT_TRUE(K1FieldMapToBlob(fields, blob));
    ASSERT_TRUE(K1FieldMapFromBlob(blob.data(), blob.size(), read));
    EXPECT_EQ(fields, read);

    // Names and values are ended by NULs. An empty name would look like the single zero of an
    // empty map, and a NUL inside a value would cut it in two, so both are refused when writing.
    // The length 3 keeps the NUL in the test string.
    EXPECT_FALSE(K1FieldMapToBlob({{"", "x"}}, blob));
    EXPECT_FALSE(K1FieldMapToBlob({{"A", std::string("a\0b", 3)}}, blob));
    // The name A is ended, but its value b is not. Such a blob is refused whole, and the caller's
    // map stays as it was.
    const std::vector<unsigned char> cut{'A', 0, 'b'};
    read = {{"kept", "1"}};
    EXPECT_FALSE(K1FieldMapFromBlob(cut.data(), cut.size(), read));
    EXPECT_EQ((K1FieldMap{{"kept", "1"}}), read);
}

}  // namespace
