// The practice helpers of an online practice against the fake practice
// service: a deactivated preparer's returns still find him, and the claim on
// the master information names the session's preparer and shows another
// holder by his name.
#include <gtest/gtest.h>
#include <json/json.h>

#include <string>
#include <vector>

#include "online/prep/PrepApiClient.h"
#include "prepdata/helpers/PreparerHelpers.h"
#include "prepdata/online/PracticeApi.h"
#include "prepdata/online/RemoteStoreCreators.h"
#include "tests/support/FakeAppServices.h"
#include "tests/support/FakePracticeServer.h"
#include "tests/support/PromptScript.h"

namespace {

// The service keeps the holder of the claim as a preparer's id in text form, so the tests below
// look for "9" and "11".
constexpr int kFirm = 4;
constexpr int kMe = 9;
constexpr int kColleague = 11;

Json::Value Preparer(int id, const char* first, const char* last)
{
    Json::Value object(Json::objectValue);
    object["PreparerID"] = id;
    object["FirstName"] = first;
    object["LastName"] = last;
    object["FullName"] = std::string(first) + " " + last;
    return object;
}

// The client, the store creators and the claim count outlive a test, so TearDown has to undo what
// SetUp and the test did to them. Claims go first, while the client and creators they were made
// with are still in place.
class OnlinePreparerHelpers : public testing::Test {
protected:
    void SetUp() override
    {
        app.Set("SETTINGS", "PREPINITIALIZED", 1);
        app.SetPrepOnline(true);
        service.SetCheckTokens(false);
        client.setSessionIds(kFirm, kMe);
        previous = Tax::SetPracticeApiClient(&client);
        Tax::InstallRemoteStoreCreators();
        // Preparer 12 is in the list of preparers like the others; it is his security record with
        // Active false that makes him a deactivated one.
        service.WithData("2016", [](auto& data) {
            data.preparers[kMe] = Preparer(kMe, "Ann", "Lee");
            data.preparers[kColleague] = Preparer(kColleague, "Bob", "Ray");
            data.preparers[12] = Preparer(12, "Old", "Hand");
            Json::Value retired(Json::objectValue);
            retired["PreparerID"] = 12;
            retired["Active"] = false;
            data.security[12] = retired;
        });
    }
    void TearDown() override
    {
        while (PrepHelpers::MasterInfoClaimCount() > 0) PrepHelpers::checkInMasterInfo();
        Tax::RemoveRemoteStoreCreators();
        Tax::SetPracticeApiClient(previous);
    }
    // Reads the service's own data and makes no request. A holder that was never set reads as an
    // empty text.
    std::string Holder()
    {
        return service.WithData("2016", [](auto& data) { return data.firmPreferences["OpenedBy"].asString(); });
    }

    TestSupport::FakeAppServices app;
    TestSupport::FakePracticeServer service;
    TestSupport::TrustFakeServers trust;
    PrepApiClient client{service.BaseAddress()};
    PrepApiClient* previous = nullptr;
};

TEST_F(OnlinePreparerHelpers, ADeactivatedPreparerIsStillFoundByName)
{
    EXPECT_EQ(PrepHelpers::GetPrepKey("Bob Ray"), kColleague);
    // Drops the requests of the first lookup, so the list below shows only those for "Old Hand":
    // the active preparers first, then the inactive ones because the name was not among them.
    service.ClearCalls();
    EXPECT_EQ(PrepHelpers::GetPrepKey("Old Hand"), 12);
    EXPECT_EQ(service.Endpoints(),
              (std::vector<std::string>{"Preparer/GetPreparerList", "Preparer/GetInactivePreparerList"}));
    // The name is turned into "Old Hand" before the search.
    EXPECT_EQ(PrepHelpers::GetPrepKeyNormalizePrepNames("Hand, Old"), 12);
    EXPECT_EQ(PrepHelpers::GetPrepKey("Nobody"), -1);
}

TEST_F(OnlinePreparerHelpers, TheClaimNamesTheSessionPreparerAndAnotherHolderByName)
{
    // Stored as "11", yet the prompt must say "Bob Ray", so the id has to be looked up.
    service.WithData("2016", [](auto& data) { data.firmPreferences["OpenedBy"] = std::to_string(kColleague); });
    {
        TestSupport::PromptScript prompts;
        prompts.Expect("Master Information is currently opened by: Bob Ray.", platform::IDNO);
        EXPECT_FALSE(PrepHelpers::checkOutMasterInfo());
    }
    EXPECT_EQ(Holder(), "11");
    {
        TestSupport::PromptScript prompts;
        prompts.Expect("Master Information is currently opened by: Bob Ray.", platform::IDYES);
        EXPECT_TRUE(PrepHelpers::checkOutMasterInfo());
    }
    EXPECT_EQ(Holder(), "9") << "the session's preparer";
    // The refused attempt counted no claim, so a single check-in is enough to release the master
    // information.
    EXPECT_TRUE(PrepHelpers::checkInMasterInfo());
    EXPECT_EQ(Holder(), "");
}

}  // namespace
