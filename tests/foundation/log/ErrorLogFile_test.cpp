/*
 * Checks an error log that writes stamped lines into a Logs folder below the client data folder. A
 * test sets a manual clock, opens a log with a mask, a name and a flag that fixes the name, writes
 * at some level and compares the file's text. The mask decides whether a line is written, the
 * level whether it starts with asterisks, and the name, flag and date which file receives it. Logs
 * are usually closed by an inner block before their file is read. The last test has several
 * threads write one file through two log objects.
 */
#include "foundation/log/ErrorLogFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>
#include <regex>
#include <set>
#include <thread>

#include "tests/foundation/log/LogTestSupport.h"
#include "tests/support/LocalTime.h"
#include "tests/support/TestEnvironment.h"

namespace fs = std::filesystem;
using Tax::ErrorLogFile;

namespace {

class ErrorLogFileTest : public ::testing::Test {
protected:
    // The members are ready before this body runs, so the temporary folder already exists as a
    // path when the services learn of it. A log derives its location from that setting, hence it
    // must be made before a test opens one.
    ErrorLogFileTest() { services.SetClientDataFolder(clientData); }

    fs::path LogPath(const std::string& name) const { return clientData / "Logs" / name; }
    std::string LogText(const std::string& name) const { return LogTest::ReadFile(LogPath(name)); }

