/*
 * Drives a logger that maps string keys to log files and writes its entries on a worker thread,
 * and compares the bytes that reach the disk. Most tests register a key, add entries, call
 * Shutdown and only then read the file, because AddEntry may return before its text is written.
 * The parameterised cases pin down how line ends are converted. Further tests cover file names
 * supplied by a callback, files that cannot be opened, and adding entries from several threads, in
 * one case while Shutdown runs.
 */
#include "foundation/log/ComprehensiveLogger.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <sys/stat.h>
#include <thread>

#include "tests/foundation/log/LogTestSupport.h"
#include "tests/support/TestEnvironment.h"

namespace fs = std::filesystem;
using Tax::ComprehensiveLogger;

namespace {

// GoogleTest builds a new fixture object for each test, so keys registered in one test are unknown
// in the next.
class ComprehensiveLoggerTest : public ::testing::Test {
protected:
    // The result is 1 for a new key and -1 for a key already taken. Most tests ignore it, since
    // their logger starts out with no keys.
    int Register(const std::string& key, const fs::path& file, int type = 0, int mode = 5)
    {
        return logger.RegisterLogger(type, mode, key, file.string(), Tax::FormatArgumentList);
    }

    // Members are destroyed in reverse order, so the logger goes first, while the folder path that
    // some providers read through the fixture still exists.
    fs::path folder = TestSupport::MakeTempDir("named");
    ComprehensiveLogger logger;
};

// The refused call must leave all three stored values alone: it offers another file, type 3 and
// mode 1, yet the getters still answer first.log, 0 and 5.
TEST_F(ComprehensiveLoggerTest, RegisteringAKeyTwiceKeepsTheFirst)
{
    EXPECT_EQ(1, Register("activity", folder / "first.log", 0, 5));
    EXPECT_EQ(-1, Register("activity", folder / "second.log", 3, 1));
    EXPECT_EQ((folder / "first.log").string(), logger.GetFileName("activity"));
    EXPECT_EQ(5, logger.GetRoutingMode("activity"));
    EXPECT_EQ(0, logger.GetLoggerType("activity"));
    // Keys compare case-sensitively.
    EXPECT_EQ(1, Register("Activity", folder / "other.log"));
}

// A provider can only be attached after its key is registered. The refused call must not create
// the key either, so GetFileName still has no value.
TEST_F(ComprehensiveLoggerTest, ProviderForUnknownKeyIsRefused)
{
    EXPECT_FALSE(logger.SetFileNameProvider("nobody", [] { return std::string("x.log"); }, true));
    EXPECT_FALSE(logger.GetFileName("nobody").has_value());
}

// One input and the exact bytes expected for it; name becomes part of the test's name.
struct TextCase {
    const char* name;
    std::string text;
    std::string onDisk;
};

// Keeps CTest's test names readable (the default prints the object's bytes).
void PrintTo(const TextCase& row, std::ostream* os) { *os << row.name; }

class ComprehensiveLoggerTextTest : public ComprehensiveLoggerTest, public ::testing::WithParamInterface<TextCase> {};

// Shutdown has to come before the read, as it waits until the accepted entry is in the file.
TEST_P(ComprehensiveLoggerTextTest, WritesTheTextAsGivenWithCrLfLineEnds)
{
    Register("log", folder / "out.log");
    ASSERT_TRUE(logger.AddEntry("log", GetParam().text.c_str(), false));
    logger.Shutdown();
    EXPECT_EQ(GetParam().onDisk, LogTest::ReadFile(folder / "out.log"));
}

// A line feed gains a carriage return only if it lacks one: the 8 characters of "one\ntwo\n"
// become 10 bytes, while "one\r\n" stays at 5. Nothing else is added, neither a date nor a final
// line end. The 4000-character row shows that long text is not cut: 4001 characters go in and 4002
// bytes come out. The lambda's names must be unique and free of blanks, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Texts, ComprehensiveLoggerTextTest,
    ::testing::Values(
        TextCase{"NoDateNoLineEndAdded", "2016-12-31 10:00:00\tann\tOpen", "2016-12-31 10:00:00\tann\tOpen"},
        TextCase{"LineFeedBecomesCrLf", "one\ntwo\n", "one\r\ntwo\r\n"},
        TextCase{"LeadingLineFeed", "\nx", "\r\nx"},
        TextCase{"CrLfKeptAsItIs", "one\r\n", "one\r\n"},
        TextCase{"LoneCarriageReturnKept", "a\rb", "a\rb"},
        TextCase{"LongerThanTheOldLineBuffer", std::string(4000, 'L') + "\n", std::string(4000, 'L') + "\r\n"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(ComprehensiveLoggerTest, AppendsToExistingFile)
{
    Register("log", folder / "out.log");
    logger.AddEntry("log", "first\n");
    logger.AddEntry("log", "second\n");
    logger.Shutdown();
    // Keys belong to one logger object, so the second logger registers "log" itself. The first has
    // been shut down by then, and its two lines must survive the second opening.
    ComprehensiveLogger again;
    again.RegisterLogger(0, 5, "log", (folder / "out.log").string(), Tax::FormatArgumentList);
    again.AddEntry("log", "third\n");
    again.Shutdown();
    EXPECT_EQ("first\r\nsecond\r\nthird\r\n", LogTest::ReadFile(folder / "out.log"));
}

// The permissions have to come from the logger's own request, because a umask of 0 removes no bits
// from it.
TEST_F(ComprehensiveLoggerTest, NewLogFileIsPrivateWhateverTheUmask)
{
    // The umask belongs to the whole process, so the old value is put back. Shutdown runs before
    // that, since the worker may create the file as late as then.
    const mode_t old = ::umask(0);
    Register("log", folder / "private.log");
    logger.AddEntry("log", "line\n");
    logger.Shutdown();
    ::umask(old);
    EXPECT_EQ(fs::perms::owner_read | fs::perms::owner_write, fs::status(folder / "private.log").permissions());
}

// Empty and null text both count as accepted, yet neither creates the file: it first appears when
// there is something to write.
TEST_F(ComprehensiveLoggerTest, EmptyTextIsNotWritten)
{
    Register("log", folder / "out.log");
    EXPECT_TRUE(logger.AddEntry("log", "", false));
    EXPECT_TRUE(logger.AddEntry("log", nullptr, false));
    logger.Shutdown();
    EXPECT_FALSE(fs::exists(folder / "out.log"));
}

// A true result does not promise a line in a file: an unknown key is accepted and its text
// dropped, and "LOG" is unknown because case matters. Only the null key is refused.
TEST_F(ComprehensiveLoggerTest, EntriesOfUnknownKeysAreDropped)
{
    Register("log", folder / "out.log");
    EXPECT_TRUE(logger.AddEntry("unknown", "dropped\n"));
    EXPECT_TRUE(logger.AddEntry("LOG", "dropped too\n"));
    EXPECT_FALSE(logger.AddEntry(nullptr, "no key\n"));
    EXPECT_TRUE(logger.AddEntry("log", "kept\n"));
    logger.Shutdown();
    EXPECT_EQ("kept\r\n", LogTest::ReadFile(folder / "out.log"));
}

// The logger does not create a missing parent folder. Entries for the two unusable names are lost,
// but the worker goes on to the next entry, so "good" still gets its line.
TEST_F(ComprehensiveLoggerTest, UnopenableFileCostsOnlyThatEntry)
{
    Register("broken", folder / "missing-folder" / "out.log");
    Register("empty name", "");
    Register("good", folder / "good.log");
    logger.AddEntry("broken", "lost\n");
    logger.AddEntry("empty name", "lost\n");
    logger.AddEntry("good", "kept\n");
    logger.AddEntry("broken", "lost again\n");
    logger.Shutdown();
    EXPECT_FALSE(fs::exists(folder / "missing-folder"));
    EXPECT_EQ("kept\r\n", LogTest::ReadFile(folder / "good.log"));
}

// Shows that a lost entry is not kept for later. The folder is created only after the first
// attempt has failed, so a retry would put "lost" into the file ahead of "written".
TEST_F(ComprehensiveLoggerTest, FailedEntryIsNotRetriedOnceTheFileCanOpen)
{
    Register("log", folder / "later" / "out.log");
    logger.AddEntry("log", "lost\n");
    // A second log gives the worker something to do until the first entry
    // has had its one attempt.
    std::atomic<int> marker{0};
    // This log never gets a file name, as its provider returns an empty string as well. Its one
    // use is that the provider call raises the counter, which tells the test that the worker has
    // got past the earlier entry.
    Register("marker", "");
    logger.SetFileNameProvider("marker", [&] {
        ++marker;
        return std::string();
    }, true);
    logger.AddEntry("marker", "x");
    while (marker.load() == 0)
        std::this_thread::yield();
    // Creating the folder before the loop ends could let the first entry succeed and spoil the
    // test.
    fs::create_directories(folder / "later");
    logger.AddEntry("log", "written\n");
    logger.Shutdown();
    EXPECT_EQ("written\r\n", LogTest::ReadFile(folder / "later" / "out.log"));
}

// Types 3 and 5 are stored and reported, but the same text gives the same bytes under both.
TEST_F(ComprehensiveLoggerTest, LoggerTypeDoesNotChangeWhatIsWritten)
{
    Register("type3", folder / "three.log", 3, 5);
    Register("type5", folder / "five.log", 5, 5);
    EXPECT_EQ(3, logger.GetLoggerType("type3"));
    EXPECT_EQ(5, logger.GetLoggerType("type5"));
    for (const char* key : {"type3", "type5"})
        logger.AddEntry(key, "same text\n");
    logger.Shutdown();
    EXPECT_EQ("same text\r\n", LogTest::ReadFile(folder / "three.log"));
    EXPECT_EQ("same text\r\n", LogTest::ReadFile(folder / "five.log"));
}

// With the flag set, the provider is asked once for each entry and overrides the registered name,
// so registered.log is never created. GetFileName then reports the name provided last.
TEST_F(ComprehensiveLoggerTest, ProviderNamesTheFileOfEachWrite)
{
    Register("dated", folder / "registered.log");
    // The provider refers to this local variable and the fixture's logger outlives it, so Shutdown
    // must run inside the test body.
    std::atomic<int> calls{0};
    ASSERT_TRUE(logger.SetFileNameProvider("dated", [&] {
        // The counter is compared before it rises: calls 0 and 1 yield the 2016 name and call 2
        // the 2017 name, which puts "a" and "b" in one file and "c" in the other.
        return (folder / (calls++ < 2 ? "2016-12-31 MasterData.log" : "2017-01-01 MasterData.log")).string();
    }, true));
    for (const char* text : {"a\n", "b\n", "c\n"})
        logger.AddEntry("dated", text);
    logger.Shutdown();
    EXPECT_EQ(3, calls.load());
    EXPECT_EQ("a\r\nb\r\n", LogTest::ReadFile(folder / "2016-12-31 MasterData.log"));
    EXPECT_EQ("c\r\n", LogTest::ReadFile(folder / "2017-01-01 MasterData.log"));
    EXPECT_FALSE(fs::exists(folder / "registered.log"));
    EXPECT_EQ((folder / "2017-01-01 MasterData.log").string(), logger.GetFileName("dated"));
}

// With the flag off, a registered name wins and the provider is never asked. Only the log
// registered with an empty name falls back on it.
TEST_F(ComprehensiveLoggerTest, ProviderWithoutFlagOnlyStandsInForAnEmptyName)
{
    Register("named", folder / "registered.log");
    Register("unnamed", "");
    // Both counters are read only after Shutdown, when the provider is no longer called.
    int namedCalls = 0;
    int unnamedCalls = 0;
    auto provider = [&] {
        ++namedCalls;
        return (folder / "provided.log").string();
    };
    ASSERT_TRUE(logger.SetFileNameProvider("named", provider, false));
    ASSERT_TRUE(logger.SetFileNameProvider("unnamed", [&] {
        ++unnamedCalls;
        return (folder / "provided.log").string();
    }, false));
    logger.AddEntry("named", "to registered\n");
    logger.AddEntry("unnamed", "to provided\n");
    // The provided name is kept for the log, so the provider is asked once.
    logger.AddEntry("unnamed", "again\n");
    logger.Shutdown();
    EXPECT_EQ(0, namedCalls);
    EXPECT_EQ(1, unnamedCalls);
    EXPECT_EQ("to registered\r\n", LogTest::ReadFile(folder / "registered.log"));
    EXPECT_EQ("to provided\r\nagain\r\n", LogTest::ReadFile(folder / "provided.log"));
}

// A null provider is accepted even with the flag set, and writing then falls back on the
// registered name.
TEST_F(ComprehensiveLoggerTest, FlagWithoutProviderKeepsTheRegisteredName)
{
    Register("log", folder / "registered.log");
    ASSERT_TRUE(logger.SetFileNameProvider("log", nullptr, true));
    logger.AddEntry("log", "kept\n");
    logger.Shutdown();
    EXPECT_EQ("kept\r\n", LogTest::ReadFile(folder / "registered.log"));
}

// The exception is thrown while the worker handles the entry. It must be caught there, since one
// that leaves a thread's function ends the program.
TEST_F(ComprehensiveLoggerTest, ThrowingProviderCostsTheEntryNotTheWorker)
{
    Register("bad", "");
    Register("good", folder / "good.log");
    logger.SetFileNameProvider("bad", []() -> std::string { throw std::runtime_error("no folder"); }, true);
    logger.AddEntry("bad", "lost\n");
    logger.AddEntry("good", "kept\n");
    logger.Shutdown();
    EXPECT_EQ("kept\r\n", LogTest::ReadFile(folder / "good.log"));
}

TEST_F(ComprehensiveLoggerTest, ManyEntriesFromOneThreadKeepTheirOrder)
{
    Register("log", folder / "out.log");
    std::string expected;
    for (int i = 0; i < 1050; ++i) {
        const std::string text = "entry " + std::to_string(i) + "\n";
        ASSERT_TRUE(logger.AddEntry("log", text.c_str()));
        expected += "entry " + std::to_string(i) + "\r\n";
    }
    logger.Shutdown();
    EXPECT_EQ(expected, LogTest::ReadFile(folder / "out.log"));
}

// Shutdown is final: later entries are refused with false, and a second call changes nothing.
TEST_F(ComprehensiveLoggerTest, ShutdownRefusesLaterEntriesAndIsSafeTwice)
{
    Register("log", folder / "out.log");
    logger.AddEntry("log", "before\n");
    logger.Shutdown();
    EXPECT_FALSE(logger.AddEntry("log", "after\n"));
    logger.Shutdown();
    EXPECT_FALSE(logger.AddEntry("log", "after second\n"));
    EXPECT_EQ("before\r\n", LogTest::ReadFile(folder / "out.log"));
}

// The inner block ends the logger's life before the file is read, so the destructor itself has to
// write whatever is still waiting.
TEST_F(ComprehensiveLoggerTest, DestructionWithoutShutdownWritesEverything)
{
    {
        ComprehensiveLogger local;
        local.RegisterLogger(0, 5, "log", (folder / "out.log").string(), Tax::FormatArgumentList);
        for (int i = 0; i < 300; ++i)
            local.AddEntry("log", "x\n");
    }
    EXPECT_EQ(300u, LogTest::SplitCrlf(LogTest::ReadFile(folder / "out.log")).size());
}

// Many threads add many entries to two logs while Shutdown runs: every entry
// that AddEntry accepted is in its file exactly once, in each thread's order,
// and every refused one is absent.
TEST_F(ComprehensiveLoggerTest, ShutdownLosesNoAcceptedEntry)
{
    // Up to 8 * 3000 = 24000 entries, with four threads feeding each log.
    constexpr int threads = 8;
    constexpr int perThread = 3000;
    Register("even", folder / "even.log");
    Register("odd", folder / "odd.log");

    // Each thread writes only its own element and the vector is never resized, so no lock is
    // needed. The test reads the counts after the joins.
    std::vector<int> accepted(threads, 0);
    // Shutdown comes once every thread has had entries taken, well before
    // they are all through.
    std::atomic<int> flowing{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        // The thread number is captured by value because the loop changes t while the threads run.
        workers.emplace_back([&, t] {
            const char* key = t % 2 == 0 ? "even" : "odd";
            for (int i = 0; i < perThread; ++i) {
                const std::string text = "t" + std::to_string(t) + " " + std::to_string(i) + "\n";
                // Stopping at the first refusal means the accepted entries are exactly numbers 0
                // to accepted[t] - 1, which the comparison below relies on.
                if (!logger.AddEntry(key, text.c_str()))
                    break;
                accepted[t] = i + 1;
                if (i == perThread / 10) ++flowing;
            }
            // A thread signals once, either here or after entry 300. Having accepted 300 or fewer
            // means that entry was never taken, so no thread counts twice and the wait below
            // cannot hang.
            if (accepted[t] <= perThread / 10) ++flowing;  // refused early: a fault the checks below show
        });
    }
    while (flowing.load() < threads)
        std::this_thread::yield();
    logger.Shutdown();
    for (auto& worker : workers)
        worker.join();

    std::map<int, std::vector<int>> lines;
    for (const char* name : {"even.log", "odd.log"}) {
        for (const auto& row : LogTest::SplitCrlf(LogTest::ReadFile(folder / name))) {
            // In the row "t3 17" the blank is at index 2, so the thread number is "3" and the
            // entry number "17".
            const size_t blank = row.find(' ');
            ASSERT_NE(std::string::npos, blank) << row;
            lines[std::stoi(row.substr(1, blank - 1))].push_back(std::stoi(row.substr(blank + 1)));
        }
    }
    int total = 0;
    for (int t = 0; t < threads; ++t) {
        // Comparing whole sequences reveals a lost, doubled, reordered or wrongly written entry at
        // once. A thread with nothing accepted must have no lines.
        std::vector<int> expected(accepted[t]);
        for (int i = 0; i < accepted[t]; ++i)
            expected[i] = i;
        EXPECT_EQ(expected, lines[t]) << "thread " << t;
        total += accepted[t];
    }
    // Without this check the test would also pass if every entry had been refused.
    EXPECT_GT(total, 0);
}

TEST_F(ComprehensiveLoggerTest, ShutdownAfterAllThreadsFinishedWritesEveryLine)
{
    constexpr int threads = 6;
    constexpr int perThread = 2000;
    Register("log", folder / "all.log");
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            // ASSERT_TRUE returns from the lambda only, so a refusal ends that thread's loop and
            // marks the test as failed.
            for (int i = 0; i < perThread; ++i)
                ASSERT_TRUE(logger.AddEntry("log", ("t" + std::to_string(t) + "-" + std::to_string(i) + "\n").c_str()));
        });
    }
    for (auto& worker : workers)
        worker.join();
    logger.Shutdown();

    std::map<std::string, int> counts;
    for (const auto& row : LogTest::SplitCrlf(LogTest::ReadFile(folder / "all.log")))
        ++counts[row];
    // All 6 * 2000 = 12000 texts differ, so this many distinct rows means none is lost. The loop
    // after it rules out doubles, which the number of distinct rows cannot show.
    ASSERT_EQ(static_cast<size_t>(threads * perThread), counts.size());
    for (const auto& [row, count] : counts)
        ASSERT_EQ(1, count) << row;
}

// The tab stands between items, not after each one: "a" alone has none, while the empty third item
// leaves "b" followed by a tab.
TEST(FormatArgumentListTest, JoinsWithTabs)
{
    EXPECT_EQ("", Tax::FormatArgumentList({}));
    EXPECT_EQ("a", Tax::FormatArgumentList({"a"}));
    EXPECT_EQ("a\tb\t", Tax::FormatArgumentList({"a", "b", ""}));
}

TEST(ComprehensiveLoggerInstanceTest, IsOneObject)
{
    EXPECT_EQ(&ComprehensiveLogger::Instance(), &ComprehensiveLogger::Instance());
}

}  // namespace
