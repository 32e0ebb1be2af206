// The user rights check of an online practice against the fake practice
// service: the session preparer's security record read anew per check,
// updates and directories always granted online, no request for a firm
// without a preparer, and a failed read refusing with a word.
#include <gtest/gtest.h>
#include <json/json.h>

#include <string>

#include "online/prep/PrepApiClient.h"
#include "practice/records/RecordForms.h"
#include "practice/records/UserRights.h"
#include "prepdata/helpers/UserSecurity.h"
#include "prepdata/online/PracticeApi.h"
#include "tests/support/FakeAppServices.h"
#include "tests/support/FakePracticeServer.h"
#include "tests/support/PromptScript.h"

namespace {

constexpr int kFirm = 4;
constexpr int kPreparer = 9;

struct OnlineCase {
    const char* name;
    // The session's preparer; -1 a firm signed in without one.
    int sessionPreparer;
    bool superAdmin;
    bool serviceFails;
    int right;
    bool granted;
    bool messageShown;
    // Requests of the security record the check made.
    std::size_t requests;
};

const OnlineCase kCases[] = {
    {"UpdatesAlwaysGranted", kPreparer, false, false, 8, true, false, 1},
    {"DirectoriesAlwaysGranted", kPreparer, false, false, 11, true, false, 1},
    {"MissingRightIsExplained", kPreparer, false, false, 9, false, true, 1},
    {"DefaultRightToOpen", kPreparer, false, false, 2, true, false, 1},
    {"PracticeOwnerHoldsEveryRight", kPreparer, true, false, 15, true, false, 1},
    {"FirmWithoutPreparerAsksNothing", -1, false, false, 9, true, false, 0},
    // A security record the service does not give refuses and says why.
    {"FailedReadRefusesAndSaysWhy", kPreparer, false, true, 2, false, true, 1},
};

class OnlineUserSecurity : public testing::TestWithParam<OnlineCase> {
protected:
    void SetUp() override
    {
        app.Set("SETTINGS", "PREPINITIALIZED", 1);
        app.SetPrepOnline(true);
        service.SetCheckTokens(false);
        previous = Tax::SetPracticeApiClient(&client);
    }
    void TearDown() override { Tax::SetPracticeApiClient(previous); }

    // A preparer without updates, directories, practice information or
    // preparer information (right 15).
    void StoreSecurity(bool superAdmin)
    {
        Tax::PreparerSecurityRec record;
        record.PreparerID = kPreparer;
        record.rights.IsSuperAdmin = superAdmin;
        record.rights.InstallUpdates = false;
        record.rights.ModifyDirectories = false;
        record.rights.EditPracticeInformation = false;
        Json::Value object(Json::objectValue);
        object << record;
        service.WithData("2016", [&](auto& data) { data.security[kPreparer] = object; });
    }

    TestSupport::FakeAppServices app;
    TestSupport::FakePracticeServer service;
    TestSupport::TrustFakeServers trust;
    PrepApiClient client{service.BaseAddress()};
    PrepApiClient* previous = nullptr;
};

TEST_P(OnlineUserSecurity, ChecksTheSessionPreparersRight)
{
    const OnlineCase& c = GetParam();
    StoreSecurity(c.superAdmin);
    client.setSessionIds(kFirm, c.sessionPreparer);
    if (c.serviceFails) {
        TestSupport::PracticeFault fault;
        fault.kind = TestSupport::PracticeFault::Code;
        fault.code = 7;
        service.FailAlways("Preparer/GetPreparerSecurityNew", fault);
    }
    TestSupport::PromptScript prompts;
    if (c.messageShown)
        prompts.Expect(c.serviceFails ? Tax::kRightsUnreadableMessage : Tax::kInsufficientRightsMessage, platform::IDOK);

    EXPECT_EQ(PrepHelpers::CheckPrepUserRight(c.right, true), c.granted);
    EXPECT_EQ(service.CallCount(), c.requests);
    if (c.requests > 0) {
        EXPECT_EQ(service.LastCall().endpoint, "Preparer/GetPreparerSecurityNew");
        EXPECT_EQ(service.LastCall().body["PreparerID"].asInt(), kPreparer) << "the session's preparer";
    }
}

INSTANTIATE_TEST_SUITE_P(Rights, OnlineUserSecurity, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<OnlineCase>& param) { return std::string(param.param.name); });

}  // namespace
