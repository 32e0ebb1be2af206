/*
 * Follows a log line along its path: Tax::Log hands it to the global logger, and a DesktopLogger
 * passes it to the application log writer, a callback that may be absent. The first tests check
 * each step alone, including a missing logger, a missing writer and null text. The rest check
 * LogCapture, the test helper that records lines on this path and puts things back when it ends.
 * Logger and writer are shared by the whole program, so each test must restore what it changes.
 */
#include "foundation/log/ILogger.h"

#include <gtest/gtest.h>

#include <mutex>
#include <thread>
#include <vector>

#include "foundation/services/AppServices.h"
#include "tests/support/LogCapture.h"

namespace {

// Restores the global logger pointer a test changes.
class GlobalLoggerGuard {
public:
    // The guard only remembers the pointer and does not own the logger. It has to be created
    // before the test sets another one.
    GlobalLoggerGuard() : saved(Tax::GetDesktopLogger()) {}
    ~GlobalLoggerGuard() { Tax::SetDesktopLogger(saved); }

private:
    Tax::ILogger<int>* saved;
};

// Keeps the first two arguments of each call. A string is built from text, so text must not be
// null here; Tax::Log turns null into an empty string first.
struct RecordingLogger : Tax::ILogger<int> {
    void Log(int level, const char* text, const char*, int) override { lines.emplace_back(level, text); }
    std::vector<std::pair<int, std::string>> lines;
};

// The writer receives just the level and the text. The two extra arguments stop at the logger, and
// null text arrives as an empty string.
TEST(DesktopLoggerTest, HandsLevelAndTextToTheApplicationLogWriter)
{
    std::vector<std::pair<int, std::string>> received;
    Tax::SetApplicationLogWriter([&](int level, const std::string& text) { received.emplace_back(level, text); });
    Tax::DesktopLogger<int> logger;
    logger.Log(2, "KeyedDataFile::Open unable to read header", "extra is ignored", 7);
    logger.Log(64, nullptr);
    // The writer refers to the local vector, so it must be removed before the test returns.
    Tax::SetApplicationLogWriter(nullptr);

    const std::vector<std::pair<int, std::string>> expected{{2, "KeyedDataFile::Open unable to read header"},
                                                            {64, ""}};
    EXPECT_EQ(expected, received);
}

// One line is logged in each of three states: with a writer, without one, and with a new one. The
// middle line must reach neither vector, as nothing is stored while no writer is set.
TEST(DesktopLoggerTest, WithoutWriterLinesGoNowhere)
{
    std::vector<std::string> removed;
    std::vector<std::string> later;
    Tax::DesktopLogger<int> logger;
    Tax::SetApplicationLogWriter([&](int, const std::string& text) { removed.push_back(text); });
    logger.Log(2, "while the writer is set");
    Tax::SetApplicationLogWriter(nullptr);
    logger.Log(2, "dropped");
    Tax::SetApplicationLogWriter([&](int, const std::string& text) { later.push_back(text); });
    logger.Log(2, "after a new writer");
    Tax::SetApplicationLogWriter(nullptr);

    EXPECT_EQ(std::vector<std::string>{"while the writer is set"}, removed) << "a removed writer hears nothing more";
    EXPECT_EQ(std::vector<std::string>{"after a new writer"}, later) << "nothing is kept for the next writer";
}

TEST(GlobalLoggerTest, LogReportsThroughTheGlobalLogger)
{
    GlobalLoggerGuard guard;
    RecordingLogger recorder;
    Tax::SetDesktopLogger(&recorder);
    EXPECT_EQ(&recorder, Tax::GetDesktopLogger());
    Tax::Log(2, "Class::Method failed");
    Tax::Log(1, nullptr);
    const std::vector<std::pair<int, std::string>> expected{{2, "Class::Method failed"}, {1, ""}};
    EXPECT_EQ(expected, recorder.lines);
}

// A writer is installed on purpose: without it, a line that slipped through would go unnoticed.
TEST(GlobalLoggerTest, LogWithoutGlobalLoggerDoesNothing)
{
    GlobalLoggerGuard guard;
    Tax::SetDesktopLogger(nullptr);
    bool called = false;
    Tax::SetApplicationLogWriter([&](int, const std::string&) { called = true; });
    Tax::Log(2, "nobody listens");
    Tax::SetApplicationLogWriter(nullptr);
    EXPECT_FALSE(called);
}

// Contains with a level needs both to fit the same line: "note" was logged at 64, so asking for it
// at 2 fails. Dump gives each line as level, colon, blank and text.
TEST(LogCaptureTest, RecordsLinesReportedThroughTheProgramLogger)
{
    TestSupport::LogCapture log;
    ASSERT_NE(nullptr, Tax::GetDesktopLogger());
    Tax::Log(2, "Tax::xfstream::Open unable to open C:/x");
    Tax::Log(64, "note");

    ASSERT_EQ(2u, log.lines().size());
    EXPECT_EQ(2, log.lines()[0].level);
    EXPECT_EQ("Tax::xfstream::Open unable to open C:/x", log.lines()[0].text);
    EXPECT_TRUE(log.Contains("xfstream::Open"));
    EXPECT_TRUE(log.Contains(64, "note"));
    EXPECT_FALSE(log.Contains(2, "note"));
    EXPECT_FALSE(log.Contains("absent"));
    EXPECT_EQ(1, log.Count("unable"));
    EXPECT_EQ("2: Tax::xfstream::Open unable to open C:/x\n64: note\n", log.Dump());
    log.Clear();
    EXPECT_TRUE(log.lines().empty());
}

// Starting from a null logger forces the capture to install one of its own, and leaving the block
// must bring the null back.
TEST(LogCaptureTest, RemovesWhatItInstalled)
{
    GlobalLoggerGuard guard;
    Tax::SetDesktopLogger(nullptr);
    {
        TestSupport::LogCapture log;
        EXPECT_NE(nullptr, Tax::GetDesktopLogger());
    }
    EXPECT_EQ(nullptr, Tax::GetDesktopLogger());
    Tax::DesktopLogger<int> logger;
    logger.Log(2, "after the capture reaches no writer");
}

// A logger that is already set stays in place, and the capture still records what passes through
// it.
TEST(LogCaptureTest, KeepsAGlobalLoggerThatWasThere)
{
    GlobalLoggerGuard guard;
    Tax::DesktopLogger<int> existing;
    Tax::SetDesktopLogger(&existing);
    {
        TestSupport::LogCapture log;
        EXPECT_EQ(&existing, Tax::GetDesktopLogger());
        Tax::Log(2, "through the existing logger");
        EXPECT_TRUE(log.Contains("existing"));
    }
    EXPECT_EQ(&existing, Tax::GetDesktopLogger());
}

// The inner capture sees only the line logged during its life. The outer one must get all three,
// so the inner one has to pass lines on and, when it ends, leave the outer one connected.
TEST(LogCaptureTest, NestedCapturesBothRecord)
{
    TestSupport::LogCapture outer;
    Tax::Log(2, "one");
    {
        TestSupport::LogCapture inner;
        Tax::Log(2, "two");
        EXPECT_EQ(std::vector<std::string>{"two"}, inner.texts());
    }
    Tax::Log(2, "three");
    EXPECT_EQ((std::vector<std::string>{"one", "two", "three"}), outer.texts());
}

TEST(LogCaptureTest, RecordsLinesFromManyThreads)
{
    TestSupport::LogCapture log;
    constexpr int threads = 8;
    constexpr int perThread = 500;
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([] {
            // perThread is a compile-time constant, so the lambda can use it without capturing it.
            for (int i = 0; i < perThread; ++i)
                Tax::Log(2, "Worker::Run failed");
        });
    // The result is ignored; the calls are there to read the recorded lines while the workers may
    // still be adding more.
    for (int i = 0; i < 100; ++i)
        log.Contains("Worker");
    for (auto& worker : workers)
        worker.join();
    // Counted after the joins, when all 8 * 500 = 4000 lines must be present.
    EXPECT_EQ(threads * perThread, log.Count("Worker::Run failed"));
}

}  // namespace
