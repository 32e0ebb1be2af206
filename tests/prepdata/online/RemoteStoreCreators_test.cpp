// The store factories of an online practice reach the online stores over
// the program's session: each call asks the practice's flag and the session
// anew, and the preference cache goes to the service and back.
#include "prepdata/online/RemoteStoreCreators.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include "online/prep/PrepApiClient.h"
#include "practice/records/RecordForms.h"
#include "prepdata/master/MasterDataFactory.h"
#include "prepdata/masterforms/MasterFormsFactory.h"
#include "prepdata/masterforms/MasterFormsFlags.h"
#include "prepdata/online/PracticeApi.h"
#include "prepdata/prefs/LocalDataCache.h"
#include "prepdata/prefs/LocalDataFactory.h"
#include "tests/support/FakeAppServices.h"
#include "tests/support/FakePracticeServer.h"

namespace {

// Runs the factories as an online practice does, with the online flag set, the remote creators
// installed and a client as the session. Creators, session client and preference cache are shared
// beyond one test, so TearDown puts each of them back.
class OnlineFactories : public ::testing::Test {
protected:
    void SetUp() override
    {
        service.SetCheckTokens(false);
        client.setSessionIds(4, 9);
        app.SetPrepOnline(true);
        Tax::InstallRemoteStoreCreators();
        Tax::SetPracticeApiClient(&client);
        Tax::ResetLocalDataCache();
    }
    void TearDown() override
    {
        // TearDown also runs after a failed ASSERT, so the pointer to the fixture's client is gone
        // before the client itself is destroyed.
        Tax::SetPracticeApiClient(nullptr);
        Tax::RemoveRemoteStoreCreators();
        Tax::ResetLocalDataCache();
    }

    TestSupport::FakeAppServices app;
    TestSupport::FakePracticeServer service;
    TestSupport::TrustFakeServers trust;
    PrepApiClient client{service.BaseAddress()};
};

TEST_F(OnlineFactories, EachStoreGoesToTheServiceOfTheSessionInstalledNow)
{
    service.WithData("2016", [](auto& data) { data.firm["FirmName"] = "Ames & Co"; });
    Tax::FirmRec firm;
    ASSERT_TRUE(Tax::CreateMasterDataMan(1, "OnlineFactories", false)->GetFirm(firm));
    EXPECT_EQ("Firm/GetFirm", service.LastCall().endpoint);
    EXPECT_EQ("2016", service.LastCall().year);

    Tax::MasterFormsFlags flags;
    // The service has no default group yet, so the save first adds one. The update with the flags
    // comes after it and is therefore the last call.
    EXPECT_TRUE(Tax::CreateMasterFormsMan(2, "OnlineFactories", false)->SaveMasterFormsFlags(1, flags));
    EXPECT_EQ("Firm/UpdateMasterFormGroup", service.LastCall().endpoint);

    Tax::PrepPrefsRec prefs;
    EXPECT_TRUE(Tax::CreateLocalDataStore(2, "OnlineFactories", false)->SavePrepPrefs(prefs));
    EXPECT_EQ("Preparer/SavePreparerPreferences", service.LastCall().endpoint);

    // Without a session the online practice's stores answer false and call nothing.
    Tax::SetPracticeApiClient(nullptr);
    // The practice is still flagged as online here and just the session is gone. The stores must
    // then answer false, since falling back to local data would show the wrong practice's records.
    service.ClearCalls();
    EXPECT_FALSE(Tax::CreateMasterDataMan(1, "OnlineFactories", false)->GetFirm(firm));
    EXPECT_FALSE(Tax::CreateMasterFormsMan(1, "OnlineFactories", false)->GetMasterFormsFlags(1, flags));
    EXPECT_FALSE(Tax::CreateLocalDataStore(1, "OnlineFactories", false)->GetPrepPrefs(prefs));
    EXPECT_EQ(0u, service.CallCount());
}

TEST_F(OnlineFactories, PreferenceCacheGoesOnlineWithoutTheAppointmentPreferences)
{
    Tax::ClientMgrPrefsRec clientManager;
    Tax::ApptMgrPrefsRec appointments;
    Tax::PrepPrefsRec prep;
    Tax::CreateLocalDataMan(2, "t", false)->GetClientMgrPrefs(clientManager);
    Tax::CreateLocalDataMan(2, "t", false)->GetPrepPrefs(prep);
    prep.ShowTips = 0;
    prep.AutoAttachStates = {"CA", "NY"};
    // This save ends in the cache. Two members are changed from what the cache handed out, so that
    // the record can be told from the defaults when it comes back.
    Tax::CreateLocalDataMan(2, "t", false)->SavePrepPrefs(prep);

    // The client manager's save is refused: the answer is the preparer preferences' save.
    TestSupport::PracticeFault refused;
    refused.code = 3;
    service.Fail("Preparer/SaveClientManager", refused);
    // A refused save does not stop the ones after it. The client manager's preferences fail, the
    // preparer's are still sent, and the result is that of the latter.
    EXPECT_TRUE(Tax::SaveLocalDataCacheToStore("t"));
    // The calls were not cleared before, so this list covers the whole test so far. It also shows
    // that the cache's own reads and saves sent nothing and that the appointment preferences are
    // left out.
    EXPECT_EQ((std::vector<std::string>{"Preparer/SaveClientManager", "Preparer/SavePreparerPreferences"}),
              service.Endpoints());

    // Emptying the cache first means that the equal record below can only have come back from the
    // service.
    Tax::ResetLocalDataCache();
    Tax::LoadLocalDataCacheFromStore("t");
    Tax::PrepPrefsRec loaded;
    Tax::CreateLocalDataMan(1, "t", false)->GetPrepPrefs(loaded);
    EXPECT_EQ(prep, loaded);

    // Nobody in the session: loading leaves the cache, saving sends nothing.
    client.setSessionIds(4, -1);
    service.ClearCalls();
    Tax::LoadLocalDataCacheFromStore("t");
    Tax::CreateLocalDataMan(1, "t", false)->GetPrepPrefs(loaded);
    EXPECT_EQ(prep, loaded);
    EXPECT_FALSE(Tax::SaveLocalDataCacheToStore("t"));
    EXPECT_EQ(0u, service.CallCount());
}

}  // namespace
