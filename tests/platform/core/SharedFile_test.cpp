/*
 * Checks SharedFile, which applies Windows-style share modes to files opened on a POSIX system,
 * between objects, threads and forked processes. The usual pattern is that one object holds path_
 * while another tries to open it, and Open answers with a FileError code, None meaning success.
 * Later tests add ReplaceFile, which swaps the file under its path, and show that locks must end
 * up on the file the path names now. Two process-wide hooks, a callback before locking and a
 * replaceable clock, make races and lapsing requests repeatable; each test that installs one must
 * also remove it.
 */
#include "platform/core/SharedFile.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sched.h>
#include <functional>
#include <future>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/core/FileOps.h"
#include "platform/core/ReplaceFile.h"
#include "platform/core/SharedFileClock.h"
#include "tests/support/TestEnvironment.h"

namespace {

using platform::FileAccess;
using platform::OpenDisposition;
using platform::SharedFile;
using platform::ShareMode;
namespace FileError = platform::FileError;

class SharedFileTest : public ::testing::Test {
protected:
    // The temporary stream closes at the end of the statement, so the four bytes are on file
    // before the test opens it. Sizes and contents checked below start from this text.
    void SetUp() override
    {
        std::ofstream(path_) << "data";
    }
    std::string path_ = (TestSupport::MakeTempDir("shared") / "pr16master.dat").string();
};

// The first open has to succeed; expected is the answer to the second one, made while the first is
// still held.
struct ShareCase {
    const char* label;
    FileAccess firstAccess;
    ShareMode firstShare;
    FileAccess secondAccess;
    ShareMode secondShare;
    int expected;
};

// The session modes of the data files: read access shares reading only,
// write access (read and write) shares writing only.
constexpr auto R = FileAccess::Read;
constexpr auto W = FileAccess::Write;
constexpr auto RW = FileAccess::ReadWrite;
constexpr auto None = ShareMode::DenyNone;
// A deny mode names what other openers are refused, not what the holder may do: DenyR keeps
// readers out and still lets a pure writer in.
constexpr auto DenyR = ShareMode::DenyRead;
constexpr auto DenyW = ShareMode::DenyWrite;
constexpr auto DenyRW = ShareMode::DenyReadWrite;

// An open passes when neither side's access is denied by the other's share mode, so both
// directions count. For "writer after reader" the newcomer wants to write, which the holder's
// DenyW refuses. For "write-only holder and deny-read opener" the newcomer denies reading, but the
// holder doesn't read, and the holder denies nothing, so both fit.
const ShareCase kCases[] = {
    {"readers share with each other", R, DenyW, R, DenyW, FileError::None},
    {"writer after reader", R, DenyW, RW, DenyR, FileError::SharingViolation},
    {"reader after writer", RW, DenyR, R, DenyW, FileError::SharingViolation},
    {"writer after writer", RW, DenyR, RW, DenyR, FileError::SharingViolation},
    {"deny none with deny none", RW, None, RW, None, FileError::None},
    {"exclusive holder stops a reader", R, DenyRW, R, None, FileError::SharingViolation},
    {"exclusive opener stops on any holder", R, None, R, DenyRW, FileError::SharingViolation},
    {"deny read stops a reader", W, DenyR, R, None, FileError::SharingViolation},
    {"deny read lets a writer in", W, DenyR, W, None, FileError::None},
    {"deny write holder lets a reader in", R, DenyW, R, None, FileError::None},
    {"deny write holder stops a writer", R, DenyW, W, None, FileError::SharingViolation},
    {"new share mode must allow the holder's access", RW, None, R, DenyW, FileError::SharingViolation},
    {"write-only holder and deny-read opener", W, None, R, DenyR, FileError::None},
};

TEST_F(SharedFileTest, ShareModesFollowTheWindowsRules)
{
    for (const auto& c : kCases) {
        // Both objects live for one round, so their locks are gone before the next case opens the
        // same file.
        SharedFile first;
        ASSERT_EQ(first.Open(path_, c.firstAccess, c.firstShare), FileError::None) << c.label;
        SharedFile second;
        EXPECT_EQ(second.Open(path_, c.secondAccess, c.secondShare), c.expected) << c.label;
        EXPECT_EQ(second.IsOpen(), c.expected == FileError::None) << c.label;
    }
}

TEST_F(SharedFileTest, ClosingReleasesTheShareMode)
{
    SharedFile writer;
    ASSERT_EQ(writer.Open(path_, RW, DenyR), FileError::None);
    SharedFile reader;
    EXPECT_EQ(reader.Open(path_, R, DenyW), FileError::SharingViolation);
    writer.Close();
    // The same object is tried again after its refusal: a failed Open leaves it usable.
    EXPECT_EQ(reader.Open(path_, R, DenyW), FileError::None);
}

TEST_F(SharedFileTest, MovedFileKeepsItsShareMode)
{
    SharedFile original;
    ASSERT_EQ(original.Open(path_, RW, DenyRW), FileError::None);
    SharedFile moved = std::move(original);
    // Looks at the moved-from object on purpose. If it still counted as open, two objects would
    // own one descriptor and the first to close would end the other's hold.
    EXPECT_FALSE(original.IsOpen());
    SharedFile other;
    EXPECT_EQ(other.Open(path_, R, None), FileError::SharingViolation);
    // Assigning an empty object must close the file held until then, which is what lets the next
    // open through.
    moved = SharedFile();
    EXPECT_EQ(other.Open(path_, R, None), FileError::None);
}

TEST_F(SharedFileTest, ThreadsAreKeptApart)
{
    // Locks that belong to a whole process, as plain fcntl record locks do, would not stop a
    // second thread. The refusal therefore has to work within one process too.
    SharedFile writer;
    ASSERT_EQ(writer.Open(path_, RW, DenyR), FileError::None);
    auto attempt = [this] {
        SharedFile reader;
        return reader.Open(path_, R, DenyW);
    };
    // The async policy forces a separate thread, and get waits for it, so the writer still holds
    // the file during the whole attempt.
    EXPECT_EQ(std::async(std::launch::async, attempt).get(), FileError::SharingViolation);
    writer.Close();
    EXPECT_EQ(std::async(std::launch::async, attempt).get(), FileError::None);
}

// Runs `open` in a child process and returns its result.
int OpenInChild(const std::string& path, FileAccess access, ShareMode share)
{
    const pid_t child = fork();
    if (child == 0) {
        SharedFile file;
        // The code travels as the exit status, which carries eight bits. _exit skips the exit
        // handlers and buffered output the child inherited from the test program.
        _exit(file.Open(path, access, share));
    }
    int status = 0;
    waitpid(child, &status, 0);
    // A child ended by a signal gives -1, so a crash isn't mistaken for an error code.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(SharedFileTest, ProcessesAreKeptApart)
{
    SharedFile reader;
    ASSERT_EQ(reader.Open(path_, R, DenyW), FileError::None);
    EXPECT_EQ(OpenInChild(path_, RW, DenyR), FileError::SharingViolation);
    EXPECT_EQ(OpenInChild(path_, R, DenyW), FileError::None);
    reader.Close();
    // OpenInChild waits for its child to end, so no inherited copy of the reader's descriptor is
    // left that could keep the file held after Close.
    EXPECT_EQ(OpenInChild(path_, RW, DenyR), FileError::None);
}

TEST_F(SharedFileTest, ChildHoldingTheFileStopsTheParent)
{
    // The two pipes fix the order: ready tells the parent that the child has tried its open, and
    // release keeps the child alive, and the file held, until the parent has made its own attempt.
    int ready[2], release[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(release), 0);
    const pid_t child = fork();
    if (child == 0) {
        SharedFile writer;
        const char result = static_cast<char>(writer.Open(path_, RW, DenyR));
        (void)!write(ready[1], &result, 1);
        // Needs a real byte to go on. The child has its own copy of the writing end, so closing
        // the parent's copy would not wake it.
        char unused;
        (void)!read(release[0], &unused, 1);
        _exit(0);
    }
    char childResult = -1;
    // Blocks until the child has reported. Without this the parent could open the file first.
    ASSERT_EQ(read(ready[0], &childResult, 1), 1);
    EXPECT_EQ(childResult, FileError::None);
    SharedFile reader;
    EXPECT_EQ(reader.Open(path_, R, DenyW), FileError::SharingViolation);
    (void)!write(release[1], "x", 1);
    int status = 0;
    // The child's exit closes its file. Opening before the child is gone would race with that.
    waitpid(child, &status, 0);
    EXPECT_EQ(reader.Open(path_, R, DenyW), FileError::None);
    for (int fd : {ready[0], ready[1], release[0], release[1]}) close(fd);
}

TEST_F(SharedFileTest, CreateAlwaysNeverEmptiesAFileItMayNotOpen)
{
    SharedFile reader;
    ASSERT_EQ(reader.Open(path_, R, DenyW), FileError::None);
    SharedFile writer;
    EXPECT_EQ(writer.Open(path_, RW, DenyRW, OpenDisposition::CreateAlways), FileError::SharingViolation);
    // Emptying has to wait until the share modes allow the open. Truncating as part of the
    // system's open call would have destroyed the content before the refusal.
    EXPECT_EQ(platform::ReadWholeFile(path_), "data");
    reader.Close();
    EXPECT_EQ(writer.Open(path_, RW, DenyRW, OpenDisposition::CreateAlways), FileError::None);
    EXPECT_EQ(writer.Size(), 0);
}

TEST_F(SharedFileTest, DispositionsAndOpenFailures)
{
    const std::string missing = path_ + ".new";
    SharedFile file;
    // Without a disposition an existing file is required, and a failed open must not create one.
    EXPECT_EQ(file.Open(missing, R, None), FileError::NotFound);
    EXPECT_FALSE(std::filesystem::exists(missing));
    EXPECT_EQ(file.Open(missing, RW, None, OpenDisposition::OpenOrCreate), FileError::None);
    EXPECT_TRUE(std::filesystem::exists(missing));
    // The object still has the other file open; a new Open gives that up and takes this one.
    EXPECT_EQ(file.Open(path_, RW, None, OpenDisposition::OpenOrCreate), FileError::None);
    EXPECT_EQ(file.Size(), 4) << "existing content kept";
    // Goes through a regular file as if it were a folder, which is reported apart from a name that
    // is merely missing.
    EXPECT_EQ(file.Open(path_ + "/x", R, None), FileError::BadPath);
    // A folder is refused even for reading, and the code is the one for denied access.
    EXPECT_EQ(file.Open(std::filesystem::path(path_).parent_path().string(), R, None), FileError::AccessDenied);
    EXPECT_EQ(file.Open("", R, None), FileError::BadPath);
    // Path_ was open before the failing calls, so a failed Open doesn't leave the earlier file
    // attached.
    EXPECT_FALSE(file.IsOpen());
}

TEST_F(SharedFileTest, ReadOnlyAttributeRefusesWriteAccess)
{
    ASSERT_TRUE(platform::SetReadOnly(path_, true));
    SharedFile file;
    EXPECT_EQ(file.Open(path_, RW, None), FileError::AccessDenied);
    // Write-only access is checked as well as read and write, since each asks for the right in its
    // own way.
    EXPECT_EQ(file.Open(path_, W, None), FileError::AccessDenied);
    EXPECT_EQ(file.Open(path_, R, None), FileError::None);
}

TEST_F(SharedFileTest, ReadsWritesAndSeeks)
{
    // Follows one text through the calls: "data" grows to the eight bytes "datamore", reading
    // three from offset 2 gives "tam", and cutting to six leaves "datamo".
    SharedFile file;
    ASSERT_EQ(file.Open(path_, RW, DenyRW), FileError::None);
    EXPECT_EQ(file.Path(), path_);
    char buffer[16] = {};
    EXPECT_EQ(file.Read(buffer, sizeof buffer), 4);
    EXPECT_EQ(std::string(buffer, 4), "data");
    // 0 means the end of the file. Errors are -1, as the calls on the closed object show below.
    EXPECT_EQ(file.Read(buffer, sizeof buffer), 0);
    EXPECT_EQ(file.SeekToEnd(), 4);
    ASSERT_TRUE(file.Write("more", 4));
    EXPECT_EQ(file.Position(), 8);
    EXPECT_EQ(file.Seek(2), 2);
    EXPECT_EQ(file.Read(buffer, 3), 3);
    EXPECT_EQ(std::string(buffer, 3), "tam");
    EXPECT_TRUE(file.SetLength(6));
    EXPECT_EQ(file.Size(), 6);
    EXPECT_TRUE(file.Flush());
    EXPECT_GT(file.ModificationTime(), 0);
    EXPECT_EQ(file.Seek(-1), -1);
    file.Close();
    EXPECT_EQ(platform::ReadWholeFile(path_), "datamo");
    EXPECT_EQ(file.Read(buffer, 1), -1);
    EXPECT_FALSE(file.Write("x", 1));
    EXPECT_EQ(file.Size(), -1);
}

TEST_F(SharedFileTest, ReadAccessCannotWrite)
{
    SharedFile file;
    ASSERT_EQ(file.Open(path_, R, None), FileError::None);
    EXPECT_FALSE(file.Write("x", 1));
    EXPECT_EQ(platform::ReadWholeFile(path_), "data");
}

// A descriptor opened elsewhere (the file replacement's exclusive create)
// takes part in the share modes once adopted; a refused one keeps no lock.
TEST_F(SharedFileTest, AdoptedDescriptorTakesPartInShareModes)
{
    SharedFile writer;
    ASSERT_EQ(writer.Open(path_, RW, DenyR), FileError::None);
    // A plain open pays no attention to share modes, so it succeeds although the writer denies
    // reading. Such a descriptor takes part only once Adopt has accepted it.
    const int fd = ::open(path_.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0);

    SharedFile adopted;
    // Fails in both directions: the writer denies the reading asked for, and DenyW denies the
    // writing the writer already has.
    EXPECT_EQ(adopted.Adopt(fd, path_, R, DenyW), FileError::SharingViolation);
    EXPECT_FALSE(adopted.IsOpen());
    EXPECT_EQ(::fcntl(fd, F_GETFD), FD_CLOEXEC) << "a refused descriptor stays the caller's, open";
    writer.Close();
    SharedFile other;
    EXPECT_EQ(other.Open(path_, RW, None), FileError::None) << "the refused adoption left no deny-write lock";
    other.Close();

    // The same descriptor passes now that nobody is in the way. From here on the object owns it
    // and the test must not close it.
    ASSERT_EQ(adopted.Adopt(fd, path_, R, DenyW), FileError::None);
    EXPECT_TRUE(adopted.IsOpen());
    EXPECT_EQ(adopted.Descriptor(), fd);
    EXPECT_EQ(adopted.Path(), path_);
    EXPECT_EQ(other.Open(path_, RW, None), FileError::SharingViolation);
    adopted.Close();
    // Must come directly after Close: an open in between could be given the same number, and the
    // check would then look at another file.
    EXPECT_EQ(::fcntl(fd, F_GETFD), -1) << "the adopted descriptor is closed with the object";
    EXPECT_EQ(other.Open(path_, RW, None), FileError::None);
}

// The practice's writers: open for reading and writing denying reads, read
// the counter, save it plus one by replacing the file with the locks kept,
// close. A sharing violation is retried at once, after yielding the processor.
bool IncrementCounter(const std::string& path)
{
    SharedFile file;
    int cause = FileError::SharingViolation;
    while ((cause = file.Open(path, RW, DenyR)) == FileError::SharingViolation) sched_yield();
    if (cause != FileError::None) return false;
    // Zero-filled, and one byte less than its size is read, so the digits are terminated for
    // atoll.
    char text[32] = {};
    if (file.Seek(0) != 0 || file.Read(text, sizeof text - 1) < 0) return false;
    platform::ReplaceOptions options;
    // Hands the held file to the replacement, together with the modes it was opened with. Closing
    // it first would let another process read the old count before the new one is in place.
    options.keepOpen = &file;
    options.keepAccess = RW;
    options.keepShare = DenyR;
    // Flushing to disk plays no part in the race and would take most of the time.
    options.calls.fsync = [](int) { return 0; };
    return platform::ReplaceFile(path, std::to_string(std::atoll(text) + 1), options).ok;
}

// The practice's readers: the counter seen under read access denying writes.
long long ReadCounter(const std::string& path)
{
    SharedFile file;
    int cause = FileError::SharingViolation;
    while ((cause = file.Open(path, R, DenyW)) == FileError::SharingViolation) sched_yield();
    char text[32] = {};
    // -1 lies below any count, so the reader's check for a falling counter also catches a failed
    // read.
    if (cause != FileError::None || file.Read(text, sizeof text - 1) < 0) return -1;
    return std::atoll(text);
}

pid_t Spawn(const std::function<bool()>& work)
{
    const pid_t child = fork();
    // The child leaves here whatever the result, so it doesn't return into the test body and run
    // the parent's checks a second time.
    if (child == 0) _exit(work() ? 0 : 1);
    return child;
}

bool ExitedCleanly(pid_t child)
{
    int status = 0;
    // False also when waiting fails or the child was ended by a signal, not just when its work
    // reported failure.
    return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A save replaces the file by rename; an opener that opened the old file just
// before it used to take its locks on the deleted file and later save stale
// data over the newer one.
TEST_F(SharedFileTest, WritersInSeveralProcessesLoseNoUpdate)
{
    constexpr int kWriters = 4;
    // Four writers make 2400 updates in all. Were two of them to read 7 and both save 8, one
    // update would vanish and the final count fall short.
    constexpr int kIncrements = 600;
    std::ofstream(path_, std::ios::trunc) << "0";

    std::vector<pid_t> writers;
    for (int i = 0; i < kWriters; ++i)
        writers.push_back(Spawn([this] {
            for (int n = 0; n < kIncrements; ++n)
                if (!IncrementCounter(path_)) return false;
            return true;
        }));
    // The reader stops once it has seen every update, or after a bound.
    const pid_t reader = Spawn([this] {
        long long last = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (last < kWriters * kIncrements && std::chrono::steady_clock::now() < deadline) {
            const long long seen = ReadCounter(path_);
            // The same value twice is fine, as no save need have happened in between. A lower one
            // means that an old file came back.
            if (seen < last) return false;
            last = seen;
        }
        // Reaching the deadline counts as success here; the final count shows whether updates are
        // missing.
        return true;
    });

    // Checks made in a child don't reach the parent's test results, so the exit status is what
    // reports them.
    for (const pid_t writer : writers) EXPECT_TRUE(ExitedCleanly(writer));
    EXPECT_TRUE(ExitedCleanly(reader)) << "the reader saw the counter go down or could not read it";
    EXPECT_EQ(platform::ReadWholeFile(path_), std::to_string(kWriters * kIncrements));
}

// The file is replaced by rename between the opener's open and its locks: the
// opener notices that the path names another file and opens again.
TEST_F(SharedFileTest, OpenerOfAFileReplacedBeforeItsLocksOpensTheNewFile)
{
    int replacements = 0;
    // The callback runs after the file was opened and before its locks are taken, which is where
    // another process could slip in a replacement. It counts its calls: the first replaces the
    // file and the second returns at once, so two calls mean exactly one repeated open.
    platform::SetSharedFileLockSeam([&](const std::string& path) {
        if (replacements++ > 0) return;
        EXPECT_TRUE(platform::ReplaceFile(path, std::string("newer")).ok);
    });
    SharedFile file;
    const int cause = file.Open(path_, RW, DenyR);
    // Removed before the first ASSERT, which leaves the test on failure. The callback refers to a
    // local variable and would otherwise outlive it.
    platform::SetSharedFileLockSeam({});
    ASSERT_EQ(cause, FileError::None);
    EXPECT_EQ(replacements, 2) << "opened a second time after the replacement";
    char text[16] = {};
    // Five bytes are the new text; a descriptor still on the deleted file would give the four of
    // "data".
    EXPECT_EQ(file.Read(text, sizeof text - 1), 5);
    EXPECT_STREQ(text, "newer");
    struct stat opened{}, named{};
    ASSERT_EQ(::fstat(file.Descriptor(), &opened), 0);
    ASSERT_EQ(::stat(path_.c_str(), &named), 0);
    // Equal inodes show that the descriptor and the path mean one file. Locks on the replaced one
    // would keep nobody out.
    EXPECT_EQ(opened.st_ino, named.st_ino);
    SharedFile other;
    EXPECT_EQ(other.Open(path_, R, DenyW), FileError::SharingViolation) << "the locks are on the file the path names";
}

// A file replaced at every attempt is reported as busy, so the caller's
// retries take over, and nothing is left open.
TEST_F(SharedFileTest, FileReplacedAtEveryAttemptIsASharingViolation)
{
    int replacements = 0;
    platform::SetSharedFileLockSeam([&](const std::string& path) {
        // No early return this time, so each attempt finds its file replaced before it can lock
        // it.
        ++replacements;
        EXPECT_TRUE(platform::ReplaceFile(path, std::string("newer")).ok);
    });
    SharedFile file;
    const int cause = file.Open(path_, RW, DenyR);
    platform::SetSharedFileLockSeam({});
    EXPECT_EQ(cause, FileError::SharingViolation);
    EXPECT_FALSE(file.IsOpen());
    EXPECT_GT(replacements, 1);
    // The bounds ask for more than one attempt and for an end to them, without fixing the number
    // of retries.
    EXPECT_LT(replacements, 1000);
    // With the hook gone the same object opens the file, so the refused attempts left no lock
    // behind.
    EXPECT_EQ(file.Open(path_, RW, DenyR), FileError::None);
}

// The seconds the writers' requests lapse by, moved on by the test.
class ManualClock {
public:
    ManualClock()
    {
        // The installed function reads this very object, so the clock must not be copied and has
        // to be uninstalled before the object goes away.
        platform::SetSharedFileClock([this] { return now_.load(); });
    }
    ~ManualClock() { platform::SetSharedFileClock({}); }
    ManualClock(const ManualClock&) = delete;
    ManualClock& operator=(const ManualClock&) = delete;
    void Advance(std::time_t seconds) { now_ += seconds; }

private:
    // Far from the slot table's wrap, like any date.
    std::atomic<std::time_t> now_{1'480'000'000};
};

// Readers whose holds overlap would never leave the file free: while a
// writer retries as the sessions do, second after second, new readers keep
// out, and the writer gets the file once the reader inside lets go.
TEST_F(SharedFileTest, WaitingWriterGetsItsTurnBeforeNewReaders)
{
    // Declared ahead of the files and so destroyed after them: their closing still runs on the
    // test's clock.
    ManualClock clock;
    SharedFile holding;
    ASSERT_EQ(holding.Open(path_, R, DenyW), FileError::None);
    SharedFile writer;
    SharedFile next;
    for (int second = 0; second < 4; ++second) {
        SCOPED_TRACE(second);
        ASSERT_EQ(writer.Open(path_, RW, DenyR), FileError::SharingViolation) << "a reader holds the file";
        // The two readers would get along by their share modes, so the refusal comes from the
        // waiting writer alone.
        EXPECT_EQ(next.Open(path_, R, DenyW), FileError::SharingViolation) << "a new reader lets the writer first";
        // Four rounds last longer than a single request does. It is the writer's repeated asking,
        // renewed each second, that keeps the new reader out.
        clock.Advance(1);
    }
    holding.Close();
    EXPECT_EQ(writer.Open(path_, RW, DenyR), FileError::None);
    // Having been served, the writer leaves no request behind, or the reader below would still be
    // refused.
    writer.Close();
    EXPECT_EQ(next.Open(path_, R, DenyW), FileError::None) << "the writer's turn is over";
}

// A writer that stops asking keeps readers out no longer than a moment.
TEST_F(SharedFileTest, WriterThatStopsWaitingLetsReadersBackIn)
{
    ManualClock clock;
    SharedFile holder;
    ASSERT_EQ(holder.Open(path_, R, DenyW), FileError::None);
    SharedFile writer;
    ASSERT_EQ(writer.Open(path_, RW, DenyR), FileError::SharingViolation);
    SharedFile reader;
    EXPECT_EQ(reader.Open(path_, R, DenyW), FileError::SharingViolation) << "a new reader lets the writer go first";
    // Sharing everything, this open can't delay the writer, and the holder allows reading, so the
    // waiting request doesn't apply to it.
    EXPECT_EQ(reader.Open(path_, R, None), FileError::None) << "a reader that lets writers in need not wait";
    reader.Close();
    // The writer has no file open at this point. Close also withdraws the request left by its
    // refused attempt, without waiting for it to lapse.
    writer.Close();
    EXPECT_EQ(reader.Open(path_, R, DenyW), FileError::None) << "the writer gave up";
    reader.Close();

    // Given up without a close, the request holds in its second and the next
    // and lapses after them.
    ASSERT_EQ(writer.Open(path_, RW, DenyR), FileError::SharingViolation);
    // A request made in second t blocks in t and t+1 and is gone in t+2, which the two steps of
    // the clock walk through. The refused reader's own attempts don't prolong it.
    EXPECT_EQ(reader.Open(path_, R, DenyW), FileError::SharingViolation);
    clock.Advance(1);
    EXPECT_EQ(reader.Open(path_, R, DenyW), FileError::SharingViolation);
    clock.Advance(1);
    EXPECT_EQ(reader.Open(path_, R, DenyW), FileError::None);
}

}  // namespace
