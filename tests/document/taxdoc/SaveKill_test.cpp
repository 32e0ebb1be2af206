// Saves killed at random moments: a child process saves the return over and
// over (in place, or as another existing return) until the test kills it
// with SIGKILL; after every kill each return opens with its old or its new
// content, never neither, and no kept copy outlives the next open.
//
// The child is a fork of the test process (no exec), so it saves the very
// document the test opened. QUORIN_KILL_COUNT sets the kills per case
// (scripts/kill-test runs many), QUORIN_KILL_SEED the seed of the kill
// moments.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "document/taxdoc/ReturnFiles.h"
#include "store/desktopdata/DesktopDataManager.h"
#include "store/desktopdata/OpenFlags.h"
#include "tests/document/taxdoc/DocumentFixture.h"
#include "tests/support/QuietFork.h"

namespace {

using DocumentTest::DocumentFixture;

// Which save a return's content came from; 0 for the first one.
constexpr const char* kMarkKey = "SAVEKILL_MARK";
constexpr const char* kBulkKey = "SAVEKILL_BULK";

int FromEnvironment(const char* name, int fallback)
{
    const char* text = std::getenv(name);
    if (!text || !*text) return fallback;
    const int value = std::atoi(text);
    return value > 0 ? value : fallback;
}

std::int32_t MarkIn(const Tax::DesktopDataManager& store)
{
    std::int32_t mark = 0;
    if (store.GetDataSize(kMarkKey) != static_cast<std::int32_t>(sizeof mark)) return 0;
    store.GetData(kMarkKey, &mark);
    return mark;
}

// The mark of a file as the store's own Open reads it; -1 when it does not
// read whole.
std::int32_t MarkOfFile(const std::string& path)
{
    Tax::DesktopDataManager reader;
    if (reader.Open(path, Tax::OpenFlags::OpenReadWrite) != 1) return -1;
    return MarkIn(reader);
}

class SaveKill : public DocumentFixture {
protected:
    // Saves (the mark of each in the store) until killed. Before each save
    // the child writes its mark to the pipe, after it the negated mark.
    [[noreturn]] void SaveUntilKilled(int pipe, bool saveAs, std::int32_t firstMark)
    {
        for (std::int32_t mark = firstMark;; ++mark) {
            store.SetData(kMarkKey, mark);
            doc->SetModifiedFlag(true);
            if (::write(pipe, &mark, sizeof mark) != sizeof mark) ::_exit(2);
            if (!doc->DoSave(TargetOf(mark, saveAs), true)) ::_exit(3);
            const std::int32_t done = -mark;
            if (::write(pipe, &done, sizeof done) != sizeof done) ::_exit(2);
        }
    }

    // Saves in place write the first return; saves as alternate between the
    // two, each over the other existing one.
    const std::string& TargetOf(std::int32_t mark, bool saveAs) const
    {
        return saveAs && mark % 2 == 0 ? second : first;
    }

    // The document starts on the return the first save does not target.
    const std::string& StartOf(std::int32_t mark, bool saveAs) const
    {
        return saveAs && TargetOf(mark, saveAs) == first ? second : first;
    }

    // A saved return holding the mark 0 and, when asked, a blob of
    // bulkBytes that does not compress.
    void MakeReturnOf(const std::string& path, std::size_t bulkBytes)
    {
        ASSERT_TRUE(doc->OnNewDocument());
        EnterFirstName("Kim");
        if (bulkBytes > 0) {
            std::mt19937 random(7);
            std::vector<unsigned char> bulk(bulkBytes);
            for (unsigned char& byte : bulk) byte = static_cast<unsigned char>(random());
            store.SetData(kBulkKey, bulk);
        }
        store.SetData(kMarkKey, 0);
        ASSERT_TRUE(doc->DoSave(path, true));
    }

