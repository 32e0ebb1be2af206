// The EIN book of the online practice against the fake practice service:
// what each call sends, what a reply of each form gives, and the factory's
// choice between the two books.
#include "prepdata/einbook/EINDataRemote.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <string>
#include <utility>
#include <vector>

#include "online/prep/PrepApiClient.h"
#include "prepdata/einbook/EINDataLocal.h"
#include "prepdata/einbook/EinBookFactory.h"
#include "prepdata/online/PracticeApi.h"
#include "tests/support/FakeAppServices.h"
#include "tests/support/FakePracticeServer.h"

namespace {

using TestSupport::PracticeFault;

// Code and body default to 0 and empty, so a test names only what its kind of failure needs, as in
// Fault(PracticeFault::Drop).
PracticeFault Fault(PracticeFault::Kind kind, int code = 0, std::string body = {})
{
    PracticeFault fault;
    fault.kind = kind;
    fault.code = code;
    fault.message = "Refused.";
    fault.body = std::move(body);
    return fault;
}

// Fills texts of both address kinds, so comparing whole entries covers AddrType1 and AddrType2
// alike.
EinInfo Payer(const std::string& ein, const std::string& name)
{
    EinInfo entry;
    entry.Ein = ein;
    entry.AddrType1.Name = name;
    entry.AddrType1.Zip = "62701";
    entry.AddrType2.CityStateZip = "Springfield, IL 62701";
    return entry;
}

// The order of the members matters: they are built as declared, so the service has an address
// before the client asks for it, and the client exists before the store is built on it.
class RemoteEinBook : public ::testing::Test {
protected:
    void SetUp() override
    {
        service.SetCheckTokens(false);
        // Firm 4 and preparer 9 differ, so a request that swapped the two ids would fail the save
        // test.
        client.setSessionIds(4, 9);
    }

    // Writes straight into the service's data, so the reading tests do not depend on SaveEinInfo.
    // The year must be the one the store was built with, and a second entry with the same Ein
    // replaces the first.
    void Seed(const EinInfo& entry)
    {
        service.WithData("2016", [&](auto& data) {
            data.einBook[entry.Ein] = EinInfoForm::ToJson(entry);
            return 0;
        });
    }

