#include "foundation/log/ProgramLogs.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "foundation/constants/GlobalConstants.h"
#include "foundation/log/ILogger.h"
#include "tests/foundation/log/LogTestSupport.h"
#include "tests/support/LocalTime.h"
#include "tests/support/TestEnvironment.h"

namespace fs = std::filesystem;
using Tax::ComprehensiveLogger;

namespace {

class ProgramLogsTest : public ::testing::Test {
protected:
    ProgramLogsTest() { services.SetClientDataFolder(clientData); }

    std::string Logs(const std::string& name) const { return (clientData / "Logs" / name).string(); }

    fs::path clientData = TestSupport::MakeTempDir("clientdata");
    LogTest::ScopedServices services;
    LogTest::ManualClock clock{TestSupport::LocalTime(2016, 12, 31, 23, 59, 58)};
    ComprehensiveLogger logger;
};

struct StandardLog {
    const std::string& key;
    int type;
    std::string file;
};

TEST_F(ProgramLogsTest, RegistersTheFiveStandardLogs)
{
    Tax::StartProgramLogs(logger, clock.Function());
    EXPECT_TRUE(fs::is_directory(clientData / "Logs"));

    const StandardLog logs[] = {
        {Tax::ActivityLoggerKey, 0, Logs("Activity.log")},
        {Tax::EFLoggerKey, 0, Logs("EF.log")},
        {Tax::ClientDataLoggerKey, 5, Logs("2016-12-31 ClientData.log")},
        {Tax::MasterDataLoggerKey, 3, Logs("2016-12-31 MasterData.log")},
        {Tax::LocalDataLoggerKey, 4, Logs("2016-12-31 LocalData.log")},
    };
    for (const StandardLog& log : logs) {
        SCOPED_TRACE(log.key);
        EXPECT_EQ(ComprehensiveLogger::RouteFileOnly, logger.GetRoutingMode(log.key));
        EXPECT_EQ(log.type, logger.GetLoggerType(log.key));
        EXPECT_EQ(log.file, logger.GetFileName(log.key));
    }
    // Started twice, the first registrations stay.
    Tax::StartProgramLogs(logger, clock.Function());
    EXPECT_EQ(Logs("2016-12-31 ClientData.log"), logger.GetFileName(Tax::ClientDataLoggerKey));
}

TEST_F(ProgramLogsTest, DataLogsTakeTheirDateAtEachWriteExceptClientData)
{
    Tax::StartProgramLogs(logger, clock.Function());
    for (const std::string* key : {&Tax::ClientDataLoggerKey, &Tax::MasterDataLoggerKey, &Tax::LocalDataLoggerKey})
        logger.AddEntry(key->c_str(), "before\n");
    logger.AddEntry(Tax::ActivityLoggerKey.c_str(), "activity\n");
    logger.AddEntry(Tax::EFLoggerKey.c_str(), "efile\n");
    // Wait for the first entries before moving the clock past midnight.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!fs::exists(Logs("EF.log")) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(fs::exists(Logs("EF.log")));
    clock.Set(TestSupport::LocalTime(2017, 1, 1, 0, 0, 5));
    for (const std::string* key : {&Tax::ClientDataLoggerKey, &Tax::MasterDataLoggerKey, &Tax::LocalDataLoggerKey})
        logger.AddEntry(key->c_str(), "after\n");
    logger.Shutdown();

    EXPECT_EQ("before\r\nafter\r\n", LogTest::ReadFile(Logs("2016-12-31 ClientData.log")));
    EXPECT_EQ("before\r\n", LogTest::ReadFile(Logs("2016-12-31 MasterData.log")));
    EXPECT_EQ("after\r\n", LogTest::ReadFile(Logs("2017-01-01 MasterData.log")));
    EXPECT_EQ("before\r\n", LogTest::ReadFile(Logs("2016-12-31 LocalData.log")));
    EXPECT_EQ("after\r\n", LogTest::ReadFile(Logs("2017-01-01 LocalData.log")));
    EXPECT_FALSE(fs::exists(Logs("2017-01-01 ClientData.log")));
    EXPECT_EQ("activity\r\n", LogTest::ReadFile(Logs("Activity.log")));
    EXPECT_EQ("efile\r\n", LogTest::ReadFile(Logs("EF.log")));
}

TEST_F(ProgramLogsTest, FreshInstallWithoutClientDataFolderStillKeepsTheDataLogs)
{
    const fs::path fresh = clientData / "not yet made";
    services.SetClientDataFolder(fresh);
    Tax::StartProgramLogs(logger, clock.Function());
    logger.AddEntry(Tax::MasterDataLoggerKey.c_str(), "opened\n");
    logger.Shutdown();
    EXPECT_EQ("opened\r\n", LogTest::ReadFile((fresh / "Logs" / "2016-12-31 MasterData.log").string()));
}

struct PrepLogPathCase {
    const char* name;
    const char* setting;  // relative to the test folder; null for none
    const char* folder;   // expected, relative to the test folder
};
void PrintTo(const PrepLogPathCase& row, std::ostream* os) { *os << row.name; }

class PrepLogPathTest : public ProgramLogsTest, public ::testing::WithParamInterface<PrepLogPathCase> {};

TEST_P(PrepLogPathTest, ActivityAndEFileLogsFollowTheSetting)
{
    const PrepLogPathCase& c = GetParam();
    if (c.setting)
        services.Set("MASTERFORM", "PrepLogPath", (clientData / c.setting).string());
    const std::string folder = (clientData / c.folder).string();
    EXPECT_EQ(folder, Tax::GetPrepLogFolder());
    EXPECT_EQ(folder + "Activity.log", Tax::GetActivityLogPath());
    EXPECT_EQ(folder + "EF.log", Tax::GetEFLogPath());
    // The client data Logs folder is created only when it is the one used.
    EXPECT_EQ(c.setting == nullptr, fs::is_directory(clientData / "Logs"));
}

INSTANTIATE_TEST_SUITE_P(Settings, PrepLogPathTest,
    ::testing::Values(
        PrepLogPathCase{"NoSettingUsesClientDataLogs", nullptr, "Logs/"},
        PrepLogPathCase{"SettingWithSeparator", "shared/", "shared/"},
        PrepLogPathCase{"SettingWithoutSeparatorGetsOne", "shared", "shared/"},
        PrepLogPathCase{"WindowsSeparatorsRead", "shared\\logs\\", "shared/logs/"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(ProgramLogsTest, PrepLogPathSettingRoutesTheActivityLog)
{
    const fs::path shared = TestSupport::MakeTempDir("shared");
    services.Set("MASTERFORM", "PrepLogPath", shared.string());
    Tax::StartProgramLogs(logger, clock.Function());
    logger.AddEntry(Tax::ActivityLoggerKey.c_str(), "activity\n");
    logger.Shutdown();
    EXPECT_EQ("activity\r\n", LogTest::ReadFile(shared / "Activity.log"));
    EXPECT_FALSE(fs::exists(Logs("Activity.log")));
}

// The program started again in the same process on another client data
// folder (another practice): its logs are written there, not into the
// folder of the first start.
TEST_F(ProgramLogsTest, AStartOnAnotherFolderMovesTheLogsThere)
{
    Tax::StartProgramLogs(logger, clock.Function());
    const fs::path other = TestSupport::MakeTempDir("otherdata");
    services.SetClientDataFolder(other);
    Tax::StartProgramLogs(logger, clock.Function());
    for (const std::string* key : {&Tax::ActivityLoggerKey, &Tax::EFLoggerKey, &Tax::ClientDataLoggerKey})
        logger.AddEntry(key->c_str(), "second\n");
    logger.Shutdown();
    EXPECT_EQ("second\r\n", LogTest::ReadFile(other / "Logs" / "EF.log"));
    EXPECT_EQ("second\r\n", LogTest::ReadFile(other / "Logs" / "Activity.log"));
    EXPECT_EQ("second\r\n", LogTest::ReadFile(other / "Logs" / "2016-12-31 ClientData.log"));
    EXPECT_FALSE(fs::exists(Logs("EF.log"))) << "nothing of this start in the first one's folder";
    EXPECT_EQ((other / "Logs" / "EF.log").string(), logger.GetFileName(Tax::EFLoggerKey));
}

TEST_F(ProgramLogsTest, DatedDataLogPath)
{
    EXPECT_EQ(Logs("2016-02-29 MasterData.log"),
              Tax::GetDatedDataLogPath("MasterData.log", TestSupport::LocalTime(2016, 2, 29, 12, 0, 0)));
}

TEST_F(ProgramLogsTest, StopShutsDownAndReleasesTheProgramLogger)
{
    Tax::StartProgramLogs(logger, clock.Function());
    Tax::ILogger<int>* previous = Tax::GetDesktopLogger();
    Tax::SetDesktopLogger(new Tax::DesktopLogger<int>);
    logger.AddEntry(Tax::ClientDataLoggerKey.c_str(), "written\n");

    Tax::StopProgramLogs(logger);

    EXPECT_EQ(nullptr, Tax::GetDesktopLogger());
    EXPECT_FALSE(logger.AddEntry(Tax::ClientDataLoggerKey.c_str(), "refused\n"));
    EXPECT_EQ("written\r\n", LogTest::ReadFile(Logs("2016-12-31 ClientData.log")));
    // Reporting after shutdown is harmless.
    Tax::Log(2, "after shutdown");
    // Stopping twice is harmless as well.
    Tax::StopProgramLogs(logger);

    // The program started again in the same process logs again.
    Tax::StartProgramLogs(logger, clock.Function());
    EXPECT_TRUE(logger.AddEntry(Tax::ClientDataLoggerKey.c_str(), "again\n"));
    Tax::StopProgramLogs(logger);
    EXPECT_EQ("written\r\nagain\r\n", LogTest::ReadFile(Logs("2016-12-31 ClientData.log")));
    Tax::SetDesktopLogger(previous);
}

}  // namespace
