// A program folder with the stand-in 1040 modules, a client data folder, and
// the return document over a real module host and return store.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "document/taxdoc/CTaxDoc.h"
#include "document/taxdoc/InterfaceStats.h"
#include "modules/callback/CTaxAppObject.h"
#include "modules/host/CTaxModuleManager.h"
#include "store/desktopdata/DesktopDataManager.h"
#include "tests/document/taxdoc/NullDocumentRoles.h"
#include "tests/support/FakeAppServices.h"

namespace DocumentTest {

class DocumentFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes a text into the federal taxpayer form as the user would.
    void EnterFirstName(const char* name);
    std::string FirstName();
    // A saved return under the client folder holding the first name and,
    // when given, a return password. Leaves the document on a new return.
    std::string MakeReturn(const std::string& fileName, const char* firstName, const std::string* password = nullptr);
    InterfaceStats StoredStats();
    std::string Client(const std::string& name) const { return (clientData / name).string(); }
    // A fresh document made with roles of type R (a NullDocumentRoles),
    // kept by the fixture; for a test that changes what the shell answers.
    template <class R>
    R& MakeDocumentWith()
    {
        auto made = std::make_unique<R>(host);
        R& kept = *made;
        doc.reset();
        roles = std::move(made);
        doc = std::make_unique<CTaxDoc>(&host, &store, roles->Roles(clock));
        return kept;
    }

    TestSupport::FakeAppServices services;
    std::filesystem::path program;
    std::filesystem::path clientData;
    CTaxAppObject app;
    Tax::DesktopDataManager store;
    CTaxModuleManager host;
    ManualClock clock;
    std::unique_ptr<NullDocumentRoles> roles;
    std::unique_ptr<CTaxDoc> doc;
};

}  // namespace DocumentTest