    TestSupport::FakeAppServices app;
    TestSupport::FakePracticeServer service;
    TestSupport::TrustFakeServers trust;
    PrepApiClient client{service.BaseAddress()};
    EINDataRemote store{client, "2016", 2, "RemoteEinBook"};
};

TEST_F(RemoteEinBook, SaveSendsTheIdsAndTheWholeEntryAndReadsBack)
{
    ASSERT_TRUE(store.SaveEinInfo(Payer("12-3456789", "Acme")));
    // Held in a variable because the GetEinInfo further down becomes the service's last call.
    const TestSupport::PracticeCall call = service.LastCall();
    EXPECT_EQ("2016", call.year);
    EXPECT_EQ("Firm/SaveEinInfo", call.endpoint);
    EXPECT_EQ(9, call.body["PreparerID"].asInt());
    EXPECT_EQ(4, call.body["FirmID"].asInt());
    EXPECT_EQ(1u, call.body["version"].asUInt());
    EXPECT_EQ(1u, call.body["AddrType2_Version"].asUInt());
    EXPECT_EQ("Springfield, IL 62701", call.body["AddrType2_CityStateZip"].asString());
    // Payer leaves this text empty, so its presence shows that empty members are sent as well.
    EXPECT_TRUE(call.body.isMember("AddrType1_Foreign_PC"));

    EinInfo out;
    ASSERT_TRUE(store.GetEinInfo("12-3456789", out));
    EXPECT_EQ(Payer("12-3456789", "Acme"), out);
    EXPECT_EQ("12-3456789", service.LastCall().body["Ein"].asString());
}

TEST_F(RemoteEinBook, ListComesInTheServicesOrderAndReplacesTheCallersList)
{
    // Seeded with the higher EIN first; the list must still begin with 11-1111111, so it does not
    // follow the order of storing.
    Seed(Payer("22-2222222", "Two"));
    Seed(Payer("11-1111111", "One"));
    // Three old entries against two stored ones: appending would give five, and overwriting in
    // place would leave a third behind.
    std::vector<EinInfo> list{Payer("old", "old"), Payer("old", "old"), Payer("old", "old")};
    ASSERT_TRUE(store.GetEinInfoList(list));
    ASSERT_EQ(2u, list.size());
    EXPECT_EQ("One", list[0].AddrType1.Name);
    EXPECT_EQ("Two", list[1].AddrType1.Name);
    EXPECT_EQ("Firm/GetEinInfoList", service.LastCall().endpoint);
}

// Failed calls answer false and leave what the caller holds; no code gets
// the empty-list treatment here.
TEST_F(RemoteEinBook, FailuresLeaveTheCallersValues)
{
    struct Case {
        const char* name;
        const char* endpoint;
        PracticeFault fault;
    };
    const Case cases[] = {
        {"code 5 on the list", "Firm/GetEinInfoList", Fault(PracticeFault::Code, 5)},
        {"array envelope", "Firm/GetEinInfoList", Fault(PracticeFault::ArrayEnvelope, 7)},
        {"list not an array", "Firm/GetEinInfoList", Fault(PracticeFault::Raw, 0, R"({"Ein":"x"})")},
        {"member of another type", "Firm/GetEinInfoList", Fault(PracticeFault::Raw, 0, R"([{"Ein":12}])")},
        {"unavailable", "Firm/GetEinInfo", Fault(PracticeFault::Unavailable)},
        {"entry not an object", "Firm/GetEinInfo", Fault(PracticeFault::Raw, 0, "[]")},
        {"dropped", "Firm/GetEinInfo", Fault(PracticeFault::Drop)},
        {"save refused", "Firm/SaveEinInfo", Fault(PracticeFault::Code, 3)},
    };
    Seed(Payer("12-3456789", "Stored"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        service.Fail(c.endpoint, c.fault);
        // Made anew for each case. A case hands over at most one of the two, and a refused save
        // neither, so there the false answer is what counts.
        std::vector<EinInfo> list{Payer("kept", "kept")};
        EinInfo out = Payer("kept", "kept");
        // As a std::string, == compares the text; between two char pointers it would compare
        // addresses.
        const std::string endpoint = c.endpoint;
        if (endpoint == "Firm/GetEinInfoList") {
            EXPECT_FALSE(store.GetEinInfoList(list));
        } else if (endpoint == "Firm/GetEinInfo") {
            EXPECT_FALSE(store.GetEinInfo("12-3456789", out));
        } else {
            EXPECT_FALSE(store.SaveEinInfo(Payer("12-3456789", "New")));
        }
        EXPECT_EQ(1u, list.size());
        EXPECT_EQ("kept", out.Ein);
    }
    // No fault is set for this EIN; the service simply holds no such entry, and that too must
    // leave the caller's value.
    EinInfo unknown = Payer("kept", "kept");
    EXPECT_FALSE(store.GetEinInfo("98-7654321", unknown));
    EXPECT_EQ("kept", unknown.Ein);
}

TEST_F(RemoteEinBook, EntryWithoutMembersReadsAsEmptyTexts)
{
    // The raw body stands in for a successful reply here: it is a valid object with one member, so
    // the call answers true and the old name must go.
    service.Fail("Firm/GetEinInfo", Fault(PracticeFault::Raw, 0, R"({"Ein":"12-3456789"})"));
    EinInfo out = Payer("old", "old");
    ASSERT_TRUE(store.GetEinInfo("12-3456789", out));
    EXPECT_EQ("12-3456789", out.Ein);
    EXPECT_EQ("", out.AddrType1.Name);
    EXPECT_EQ("", out.AddrType2.CityStateZip);
}

TEST_F(RemoteEinBook, FactoryFollowsTheOnlineFlagAtEachCall)
{
    // The client is shared by the whole process, so the previous one is put back at the end. The
    // checks are EXPECT, not ASSERT, so that a failure still reaches that line.
    PrepApiClient* before = Tax::SetPracticeApiClient(&client);
    app.SetPrepOnline(true);
    EXPECT_NE(nullptr, dynamic_cast<EINDataRemote*>(CreateEINDataMan(1, "test").get()));
    Tax::SetPracticeApiClient(nullptr);
    // Being online without a client gives no book at all, not the local one.
    EXPECT_EQ(nullptr, CreateEINDataMan(1, "test")) << "online without a session";
    app.SetPrepOnline(false);
    EXPECT_NE(nullptr, dynamic_cast<EINDataLocal*>(CreateEINDataMan(1, "test").get()));
    Tax::SetPracticeApiClient(before);
}

}  // namespace
