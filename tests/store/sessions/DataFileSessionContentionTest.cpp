// Two threads, and two processes, using one preparer data file at once.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <ctime>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/SharedFile.h"
#include "platform/core/SharedFileClock.h"
#include "store/desktopdata/OpenFlags.h"
#include "tests/store/sessions/SessionFixture.h"
#include "tests/support/QuietFork.h"

namespace {

using Tax::DataAccessMode::ReadOnly;
using Tax::DataAccessMode::ReadWrite;
using Tax::DataFileSession;

// Holds a session open on its own thread until told to let go.
class HoldingThread {
public:
    HoldingThread(const std::string& path, int mode)
    {
        std::promise<int> opened;
        openResult = opened.get_future();
        thread = std::thread([this, path, mode, opened = std::move(opened)]() mutable {
            DataFileSession session;
            opened.set_value(session.Open(path, mode, 0, true));
            managerSeen = session.GetManager();
            release.get_future().wait();
        });
    }
    ~HoldingThread() { Release(); }

    int Opened() { return openResult.get(); }
    void Release()
    {
        if (!released) {
            released = true;
            release.set_value();
        }
        if (thread.joinable()) thread.join();
    }
    const void* Manager() const { return managerSeen; }

private:
    std::promise<void> release;
    std::future<int> openResult;
    std::thread thread;
    bool released = false;
    const void* managerSeen = nullptr;
};

class DataFileSessionContentionTest : public SessionTest::SessionFixture {
protected:
    void SetUp() override
    {
        SessionFixture::SetUp();
        WriteStore(masterPath, "shared");
    }
};

TEST_F(DataFileSessionContentionTest, ReadersOnTwoThreadsShareTheFile)
{
    HoldingThread other(masterPath, ReadOnly);
    ASSERT_EQ(1, other.Opened());
    DataFileSession session;
    ASSERT_EQ(1, session.Open(masterPath, ReadOnly, 0, true));
    EXPECT_EQ("shared", StoredWho(session));
    other.Release();
    EXPECT_NE(other.Manager(), static_cast<const void*>(session.GetManager())) << "each thread has its own manager";
}

TEST_F(DataFileSessionContentionTest, WriterOnOneThreadExcludesTheOther)
{
    struct Case {
        const char* name;
        int holderMode;
        int requestedMode;
    };
    for (const Case& c : {Case{"writer keeps out a reader", ReadWrite, ReadOnly},
                          Case{"writer keeps out a writer", ReadWrite, ReadWrite},
                          Case{"reader keeps out a writer", ReadOnly, ReadWrite}}) {
        SCOPED_TRACE(c.name);
        HoldingThread other(masterPath, c.holderMode);
        ASSERT_EQ(1, other.Opened());
        DataFileSession session;
        EXPECT_EQ(0, session.Open(masterPath, c.requestedMode, 0, true));
        EXPECT_FALSE(session.IsOpen());
    }
}

TEST_F(DataFileSessionContentionTest, WaitingWriterGetsTheFileWhenTheReaderLetsGo)
{
    HoldingThread other(masterPath, ReadOnly);
    ASSERT_EQ(1, other.Opened());
    SetWaitHook([&] {
        if (waits == 3) other.Release();
    });
    DataFileSession session;
    ASSERT_EQ(1, session.Open(masterPath, ReadWrite, 0, false));
    EXPECT_EQ(3, waits.load());
    SetWaitHook({});
}

// A reader on another thread holds the file, and readers coming after it
// would keep it busy for good; a writer waiting as sessions do keeps them
// out however many seconds it waits, and gets the file when the reader lets
// go, long before it would ask the user.
TEST_F(DataFileSessionContentionTest, WaitingWriterGetsItsTurnBeforeNewReaders)
{
    std::atomic<std::time_t> now{1'480'000'000};
    platform::SetSharedFileClock([&now] { return now.load(); });
    HoldingThread holder(masterPath, ReadOnly);
    ASSERT_EQ(1, holder.Opened());

    TestSupport::PromptScript prompts;  // no question is expected
    std::vector<int> newReaders;
    SetWaitHook([&] {
        // Each wait is half a second: the writer's request spans seconds.
        if (waits % 2 == 0) ++now;
        newReaders.push_back(std::async(std::launch::async, [this] {
                                 DataFileSession reader;
                                 return reader.Open(masterPath, ReadOnly, 0, true);
                             }).get());
        if (waits == 6) holder.Release();
    });
    {
        DataFileSession session;
        EXPECT_EQ(1, session.Open(masterPath, ReadWrite, 0, false));
    }
    SetWaitHook({});
    platform::SetSharedFileClock({});
    EXPECT_EQ(6, waits.load());
    EXPECT_EQ(std::vector<int>(6, 0), newReaders) << "no new reader got in while the writer waited";
}

// Another program on the machine holds the file for writing, as a session of
// mode 2 does; this process waits, asks, and gets the file once it is let go.
class OtherProcess {
public:
    explicit OtherProcess(const std::string& path)
    {
        int toChild[2];
        int toParent[2];
        if (pipe(toChild) != 0 || pipe(toParent) != 0) return;
        pid = TestSupport::ForkWithLogWriterStopped();
        if (pid == 0) {
            close(toChild[1]);
            close(toParent[0]);
            platform::SharedFile file;
            const char status =
                Tax::OpenFlags::OpenSharedFile(file, path, Tax::OpenFlags::ReadWriteDenyRead) == 0 ? 'H' : 'F';
            if (write(toParent[1], &status, 1) != 1) _exit(2);
            char go = 0;
            if (read(toChild[0], &go, 1) != 1) _exit(3);
            file.Close();
            _exit(status == 'H' ? 0 : 1);
        }
        close(toChild[0]);
        close(toParent[1]);
        releasePipe = toChild[1];
        char status = 0;
        holding = read(toParent[0], &status, 1) == 1 && status == 'H';
        close(toParent[0]);
    }
    ~OtherProcess() { Release(); }

    bool Holding() const { return holding; }

    // Tells the other process to close the file and waits until it has ended.
    int Release()
    {
        if (pid <= 0) return -1;
        const char go = 'R';
        if (write(releasePipe, &go, 1) != 1) ADD_FAILURE() << "release pipe";
        close(releasePipe);
        int status = 0;
        waitpid(pid, &status, 0);
        pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t pid = -1;
    int releasePipe = -1;
    bool holding = false;
};

TEST_F(DataFileSessionContentionTest, WaitsForAnotherProcessAndAsksAfterSixtyTwoAttempts)
{
    OtherProcess other(masterPath);
    ASSERT_TRUE(other.Holding());

    TestSupport::PromptScript prompts;
    int waitsAtQuestion = -1;
    int childExit = -1;
    SessionTest::PromptCallback release("The file is locked.", [&] {
        waitsAtQuestion = waits;
        childExit = other.Release();
    });
    prompts.Expect("Unable to open " + masterPath + " for reading/writing. The file is locked.", platform::IDYES);

    DataFileSession session;
    Describe(session, "ClientListLocal::Update", ReadWrite);
    ASSERT_EQ(1, session.Open(masterPath, ReadWrite, 0, false));
    EXPECT_EQ(62, waitsAtQuestion);
    EXPECT_EQ(0, childExit);
    EXPECT_EQ(62, waits.load()) << "the first attempt after Yes succeeds";
    EXPECT_EQ("shared", StoredWho(session));
    EXPECT_THAT(Reasons(), ::testing::ElementsAre("File Locked", "Successfully opened"));
}

TEST_F(DataFileSessionContentionTest, AnswerNoWhileAnotherProcessHoldsTheFile)
{
    OtherProcess other(masterPath);
    ASSERT_TRUE(other.Holding());
    TestSupport::PromptScript prompts;
    prompts.Expect("The file is locked.", platform::IDNO);
    DataFileSession session;
    EXPECT_EQ(0, session.Open(masterPath, ReadOnly, 0, false));
    EXPECT_EQ(62, waits.load());
    EXPECT_EQ(0, other.Release());
}

}  // namespace