    fs::path clientData = TestSupport::MakeTempDir("clientdata");
    LogTest::ScopedServices services;
    // Saturday, 31 December 2016, 3:04:05 PM local time.
    LogTest::ManualClock clock{TestSupport::LocalTime(2016, 12, 31, 15, 4, 5)};
};

// The result ends in a slash, so a file name can be appended directly.
TEST_F(ErrorLogFileTest, LogDirIsClientDataFolderPlusLogs)
{
    EXPECT_EQ(clientData.string() + "/Logs/", ErrorLogFile::GetLogDir());
}

// Constructing the log is enough to create the folder and the file; no Write is needed.
TEST_F(ErrorLogFileTest, OpenCreatesLogsFolderAndFile)
{
    ErrorLogFile log(2, "ErrorLog.log", true, clock.Function());
    EXPECT_TRUE(log.IsOpen());
    EXPECT_TRUE(fs::is_directory(clientData / "Logs"));
    EXPECT_TRUE(fs::exists(LogPath("ErrorLog.log")));
    EXPECT_EQ(LogPath("ErrorLog.log").string(), log.GetFilePath());
}

// Logs name the user's clients: the folder and the file are private to the
// user whatever the umask.
TEST_F(ErrorLogFileTest, NewLogAndLogsFolderArePrivateWhateverTheUmask)
{
    // A mask of 0 removes no permission bits, while 022 removes only write access for group and
    // others. Either would leave the file readable by others if the log did not ask for owner-only
    // access.
    for (const mode_t mask : {mode_t{0}, mode_t{022}}) {
        SCOPED_TRACE(testing::Message() << "umask 0" << std::oct << mask);
        // The second round must create the folder and file anew, or it would only see the
        // permissions left by the first.
        fs::remove_all(clientData / "Logs");
        const mode_t old = ::umask(mask);
        {
            ErrorLogFile log(2, "ErrorLog.log", true, clock.Function());
            EXPECT_TRUE(log.IsOpen());
        }
        ::umask(old);
        EXPECT_EQ(fs::perms::owner_all, fs::status(clientData / "Logs").permissions());
        EXPECT_EQ(fs::perms::owner_read | fs::perms::owner_write, fs::status(LogPath("ErrorLog.log")).permissions());
    }
}

// mask goes to the constructor and level to Write; written says whether the text should reach the
// file.
struct MaskCase {
    const char* name;
    int mask;
    int level;
    bool written;
};
void PrintTo(const MaskCase& row, std::ostream* os) { *os << row.name; }

class ErrorLogFileMaskTest : public ErrorLogFileTest, public ::testing::WithParamInterface<MaskCase> {};

// The text is searched for rather than compared as a whole, so these cases do not depend on the
// stamp or the prefix.
TEST_P(ErrorLogFileMaskTest, AcceptsLevelsOfTheMask)
{
    const MaskCase& c = GetParam();
    {
        ErrorLogFile log(c.mask, "ErrorLog.log", true, clock.Function());
        log.Write(c.level, "CTaxBrowser::Navigate failed");
    }
    const std::string text = LogText("ErrorLog.log");
    EXPECT_EQ(c.written, text.find("CTaxBrowser::Navigate failed") != std::string::npos) << text;
}

// The rows rule out two simple readings of the mask. A bitwise test fails, because level 6 shares
// a bit with mask 2 and is ignored, while level 1 shares none and is written. Accepting each level
// up to the mask is not enough either: level 1 passes even with mask 0, and level 0 is refused
// even with mask 512.
INSTANTIATE_TEST_SUITE_P(Masks, ErrorLogFileMaskTest,
    ::testing::Values(
        MaskCase{"Mask2AcceptsLevel1", 2, 1, true},
        MaskCase{"Mask2AcceptsLevel2", 2, 2, true},
        MaskCase{"Mask2IgnoresLevel4", 2, 4, false},
        MaskCase{"Mask2IgnoresLevel64", 2, 64, false},
        MaskCase{"Mask2IgnoresLevel256", 2, 256, false},
        MaskCase{"Mask2AcceptsLevel3", 2, 3, true},
        MaskCase{"Mask2IgnoresLevel6", 2, 6, false},
        MaskCase{"Mask0StillAcceptsLevel1", 0, 1, true},
        MaskCase{"Mask4AcceptsLevel4", 4, 4, true},
        MaskCase{"Mask512AcceptsLevel4", 512, 4, true},
        MaskCase{"Mask512AcceptsLevel64", 512, 64, true},
        MaskCase{"Mask512AcceptsLevel256", 512, 256, true},
        MaskCase{"Level0NeverWritten", 2, 0, false},
        MaskCase{"Level0NeverWrittenEvenWithMask512", 512, 0, false}),
    [](const auto& row) { return std::string(row.param.name); });

// line holds only what precedes the text, that is the optional asterisks and the stamp; the test
// adds the text and the CR LF itself.
struct StampCase {
    const char* name;
    int mask;
    int level;
    std::time_t when;
    const char* line;
};
void PrintTo(const StampCase& row, std::ostream* os) { *os << row.name; }

class ErrorLogFileStampTest : public ErrorLogFileTest, public ::testing::WithParamInterface<StampCase> {};

TEST_P(ErrorLogFileStampTest, WritesPrefixStampTextAndCrLf)
{
    const StampCase& c = GetParam();
    // Set before the log is opened, so that opening and writing see the same time.
    clock.Set(c.when);
    {
        ErrorLogFile log(c.mask, "ErrorLog.log", true, clock.Function());
        log.Write(c.level, "Request::Send timed out");
    }
    EXPECT_EQ(std::string(c.line) + "Request::Send timed out\r\n", LogText("ErrorLog.log"));
}

// Levels 2 and 4 start with asterisks, levels 1 and 64 do not. The hours cover the edges of the
// twelve-hour clock: 15 becomes 03 PM, 9 becomes 09 AM, 0 becomes 12 AM and 12 stays 12 PM.
INSTANTIATE_TEST_SUITE_P(Stamps, ErrorLogFileStampTest,
    ::testing::Values(
        StampCase{"Level2Afternoon", 2, 2, TestSupport::LocalTime(2016, 12, 31, 15, 4, 5),
                  "*** 12/31/2016 Saturday 03:04:05 PM - "},
        StampCase{"Level4HasPrefix", 4, 4, TestSupport::LocalTime(2016, 12, 31, 15, 4, 5),
                  "*** 12/31/2016 Saturday 03:04:05 PM - "},
        StampCase{"Level1HasNoPrefix", 2, 1, TestSupport::LocalTime(2016, 12, 31, 15, 4, 5),
                  "12/31/2016 Saturday 03:04:05 PM - "},
        StampCase{"Level64HasNoPrefix", 512, 64, TestSupport::LocalTime(2016, 12, 31, 15, 4, 5),
                  "12/31/2016 Saturday 03:04:05 PM - "},
        StampCase{"MorningTwelveHourClock", 2, 2, TestSupport::LocalTime(2016, 1, 4, 9, 8, 7),
                  "*** 01/04/2016 Monday 09:08:07 AM - "},
        StampCase{"MidnightIsTwelveAM", 2, 2, TestSupport::LocalTime(2016, 4, 15, 0, 0, 0),
                  "*** 04/15/2016 Friday 12:00:00 AM - "},
        StampCase{"NoonIsTwelvePM", 2, 2, TestSupport::LocalTime(2016, 4, 15, 12, 30, 59),
                  "*** 04/15/2016 Friday 12:30:59 PM - "}),
    [](const auto& row) { return std::string(row.param.name); });

// The manual clock stands still, so both stamps are equal. Each call must still give its own line,
// in call order and with the prefix of its own level.
TEST_F(ErrorLogFileTest, LinesInTheSameSecondStaySeparateAndComplete)
{
    {
        ErrorLogFile log(2, "ErrorLog.log", true, clock.Function());
        log.Write(2, "first");
        log.Write(1, "second");
    }
    EXPECT_EQ("*** 12/31/2016 Saturday 03:04:05 PM - first\r\n"
              "12/31/2016 Saturday 03:04:05 PM - second\r\n",
              LogText("ErrorLog.log"));
}

// A line feed inside the text stays a single character; only the end of the entry gets CR LF.
TEST_F(ErrorLogFileTest, AppendsToExistingFileAndKeepsLineFeedsOfTheText)
{
    // An ofstream does not create folders, so the test has to do it before writing the earlier
    // line.
    fs::create_directories(clientData / "Logs");
    std::ofstream(LogPath("ErrorLog.log"), std::ios::binary) << "earlier line\r\n";
    {
        ErrorLogFile log(2, "ErrorLog.log", true, clock.Function());
        log.Write(2, "two\nrows");
    }
    EXPECT_EQ("earlier line\r\n*** 12/31/2016 Saturday 03:04:05 PM - two\nrows\r\n", LogText("ErrorLog.log"));
}

// Null is treated like empty text: the prefix, the stamp and the line end are still written.
TEST_F(ErrorLogFileTest, NullTextWritesAnEmptyLine)
{
    {
        ErrorLogFile log(2, "ErrorLog.log", true, clock.Function());
        log.Write(2, nullptr);
    }
    EXPECT_EQ("*** 12/31/2016 Saturday 03:04:05 PM - \r\n", LogText("ErrorLog.log"));
}

// A null name makes the log choose a file named after the current date. The switch happens inside
// Write: the clock passes midnight first, and the path is checked after the next line is written.
TEST_F(ErrorLogFileTest, UnnamedLogFollowsTheDateAcrossMidnight)
{
    clock.Set(TestSupport::LocalTime(2016, 12, 31, 23, 59, 59));
    {
        ErrorLogFile log(2, nullptr, true, clock.Function());
        EXPECT_EQ(LogPath("2016-12-31.log").string(), log.GetFilePath());
        log.Write(2, "before midnight");
        clock.Set(TestSupport::LocalTime(2017, 1, 1, 0, 0, 1));
        log.Write(2, "after midnight");
        EXPECT_EQ(LogPath("2017-01-01.log").string(), log.GetFilePath());
    }
    EXPECT_EQ("*** 12/31/2016 Saturday 11:59:59 PM - before midnight\r\n", LogText("2016-12-31.log"));
    EXPECT_EQ("*** 01/01/2017 Sunday 12:00:01 AM - after midnight\r\n", LogText("2017-01-01.log"));
}

// The fixed flag overrides both reasons to change files, a new date and a name passed to Write, so
// all three lines end up in ErrorLog.log.
TEST_F(ErrorLogFileTest, FixedNameNeverSwitches)
{
    clock.Set(TestSupport::LocalTime(2016, 12, 31, 23, 59, 59));
    {
        ErrorLogFile log(2, "ErrorLog.log", true, clock.Function());
        log.Write(2, "before midnight");
        clock.Set(TestSupport::LocalTime(2017, 1, 1, 0, 0, 1));
        log.Write(2, "after midnight");
        log.Write(2, "named elsewhere", "Other.log");
    }
    EXPECT_EQ(3u, LogTest::SplitCrlf(LogText("ErrorLog.log")).size());
    EXPECT_FALSE(fs::exists(LogPath("2016-12-31.log")));
    EXPECT_FALSE(fs::exists(LogPath("2017-01-01.log")));
    EXPECT_FALSE(fs::exists(LogPath("Other.log")));
}

// Without the flag the constructor's name does not bind later writes. A Write without a name goes
// to the dated file, one with a name goes to that file, and ErrorLog.log receives no line.
TEST_F(ErrorLogFileTest, NameWithoutFixedFlagMovesToTheDatedFileOnWrite)
{
    {
        ErrorLogFile log(2, "ErrorLog.log", false, clock.Function());
        log.Write(2, "dated");
        log.Write(2, "named", "Other.log");
    }
    EXPECT_EQ("", LogText("ErrorLog.log"));
    EXPECT_EQ("*** 12/31/2016 Saturday 03:04:05 PM - dated\r\n", LogText("2016-12-31.log"));
    EXPECT_EQ("*** 12/31/2016 Saturday 03:04:05 PM - named\r\n", LogText("Other.log"));
}

// Failure shows only in IsOpen. Write may still be called, with or without a name, and must leave
// the blocking file unchanged.
TEST_F(ErrorLogFileTest, UnopenableFileStaysSilent)
{
    // A plain file where the Logs folder should be: neither the folder nor
    // the log can be created.
    std::ofstream(clientData / "Logs") << "not a folder";
    ErrorLogFile log(2, "ErrorLog.log", true, clock.Function());
    EXPECT_FALSE(log.IsOpen());
    log.Write(2, "lost");
    log.Write(2, "lost", "Other.log");
    EXPECT_EQ("not a folder", LogTest::ReadFile(clientData / "Logs"));
}

// Once a change of file has failed, the log stays closed, even after the obstacle is gone.
TEST_F(ErrorLogFileTest, FailedReopenSilencesTheLog)
{
    ErrorLogFile log(2, nullptr, false, clock.Function());
    log.Write(2, "written");
    fs::remove_all(clientData / "Logs");
    std::ofstream(clientData / "Logs") << "blocked";
    // The new date makes the next Write turn to another file; with the old date there would be no
    // reopening to fail.
    clock.Set(TestSupport::LocalTime(2017, 1, 1, 8, 0, 0));
    log.Write(2, "lost");
    EXPECT_FALSE(log.IsOpen());
    // From here on the dated file could be created, so its absence at the end shows that the log
    // did not try again.
    fs::remove(clientData / "Logs");
    fs::create_directories(clientData / "Logs");
    log.Write(2, "still lost");
    EXPECT_FALSE(fs::exists(LogPath("2017-01-01.log")));
}

// Every line of a log file written by several threads at once must be one
// whole line: prefix, stamp, text and CR LF, never pieces of two.
TEST_F(ErrorLogFileTest, ConcurrentWritersNeverInterleave)
{
    constexpr int threads = 8;
    constexpr int perThread = 400;
    {
        // Even threads share the first object and odd threads the second. This covers threads
        // competing inside one log as well as two logs appending to the same file.
        ErrorLogFile shared(2, "ErrorLog.log", true, clock.Function());
        ErrorLogFile second(2, "ErrorLog.log", true, clock.Function());
        std::vector<std::thread> workers;
        for (int t = 0; t < threads; ++t) {
            workers.emplace_back([&, t] {
                ErrorLogFile& log = (t % 2 == 0) ? shared : second;
                // Each writer has its own length, from 100 for thread 0 to 359 for thread 7, so a
                // row made of two writers' pieces can be told by its length.
                const std::string padding(100 + t * 37, 'x');
                for (int i = 0; i < perThread; ++i)
                    log.Write(2, ("writer " + std::to_string(t) + " line " + std::to_string(i) + " " + padding).c_str());
            });
        }
        for (auto& worker : workers)
            worker.join();
    }
    const auto rows = LogTest::SplitCrlf(LogText("ErrorLog.log"));
    ASSERT_EQ(static_cast<size_t>(threads * perThread), rows.size());
    // The clock never moves in this test, so the stamp can be spelled out in the pattern. The
    // whole row must match, which leaves no room for a second prefix or stray text.
    const std::regex whole(R"(\*\*\* 12/31/2016 Saturday 03:04:05 PM - writer (\d+) line (\d+) x+)");
    std::set<std::pair<int, int>> seen;
    for (const auto& row : rows) {
        std::smatch match;
        ASSERT_TRUE(std::regex_match(row, match, whole)) << row;
        const int t = std::stoi(match[1]);
        // Counts the characters after the last blank, which are the padding: a row of writer 3
        // must have 100 + 3 * 37 = 211.
        EXPECT_EQ(static_cast<size_t>(100 + t * 37), row.size() - row.rfind(' ') - 1) << row;
        seen.insert({t, std::stoi(match[2])});
    }
    // With 3200 rows and 3200 different pairs of writer and line, each line was written exactly
    // once.
    EXPECT_EQ(static_cast<size_t>(threads * perThread), seen.size());
}

}  // namespace
