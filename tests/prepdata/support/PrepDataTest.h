// A practice data folder of the test's own: the preparer storage set up,
// the client data folder pointed at a fresh directory, and the file on disk
// read back as another program would read it, past the store.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "store/sessions/MiscDataManager.h"
#include "tests/support/FakeAppServices.h"
#include "tests/support/TestEnvironment.h"

namespace PrepDataTest {

class PrepDataFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = TestSupport::MakeTempDir("prepdata");
        app.Set("SETTINGS", "PREPINITIALIZED", 1);
        app.Set("MASTERFORM", "PREPDATAPATH", dir.string() + "/");
    }

    std::string PathOf(const char* name) const { return (dir / name).string(); }

    // The keys of the file as saved on disk; null when it does not read.
    static std::unique_ptr<Tax::MiscDataManager> OnDisk(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        auto manager = std::make_unique<Tax::MiscDataManager>();
        if (bytes.empty() || manager->LoadFromBuffer(bytes.data(), bytes.size()) != 1) return nullptr;
        return manager;
    }

    static std::vector<unsigned char> ToBytes(const std::string& text) { return {text.begin(), text.end()}; }

    TestSupport::FakeAppServices app;
    std::filesystem::path dir;
};

}  // namespace PrepDataTest
