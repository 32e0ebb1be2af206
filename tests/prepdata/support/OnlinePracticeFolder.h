// A practice data folder of an online practice: the fake practice service,
// a session signed in as preparer 9 of firm 4 (tokens not checked unless a
// test asks), the program's online stores and client list over it.
#pragma once

#include "online/prep/PrepApiClient.h"
#include "prepdata/online/ClientStoreCreators.h"
#include "prepdata/online/PracticeApi.h"
#include "prepdata/online/RemoteStoreCreators.h"
#include "prepdata/prefs/LocalDataCache.h"
#include "tests/prepdata/support/PrepDataTest.h"
#include "tests/support/FakePracticeServer.h"

namespace PrepDataTest {

class OnlinePracticeFolder : public PrepDataFolder {
public:
    static constexpr int kFirm = 4;
    static constexpr int kMe = 9;

protected:
    void SetUp() override
    {
        PrepDataFolder::SetUp();
        service.SetCheckTokens(false);
        session.setSessionIds(kFirm, kMe);
        app.SetPrepOnline(true);
        Tax::InstallRemoteStoreCreators();
        Tax::InstallClientStoreCreators();
        Tax::SetPracticeApiClient(&session);
        Tax::ResetLocalDataCache();
    }
    void TearDown() override
    {
        Tax::SetPracticeApiClient(nullptr);
        Tax::RemoveClientStoreCreators();
        Tax::RemoveRemoteStoreCreators();
        Tax::ResetLocalDataCache();
    }

    TestSupport::FakePracticeServer service;
    TestSupport::TrustFakeServers trust;
    PrepApiClient session{service.BaseAddress()};
};

}  // namespace PrepDataTest
