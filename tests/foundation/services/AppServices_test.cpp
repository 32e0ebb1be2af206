#include "foundation/services/AppServices.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/core/SettingsStore.h"
#include "tests/support/FakeAppServices.h"
#include "tests/support/TestEnvironment.h"

namespace {

class DefaultServices : public ::testing::Test {
protected:
    void SetUp() override { platform::SetSettingsRoot(TestSupport::MakeTempDir("settings")); }
    void TearDown() override
    {
        Tax::SetApplicationLogWriter(nullptr);
        platform::SetSettingsRoot({});
    }
};

TEST_F(DefaultServices, SettingsGoToThePlatformStores)
{
    Tax::IAppServices& services = Tax::AppServices();
    EXPECT_EQ(1, services.GetProfileInt("SETTINGS", "AUTOSAVE", 1));
    ASSERT_TRUE(services.WriteProfileInt("SETTINGS", "AUTOSAVE", 0));
    EXPECT_EQ(0, services.GetProfileInt("settings", "autosave", 1));
    EXPECT_EQ(0, platform::UserSettings().GetInt("SETTINGS", "AUTOSAVE", 1));

    ASSERT_TRUE(services.WriteProfileString("MASTERFORM", "PREPDATAPATH", "/data/clients/", true));
    EXPECT_EQ("/data/clients/", platform::MachineSettings().GetString("MASTERFORM", "PREPDATAPATH"));
    EXPECT_EQ("", services.GetProfileString("MASTERFORM", "PREPDATAPATH"));

    ASSERT_TRUE(services.WriteProfileString("MASTERFORM", "PrepLogPath", "/logs/"));
    EXPECT_TRUE(services.DeleteProfileValue("MASTERFORM", "PrepLogPath"));
    EXPECT_EQ("none", services.GetProfileString("MASTERFORM", "PrepLogPath", "none"));
}

TEST_F(DefaultServices, AnswerNotOnlineAndPromptsAllowed)
{
    EXPECT_FALSE(Tax::AppServices().IsNoPromptMode());
    EXPECT_FALSE(Tax::AppServices().IsPrepOnline());
    EXPECT_EQ("", Tax::AppServices().GetPrepUserName());
}

TEST_F(DefaultServices, LogLinesReachTheWriterOnlyWhileOneIsSet)
{
    std::vector<std::pair<int, std::string>> lines;
    Tax::AppServices().WriteLog(2, "before any writer");
    Tax::SetApplicationLogWriter([&](int level, const std::string& text) { lines.emplace_back(level, text); });
    Tax::AppServices().WriteLog(2, "KeyedDataFile::Open failed");
    Tax::AppServices().WriteLog(4, nullptr);
    Tax::SetApplicationLogWriter(nullptr);
    Tax::AppServices().WriteLog(2, "after the writer");

    ASSERT_EQ(2u, lines.size());
    EXPECT_EQ(2, lines[0].first);
    EXPECT_EQ("KeyedDataFile::Open failed", lines[0].second);
    EXPECT_EQ(4, lines[1].first);
    EXPECT_EQ("", lines[1].second);
}

// A writer being removed may still be running on another thread; once
// SetApplicationLogWriter has returned, it must have finished and must never
// be called again, so a test's capture can go out of scope safely.
TEST_F(DefaultServices, WriterCanBeSwappedWhileOtherThreadsLog)
{
    constexpr int rounds = 200;
    std::atomic<bool> stop{false};
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([&] {
            while (!stop) {
                Tax::AppServices().WriteLog(2, "busy");
                std::this_thread::sleep_for(std::chrono::microseconds(20));
            }
        });

    // The writer is slow, so a call still running after the removal shows.
    std::atomic<int> heard{0};
    std::atomic<int> running{0};
    std::atomic<bool> removed{false};
    std::atomic<int> callsAfterRemoval{0};
    int roundsHeard = 0;
    int runningAfterRemoval = 0;
    for (int round = 0; round < rounds; ++round) {
        heard = 0;
        removed = false;
        Tax::SetApplicationLogWriter([&](int, const std::string&) {
            ++running;
            if (removed) ++callsAfterRemoval;
            ++heard;
            std::this_thread::sleep_for(std::chrono::microseconds(50));
            --running;
        });
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (heard == 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        Tax::SetApplicationLogWriter(nullptr);
        removed = true;
        if (running != 0) ++runningAfterRemoval;
        if (heard > 0) ++roundsHeard;
        // Room for a late call to show itself.
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    stop = true;
    for (auto& t : threads) t.join();

    EXPECT_EQ(rounds, roundsHeard) << "every writer hears the busy threads";
    EXPECT_EQ(0, runningAfterRemoval) << "a removed writer was still running";
    EXPECT_EQ(0, callsAfterRemoval.load()) << "a removed writer was called";
}

TEST(AppServicesInstall, InstalledServicesAnswerUntilRemoved)
{
    // Installs itself; what SetAppServices handed back is its Previous().
    TestSupport::FakeAppServices fake;
    fake.Set("A", "B", 42);
    fake.SetPrepOnline(true);
    Tax::IAppServices* previous = fake.Previous();
    ASSERT_NE(nullptr, previous);
    EXPECT_EQ(&fake, &Tax::AppServices());
    EXPECT_EQ(42, Tax::AppServices().GetProfileInt("A", "B", 0));
    EXPECT_TRUE(Tax::AppServices().IsPrepOnline());

    EXPECT_EQ(&fake, Tax::SetAppServices(nullptr));
    EXPECT_EQ(previous, &Tax::AppServices());
    EXPECT_FALSE(Tax::AppServices().IsPrepOnline());
}

}  // namespace
