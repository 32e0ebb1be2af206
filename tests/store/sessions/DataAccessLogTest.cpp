#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "foundation/crypto/CipherKeys.h"
#include "foundation/crypto/TextCipher.h"
#include "foundation/log/LogTime.h"
#include "foundation/misc/Misc.h"
#include "platform/core/FileOps.h"
#include "tests/store/sessions/SessionFixture.h"

namespace {

using SessionTest::SplitTabs;

class DataAccessLogTest : public SessionTest::SessionFixture {};

TEST_F(DataAccessLogTest, LineCarriesTimeIdentityEncipheredCallerModeAndReason)
{
    Tax::DataAccessInfo info("ApptMgrWnd::OnRClickDeleteAppt");
    info.setLogChannel(Tax::DataLogChannel::MasterData);
    info.setAccessMode(Tax::DataAccessMode::ReadWrite);
    const std::time_t when = 1482000000;

    const std::string line = Tax::DataAccessLog::FormatLine(info, "Successfully opened", when);
    ASSERT_FALSE(line.empty());
    EXPECT_EQ('\n', line.back());
    const std::vector<std::string> fields = SplitTabs(line.substr(0, line.size() - 1));
    ASSERT_EQ(5u, fields.size()) << line;

    EXPECT_EQ(Tax::FormatLogTime(when, "%Y-%m-%d %H:%M:%S"), fields[0]);
    EXPECT_THAT(fields[0], ::testing::MatchesRegex("2016-12-1[78] [0-9][0-9]:[0-9][0-9]:00"));
    std::string identity;
    EXPECT_EQ(Misc::GetUserIdentity(identity), fields[1]);

    EXPECT_THAT(fields[2], ::testing::MatchesRegex("[0-9A-F]+"));
    EXPECT_EQ(std::string::npos, fields[2].find("APPT")) << "the caller never appears in clear";
    Tax::xstring caller;
    ASSERT_TRUE(Tax::DecryptHexText(Tax::CipherKeys::KeyA(), fields[2], caller));
    EXPECT_EQ("APPTMGRWND::ONRCLICKDELETEAPPT", caller);

    EXPECT_EQ("ReadWrite", fields[3]);
    EXPECT_EQ("Successfully opened", fields[4]);
}

TEST_F(DataAccessLogTest, ModeFieldOnlyForKnownModes)
{
    struct Case {
        int mode;
        const char* text;  // null: no mode field
    };
    for (const Case& c : {Case{0, "fileAccessNone"}, Case{1, "ReadOnly"}, Case{2, "ReadWrite"}, Case{3, nullptr},
                          Case{-1, nullptr}}) {
        SCOPED_TRACE(c.mode);
        Tax::DataAccessInfo info("X::Y");
        info.setAccessMode(c.mode);
        const std::string line = Tax::DataAccessLog::FormatLine(info, "File Locked", 0);
        const std::vector<std::string> fields = SplitTabs(line.substr(0, line.size() - 1));
        if (c.text) {
            ASSERT_EQ(5u, fields.size());
            EXPECT_EQ(c.text, fields[3]);
        } else {
            ASSERT_EQ(4u, fields.size());
        }
        EXPECT_EQ("File Locked", fields.back());
    }
}

TEST_F(DataAccessLogTest, EmptyCallerLeavesAnEmptyField)
{
    const std::string line = Tax::DataAccessLog::FormatLine(Tax::DataAccessInfo(), "Create Close", 0);
    const std::vector<std::string> fields = SplitTabs(line.substr(0, line.size() - 1));
    ASSERT_EQ(5u, fields.size());
    EXPECT_EQ("", fields[2]);
}

TEST_F(DataAccessLogTest, WriteGoesToTheChannelsLog)
{
    for (int channel : {0, 1, 2, 3, 4}) {
        Tax::DataAccessInfo info("Channel::Test");
        info.setLogChannel(channel);
        info.setAccessMode(Tax::DataAccessMode::ReadOnly);
        Tax::DataAccessLog::Write(info, "reason " + std::to_string(channel));
    }
    logger.Shutdown();
    for (int channel : {1, 2, 3}) {
        SCOPED_TRACE(channel);
        const std::vector<std::string> lines = SessionTest::SplitLines(SessionTest::ReadFile(LogPath(channel)));
        ASSERT_EQ(1u, lines.size());
        EXPECT_EQ("reason " + std::to_string(channel), SplitTabs(lines[0]).back());
        EXPECT_EQ("ReadOnly", SplitTabs(lines[0])[3]);
    }
    EXPECT_EQ("", Tax::DataAccessLog::ChannelKey(0));
    EXPECT_EQ("", Tax::DataAccessLog::ChannelKey(4));
    EXPECT_EQ("__MasterData_Logger_Constant__", Tax::DataAccessLog::ChannelKey(1));
    EXPECT_EQ("__LocalData_Logger_Constant__", Tax::DataAccessLog::ChannelKey(2));
    EXPECT_EQ("__ClientData_Logger_Constant__", Tax::DataAccessLog::ChannelKey(3));
}

TEST_F(DataAccessLogTest, PurgeDeletesMasterAndLocalLogsEightDaysOld)
{
    const std::filesystem::path logs = dir / "Logs";
    std::filesystem::create_directories(logs);
    const std::int64_t now = 1482000000;
    constexpr std::int64_t day = 86400;
    struct Case {
        const char* name;
        std::int64_t age;
        bool folder;
        bool kept;
    };
    const Case cases[] = {
        {"2016-12-09 MasterData.log", 8 * day, false, false},
        {"2016-12-01 MasterData.log", 16 * day, false, false},
        {"2016-12-09 LocalData.log", 8 * day, false, false},
        {"2016-12-10 MasterData.log", 8 * day - 3600, false, true},
        {"2016-12-10 LocalData.log", 8 * day - 1, false, true},
        {"2016-11-01 ClientData.log", 45 * day, false, true},
        {"ErrorLog.log", 45 * day, false, true},
        {"old MasterData.log", 45 * day, true, true},
    };
    for (const Case& c : cases) {
        const std::filesystem::path path = logs / c.name;
        if (c.folder)
            std::filesystem::create_directory(path);
        else
            std::ofstream(path) << "line\r\n";
        ASSERT_TRUE(platform::SetModificationTime(path.string(), now - c.age)) << c.name;
    }

    Tax::DataAccessLog::PurgeOldLogs(now);

    for (const Case& c : cases) EXPECT_EQ(c.kept, std::filesystem::exists(logs / c.name)) << c.name;
}

TEST_F(DataAccessLogTest, PurgeWithoutLogsFolderDoesNothing)
{
    Tax::DataAccessLog::PurgeOldLogs();
    EXPECT_FALSE(std::filesystem::exists(dir / "Logs"));
}

}  // namespace