    void Run(bool saveAs, std::size_t bulkBytes)
    {
        first = Client("First.qa6");
        second = Client("Second.qa6");
        MakeReturnOf(first, bulkBytes);
        MakeReturnOf(second, bulkBytes);
        std::map<std::string, std::int32_t> lastMark{{first, 0}, {second, 0}};

        // The kill moments spread over a few saves.
        ASSERT_TRUE(ReturnFiles::OpenDocumentFile(*doc, first));
        const auto started = std::chrono::steady_clock::now();
        ASSERT_TRUE(doc->DoSave(first, true));
        const auto oneSave = std::chrono::duration_cast<std::chrono::microseconds>(
                                 std::chrono::steady_clock::now() - started)
                                 .count();
        std::mt19937 random(static_cast<unsigned>(FromEnvironment("QUORIN_KILL_SEED", 2016)));
        std::uniform_int_distribution<long long> moment(0, 2 * (oneSave + 1000));

        // A few dozen kills over the four cases keep the suite quick.
        const int kills = FromEnvironment("QUORIN_KILL_COUNT", bulkBytes > 0 ? 5 : 12);
        std::int32_t nextMark = 1;
        int interrupted = 0;
        ASSERT_TRUE(ReturnFiles::OpenDocumentFile(*doc, StartOf(nextMark, saveAs)));
        for (int kill = 0; kill < kills; ++kill) {
            SCOPED_TRACE("kill " + std::to_string(kill));
            int fds[2];
            ASSERT_EQ(0, ::pipe(fds));
            const pid_t child = TestSupport::ForkWithLogWriterStopped();
            ASSERT_NE(-1, child);
            if (child == 0) {
                ::close(fds[0]);
                SaveUntilKilled(fds[1], saveAs, nextMark);
            }
            ::close(fds[1]);
            std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
            ::kill(child, SIGKILL);
            int status = 0;
            ASSERT_EQ(child, ::waitpid(child, &status, 0));
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
                << "the child stopped by itself, status " << status;

            // What the child got through: saves finished, and one begun.
            std::int32_t begun = 0;
            std::int32_t report = 0;
            while (::read(fds[0], &report, sizeof report) == sizeof report) {
                if (report > 0) {
                    begun = report;
                } else {
                    lastMark[TargetOf(-report, saveAs)] = -report;
                    begun = 0;
                }
            }
            ::close(fds[0]);
            if (begun != 0) {
                ++interrupted;
                nextMark = begun + 1;
            } else if (report < 0) {
                nextMark = -report + 1;
            }

            // Each return the child may have written, the one the next child
            // starts on opened last.
            std::vector<std::string> written{StartOf(nextMark, saveAs)};
            if (saveAs) written.insert(written.begin(), written.front() == first ? second : first);
            for (const std::string& path : written) {
                SCOPED_TRACE(path);
                std::set<std::int32_t> allowed{lastMark[path]};
                if (begun != 0 && TargetOf(begun, saveAs) == path) allowed.insert(begun);
                const std::int32_t onDisk = MarkOfFile(path);
                ASSERT_TRUE(allowed.count(onDisk)) << "the file holds " << onDisk << " (-1: unreadable)";
                ASSERT_TRUE(ReturnFiles::OpenDocumentFile(*doc, path));
                EXPECT_EQ(onDisk, MarkIn(store));
                EXPECT_EQ("Kim", FirstName());
                EXPECT_FALSE(std::filesystem::exists(ReturnFiles::KeptCopyPath(path)))
                    << "the open settles a kept copy";
                lastMark[path] = onDisk;
            }
        }
        // Most kills land inside a save; a run where none did proves nothing.
        EXPECT_GT(interrupted, 0) << "no kill landed inside a save";
    }

    std::string first;
    std::string second;
};

TEST_F(SaveKill, SaveOfASmallReturn)
{
    Run(false, 0);
}

TEST_F(SaveKill, SaveOfAReturnOfOneMebibyte)
{
    Run(false, 1 << 20);
}

TEST_F(SaveKill, SaveAsOverAnExistingSmallReturn)
{
    Run(true, 0);
}

TEST_F(SaveKill, SaveAsOverAnExistingReturnOfOneMebibyte)
{
    Run(true, 1 << 20);
}

}  // namespace
