// A stand-in 1040 with FED, NY and CA chosen for filing, the e-file
// services pointed at one fake HTTPS server on 127.0.0.1.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "efile/manager/QuorinTransactionManager.h"
#include "modules/host/CTaxModule.h"
#include "online/http/ServerMode.h"
#include "tests/modules/e2e/RealModuleHost.h"
#include "tests/support/FakeAppServices.h"
#include "tests/support/FakeServer.h"

namespace QueryTests {

// Setting names under which SetUp stores the fake server's address, one entry per service; a
// service missing here keeps whatever address it had.
inline constexpr const char* kServices[] = {"11", "33", "45"};

class QueryFixture : public ::testing::Test {
protected:
    // The Florida rule and data files are added to the plain 1040 list because SetUp activates
    // "FL", and Module() must find it loaded.
    static std::vector<std::string> Files()
    {
        std::vector<std::string> files = EndToEnd::Files1040();
        files.insert(files.end(), {"1040_FLRULE.so", "1040_FL.DAT"});
        return files;
    }
    // Members are built in declaration order, whatever the order here. The record takes the
    // address of real.host, so real must stay declared above it.
    explicit QueryFixture(TestSupport::FakeServer::Scheme scheme = TestSupport::FakeServer::Https,
                          TestSupport::FakeServer::Certificate certificate =
                              TestSupport::FakeServer::Certificate::Valid)
        : real(1, Files()), server(scheme, certificate), record(&real.host)
    {
    }
    void SetUp() override
    {
        ASSERT_TRUE(real.Loaded());
        real.CreateReturnFile("queries.q16");
        real.Enter("USWTPINFO", 1, "TaxpayerSSN", "123-45-6789");
        for (const char* service : kServices)
            app.Set("SERVICEADDRESS", service, server.BaseUrl());
        ServerMode::instance().readAgain();
        for (const char* state : {"NY", "CA", "FL"})
            Module(state)->SetActive(1);
        // Items are parted by | and their fields by ;. Florida is active but has no item here, so
        // the active modules and the submission differ by one state.
        record.ParseEFSubmissionText("FED;0;0;0;;0|NY;0;0;1;;0|CA;0;0;0;;0");
    }
    void TearDown() override { ServerMode::instance().readAgain(); }

    CTaxModule* Module(const char* name) { return real.host.FindModule(name); }
    // There is no null check, so the module named must be one that Files() loads.
    std::int32_t Named(const char* module, const char* name) { return Module(module)->GetNamedInt(name); }

    TestSupport::FakeAppServices app;
    EndToEnd::RealModuleHost real;
    TestSupport::FakeServer server;
    TestSupport::TrustFakeServers trust;
    Quorin::QuorinTransactionManager record;
};

}  // namespace QueryTests
