// A private client data folder for the EIN book, named by the settings as the
// program names it.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/FakeAppServices.h"
#include "tests/support/TestEnvironment.h"

namespace EinBookTest {

class EinBookFixture : public ::testing::Test {
protected:
    EinBookFixture() : folder_(TestSupport::MakeTempDir("clientdata"))
    {
        app_.Set("MASTERFORM", "PREPDATAPATH", folder_.string() + "/");
    }

    std::filesystem::path BookPath() const { return folder_ / "pr16db.dat"; }

    TestSupport::FakeAppServices app_;
    std::filesystem::path folder_;
};

}  // namespace EinBookTest
