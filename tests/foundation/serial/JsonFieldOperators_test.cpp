#include "foundation/serial/JsonFieldOperators.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/foundation/serial/SampleRecords.h"

using Tax::MakeNameValuePair;

namespace {

TEST(JsonFieldOperatorsTest, MissingMembersReadAsZeroFalseOrEmptyAndAreAdded)
{
    Json::Value object(Json::objectValue);
    int number = 5;
    std::string text = "old";
    Tax::xstring xtext = "old";
    bool flag = true;
    long long big = 7;
    unsigned int version = 3;
    object >> MakeNameValuePair("number", number) >> MakeNameValuePair("text", text)
        >> MakeNameValuePair("xtext", xtext) >> MakeNameValuePair("flag", flag) >> MakeNameValuePair("big", big)
        >> MakeNameValuePair("version", version);
    EXPECT_EQ(0, number);
    EXPECT_EQ("", text);
    EXPECT_EQ("", xtext);
    EXPECT_FALSE(flag);
    EXPECT_EQ(0, big);
    EXPECT_EQ(0u, version);
    // The reader's member access adds what it looked for.
    EXPECT_TRUE(object.isMember("number"));
    EXPECT_TRUE(object["number"].isNull());
}

TEST(JsonFieldOperatorsTest, ConstObjectsAreLeftAlone)
{
    const Json::Value object(Json::objectValue);
    int number = 5;
    object >> MakeNameValuePair("number", number);
    EXPECT_EQ(0, number);
    EXPECT_FALSE(object.isMember("number"));
}

TEST(JsonFieldOperatorsTest, NullValueBecomesAnObjectOnRead)
{
    Json::Value value;
    int number = 1;
    value >> MakeNameValuePair("n", number);
    EXPECT_TRUE(value.isObject());
    EXPECT_EQ(0, number);
}

TEST(JsonFieldOperatorsTest, MemberAccessOnANonObjectThrows)
{
    Json::Value array(Json::arrayValue);
    array.append(1);
    int number = 4;
    EXPECT_THROW(array >> MakeNameValuePair("n", number), Json::LogicError);
    EXPECT_THROW(array << MakeNameValuePair("n", number), Json::LogicError);
    EXPECT_EQ(4, number);
}

TEST(JsonFieldOperatorsTest, WrongMemberTypeThrows)
{
    Json::Value object(Json::objectValue);
    object["n"] = "twelve";
    object["list"] = 3;
    int number = 4;
    std::vector<int> list{1};
    EXPECT_THROW(object >> MakeNameValuePair("n", number), Json::LogicError);
    EXPECT_THROW(object >> MakeNameValuePair("list", list), Json::LogicError);
    EXPECT_EQ(4, number);
    EXPECT_EQ(std::vector<int>{1}, list);
}

TEST(JsonFieldOperatorsTest, WritingSetsOrReplacesTheMember)
{
    Json::Value object(Json::objectValue);
    int number = 1;
    long wide = -5000000000L;
    const Tax::xstring name = "Ann";
    std::vector<int> ids{4, -2};
    std::vector<unsigned char> bytes{'a', 'b'};
    Json::Value nested(Json::objectValue);
    nested["k"] = true;
    object << MakeNameValuePair("n", number) << MakeNameValuePair("wide", wide) << MakeNameValuePair("name", name)
           << MakeNameValuePair("ids", ids) << MakeNameValuePair("bytes", bytes)
           << MakeNameValuePair("nested", nested);
    number = 2;
    object << MakeNameValuePair("n", number);
    EXPECT_EQ(
        "{\"bytes\":\"YWI=\",\"ids\":[4,-2],\"n\":2,\"name\":\"Ann\",\"nested\":{\"k\":true},\"wide\":-5000000000}\n",
        Tax::JsonDocument(object).ToString());
}

// ---- Records ---------------------------------------------------------------------

TEST(JsonRecordTest, ClientRoundTrips)
{
    const SerialSample::Client original = SerialSample::MakeClient(3);
    Json::Value json(Json::objectValue);
    json << original;
    EXPECT_EQ(2u, json["version"].asUInt());

    // Through text, as a request body or data file would carry it.
    Tax::JsonDocument parsed(Tax::JsonDocument(json).ToString());
    ASSERT_FALSE(parsed.HasError());
    SerialSample::Client back;
    parsed.Root() >> back;
    EXPECT_EQ(original, back);
}

TEST(JsonRecordTest, NestedListsOfRecordsRoundTrip)
{
    SerialSample::ClientList original;
    original.firm = "Firm";
    original.clients = {SerialSample::MakeClient(1), SerialSample::MakeClient(2)};
    original.tags = {"a", "b"};
    Json::Value json(Json::objectValue);
    json << original;
    EXPECT_TRUE(json["clients"].isArray());
    EXPECT_EQ("Client 2", json["clients"][1]["name"].asString());

    SerialSample::ClientList back;
    Tax::JsonDocument(Tax::JsonDocument(json).ToString()).Root() >> back;
    EXPECT_EQ(original, back);
}

struct VersionCase {
    const char* name;
    const char* json;
    unsigned int expected;
};

TEST(JsonRecordTest, MissingZeroOrUnreadableVersionCountsAsOne)
{
    const VersionCase cases[] = {
        {"missing", "{}", 1},
        {"zero", "{\"version\": 0}", 1},
        {"null", "{\"version\": null}", 1},
        {"text", "{\"version\": \"abc\"}", 1},
        {"negative", "{\"version\": -3}", 1},
        {"not an object", "[1]", 1},
        {"present", "{\"version\": 2}", 2},
        {"newer", "{\"version\": 17}", 17},
    };
    for (const VersionCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Tax::JsonDocument doc(c.json);
        ASSERT_FALSE(doc.HasError());
        EXPECT_EQ(c.expected, Tax::ReadRecordVersion(doc.Root()));
    }
}

TEST(JsonRecordTest, VersionOneRecordLeavesLaterFieldsAlone)
{
    SerialSample::Client client = SerialSample::MakeClient(5);
    Json::Value json(Json::objectValue);
    SerialSample::WriteClient(json, client, 1);
    json.removeMember("version");  // written by an old program without a version

    SerialSample::Client back;
    back.note = "kept";
    json >> back;
    EXPECT_EQ(client.name, back.name);
    EXPECT_EQ(client.linkedIds, back.linkedIds);
    EXPECT_EQ("kept", back.note);
}

TEST(JsonRecordTest, MissingFieldsReadAsDefaults)
{
    Tax::JsonDocument doc("{\"version\": 2, \"name\": \"Only\"}");
    SerialSample::Client back = SerialSample::MakeClient(9);
    doc.Root() >> back;
    EXPECT_EQ("Only", back.name);
    EXPECT_EQ(0, back.clientId);
    EXPECT_EQ(0, back.refundCents);
    EXPECT_FALSE(back.active);
    EXPECT_EQ(SerialSample::Status::None, back.status);
    EXPECT_TRUE(back.linkedIds.empty());
    EXPECT_EQ("", back.note);
}

}  // namespace
