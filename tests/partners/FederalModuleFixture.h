// A stand-in federal module of one return type, loaded from a private
// program folder into a module host with its return store, and a fake
// HTTPS server the partner services are pointed at.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "modules/callback/CTaxAppObject.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "online/http/ServerMode.h"
#include "platform/core/Folders.h"
#include "store/desktopdata/DesktopDataManager.h"
#include "tests/support/FakeAppServices.h"
#include "tests/support/FakeServer.h"
#include "tests/support/TestEnvironment.h"

namespace PartnerTest {

class FederalModule : public ::testing::Test {
public:
    // prefix: the return type's file prefix ("1040", "1065"); returnType as
    // the host numbers them (1 individual, 4 partnership).
    void LoadFederal(int returnType, const std::string& prefix)
    {
        namespace fs = std::filesystem;
        folder = TestSupport::MakeTempDir("program");
        for (const std::string suffix : {"_FEDRULE.so", "_FEDPAGES.so", "_FEDERAL.DAT", "PrepModuleInfo16.ini"})
            fs::copy_file(fs::path(QUORIN_MODULE_DIR) / (prefix + suffix), folder / (prefix + suffix));
        platform::SetProgramDirectory(folder.string());
        appObject.SetModuleManager(&host);
        host.SetAppObject(&appObject);
        host.SetDataManager(&store);
        ASSERT_EQ(1, host.LoadFederal(returnType, ""));
        ASSERT_EQ(1, host.InitModuleForms());
        loaded = true;
    }
    // Points the service at the fake server.
    void Serve(const char* serviceId, const TestSupport::FakeServer& fake)
    {
        app.Set("SERVICEADDRESS", serviceId, fake.BaseUrl());
        ServerMode::instance().readAgain();
    }
    void TearDown() override
    {
        if (loaded)
            host.UnloadAll();
        store.Close(true);
        platform::SetProgramDirectory("");
        ServerMode::instance().readAgain();
    }

    std::filesystem::path folder;
    CTaxAppObject appObject;
    Tax::DesktopDataManager store;
    CTaxModuleManager host;
    TestSupport::FakeAppServices app;
    TestSupport::FakeServer server{TestSupport::FakeServer::Https};
    TestSupport::TrustFakeServers trust;
    bool loaded = false;
};

}  // namespace PartnerTest
