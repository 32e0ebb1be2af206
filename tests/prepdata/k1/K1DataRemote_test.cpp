// The online K-1 store against the fake practice service: what each call
// sends, how the lists of several types combine, and what a failed call
// leaves.
#include "prepdata/k1/K1DataRemote.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <string>
#include <utility>
#include <vector>

#include "online/prep/PrepApiClient.h"
#include "tests/support/FakeAppServices.h"
#include "tests/support/FakePracticeServer.h"

namespace {

using Tax::K1DataRemote;
using Tax::K1FieldMap;
using Tax::K1Key;
using TestSupport::PracticeFault;

// A refusal by the service with the given code. The fake server uses up one queued fault per call
// to the endpoint, in the order they were queued, so a test picks the call that fails by its place
// in the queue.
PracticeFault CodeFault(int code)
{
    PracticeFault fault;
    fault.kind = PracticeFault::Code;
    fault.code = code;
    fault.message = "Refused.";
    return fault;
}

// The members are built in the order they are declared, and the order matters: the client needs
// the address of the running service, and the store keeps to that client. Each test starts with a
// service that holds no K-1s.
class RemoteK1Store : public ::testing::Test {
protected:
    void SetUp() override
    {
        service.SetCheckTokens(false);
        // The firm and the preparer; they come back as FirmID 4 and PreparerID 9 in the calls
        // checked below.
        client.setSessionIds(4, 9);
    }

    // There is no commit as with the local store: each save goes to the service at once. The name
    // has to go first, because the fields can be saved only for a K-1 the service already knows.
    void Export(const K1Key& key, const std::string& name, const K1FieldMap& fields)
    {
        ASSERT_TRUE(store.saveK1Import(key, name));
        ASSERT_TRUE(store.saveK1ImportData(key, fields));
    }

