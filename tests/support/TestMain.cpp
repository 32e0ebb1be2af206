#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/LocalNetworkGuard.h"
#include "tests/support/PromptScript.h"
#include "tests/support/TestEnvironment.h"

namespace {

// Points HOME and the XDG folders at a private folder so settings, logs and
// documents written by the code under test never reach the real user's files.
class IsolatedEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        const auto& root = TestSupport::ProcessTempRoot();
        for (const char* sub : {"home", "config", "data", "cache"})
            std::filesystem::create_directories(root / sub);
        setenv("HOME", (root / "home").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
        setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
        setenv("XDG_CACHE_HOME", (root / "cache").c_str(), 1);
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    }
    void TearDown() override
    {
        std::error_code ec;
        std::filesystem::remove_all(TestSupport::ProcessTempRoot(), ec);
    }
};

// Before every test: a home of its own (see StartCaseEnvironment), so no
// test sees the client list, data folder or settings an earlier one left.
class CaseEnvironment : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo& test) override
    {
        TestSupport::StartCaseEnvironment(std::string(test.test_suite_name()) + "." + test.name());
    }
    void OnTestEnd(const ::testing::TestInfo&) override { TestSupport::EndCaseFolders(); }
};

}  // namespace

int main(int argc, char** argv)
{
    // First: the parameter tables that InitGoogleTest builds hold local times.
    TestSupport::PinTimeZone();
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new IsolatedEnvironment);
    ::testing::UnitTest::GetInstance()->listeners().Append(new CaseEnvironment);
    // A prompt no test scripted fails that test instead of waiting for a user.
    ::testing::AddGlobalTestEnvironment(TestSupport::NewStrictPromptEnvironment());
    // A request to any host but this machine fails the test that made it.
    ::testing::AddGlobalTestEnvironment(TestSupport::NewLocalNetworkEnvironment());
    return RUN_ALL_TESTS();
}