    TestSupport::FakeAppServices app;
    TestSupport::FakePracticeServer service;
    TestSupport::TrustFakeServers trust;
    PrepApiClient client{service.BaseAddress()};
    K1DataRemote store{client, "2016", 2, "RemoteK1Store"};
    const K1Key partner{1, "123-45-6789", "98-7654321"};
};

TEST_F(RemoteK1Store, ExportedK1ReadsBackWithItsCents)
{
    const K1FieldMap fields{{"USSCHK1.Ordinary", "1234.56"}, {"USWPartK1Rent.RealEstate_0", "-5.10"}};
    Export(partner, "ABC Partners", fields);

    const std::vector<TestSupport::PracticeCall> calls = service.Calls();
    // Two saves make three calls. Before sending the fields, saveK1ImportData asks for the K-1 by
    // its key to learn its id.
    ASSERT_EQ(3u, calls.size());
    EXPECT_EQ("Firm/SaveK1Import", calls[0].endpoint);
    EXPECT_EQ(1, calls[0].body["K1Type"].asInt());
    EXPECT_EQ("98-7654321", calls[0].body["Ein"].asString());
    EXPECT_EQ("123-45-6789", calls[0].body["Ssn"].asString());
    EXPECT_EQ(1u, calls[0].body["version"].asUInt());
    EXPECT_EQ("ABC Partners", calls[0].body["CompanyName"].asString());
    EXPECT_EQ(9, calls[0].body["PreparerID"].asInt());
    EXPECT_EQ(4, calls[0].body["FirmID"].asInt());
    EXPECT_EQ("Firm/GetK1Import", calls[1].endpoint);
    EXPECT_EQ("Firm/SaveK1ImportData", calls[2].endpoint);
    const Json::Value& list = calls[2].body["FieldList"];
    ASSERT_EQ(2u, list.size());
    EXPECT_EQ("USSCHK1.Ordinary", list[0]["FieldName"].asString());
    // The amount travels as text, so its cents cannot be changed by a conversion to a number.
    EXPECT_EQ("1234.56", list[0]["FieldValue"].asString());

    std::vector<K1Key> keys;
    // Filter 4 covers types 1 and 2; the key that comes back has to carry the K-1's own type 1,
    // not the filter's number.
    ASSERT_TRUE(store.getK1ImportList(4, "123-45-6789", keys));
    ASSERT_EQ(1u, keys.size());
    EXPECT_EQ(partner, keys[0]);
    std::vector<std::string> names;
    ASSERT_TRUE(store.getK1Imports(keys, names));
    EXPECT_EQ(std::vector<std::string>{"ABC Partners"}, names);
    K1FieldMap read;
    ASSERT_TRUE(store.getK1ImportData(partner, read));
    EXPECT_EQ(fields, read);
}

TEST_F(RemoteK1Store, ListingOneTypeOrSeveral)
{
    // An empty answer for one type is a successful call; for a filter it
    // lists nothing.
    std::vector<K1Key> keys;
    // A single type passes on whether the call succeeded, a filter whether anything was found.
    // That is why the same empty service gives true here and false for filter 5.
    EXPECT_TRUE(store.getK1ImportList(2, "123-45-6789", keys));
    EXPECT_TRUE(keys.empty());
    EXPECT_FALSE(store.getK1ImportList(5, "123-45-6789", keys));
    service.ClearCalls();
    EXPECT_FALSE(store.getK1ImportList(5, "123-45-6789", keys));
    // The service is asked for one type at a time, so filter 5 costs three calls, for types 1, 2
    // and 3.
    EXPECT_EQ(3u, service.CallCount());

    // The filter's failed call for type 1 does not hide type 2's K-1.
    Export(K1Key(2, "123-45-6789", "22-2222222"), "Acme S Corp", {});
    // One fault is queued and filter 4 makes two calls. The first, for type 1, uses it up; the
    // second gets its answer.
    service.Fail("Firm/GetK1ImportList", CodeFault(3));
    ASSERT_TRUE(store.getK1ImportList(4, "123-45-6789", keys));
    ASSERT_EQ(1u, keys.size());
    EXPECT_EQ(2, keys[0].K1Type);

    // A failed call for one type leaves the caller's list alone.
    service.Fail("Firm/GetK1ImportList", CodeFault(3));
    EXPECT_FALSE(store.getK1ImportList(2, "123-45-6789", keys));
    // The key still listed is the one the filter call above found.
    EXPECT_EQ(1u, keys.size());
}

TEST_F(RemoteK1Store, FailedNameLookupLeavesAnEmptyNameInItsPlace)
{
    const K1Key second(1, "123-45-6789", "11-1111111");
    const K1Key third(1, "123-45-6789", "33-3333333");
    Export(partner, "First", {});
    Export(second, "Second", {});
    Export(third, "Third", {});
    std::vector<std::string> names;
    service.ClearCalls();
    PracticeFault pass;
    // A slow call still gets its answer. This fault takes the first place in the queue, so that
    // the refusal after it meets the second lookup and not the first.
    pass.kind = PracticeFault::Slow;
    service.Fail("Firm/GetK1Import", pass);
    service.Fail("Firm/GetK1Import", CodeFault(7));
    // One failed lookup does not fail the whole call. The empty name keeps Third at the index of
    // its own key.
    ASSERT_TRUE(store.getK1Imports({partner, second, third}, names));
    EXPECT_EQ((std::vector<std::string>{"First", "", "Third"}), names);
}

TEST_F(RemoteK1Store, FieldsOfAnUnknownK1AreNeverSent)
{
    service.ClearCalls();
    EXPECT_FALSE(store.saveK1ImportData(partner, {{"USSCHK1.Ordinary", "1"}}));
    // The lookup finds no id, so the save ends there and no SaveK1ImportData call goes out.
    EXPECT_EQ(std::vector<std::string>{"Firm/GetK1Import"}, service.Endpoints());
    K1FieldMap read{{"kept", "1"}};
    EXPECT_FALSE(store.getK1ImportData(partner, read));
    // Here a failed read leaves the caller's map alone, whereas the local store empties it. Code
    // that works with either store must go by the answer and not by the map.
    EXPECT_EQ((K1FieldMap{{"kept", "1"}}), read);
    EXPECT_EQ(-1, store.GetK1ImportID(partner));
}

TEST_F(RemoteK1Store, RepliesOfAnotherForm)
{
    // A field named twice keeps its first value.
    Json::Value reply;
    Json::Reader().parse(R"({"FieldList":[{"FieldName":"USSchK1.Line1","FieldValue":"1"},)"
                         R"({"FieldName":"USSchK1.Line1","FieldValue":"2"}]})",
                         reply);
    K1FieldMap fields;
    ASSERT_TRUE(Tax::K1Replies::ReadFieldList(reply, fields));
    EXPECT_EQ((K1FieldMap{{"USSchK1.Line1", "1"}}), fields);

    struct Case {
        const char* name;
        const char* body;
    };
    // Three replies that are valid JSON but no list of keys: an array of strings, a K1Type given
    // as text, and a single object without its array. One bad entry is enough to refuse the reply,
    // and the blank key put in beforehand shows that the caller's list is not touched.
    for (const Case& c : {Case{"list of texts", R"(["1065_1_2"])"}, Case{"type as text", R"([{"K1Type":"1","Ein":"","Ssn":""}])"},
                          Case{"object", R"({"K1Type":1})"}}) {
        Json::Value value;
        Json::Reader().parse(c.body, value);
        std::vector<K1Key> keys{K1Key()};
        EXPECT_FALSE(Tax::K1Replies::ReadKeyList(value, keys)) << c.name;
        EXPECT_EQ(1u, keys.size()) << c.name;
    }
    Export(partner, "ABC Partners", {});
    PracticeFault raw;
    raw.kind = PracticeFault::Raw;
    // The K-1 was just exported, so the lookup would otherwise find it. An id sent as text is not
    // converted to 12; it counts as no id, which is -1.
    raw.body = R"({"CompanyName":"ABC Partners","K1ImportID":"12"})";
    service.Fail("Firm/GetK1Import", raw);
    EXPECT_EQ(-1, store.GetK1ImportID(partner));
}

}  // namespace
