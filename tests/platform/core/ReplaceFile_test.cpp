#include "platform/core/ReplaceFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/core/DiskSync.h"
#include "platform/core/FileOps.h"
#include "platform/core/SharedFile.h"
#include "tests/support/TestEnvironment.h"

namespace {

namespace fs = std::filesystem;
using platform::FileAccess;
using platform::ReplaceFileCalls;
using platform::ReplaceOptions;
using platform::ReplaceResult;
using platform::SharedFile;
using platform::ShareMode;
namespace FileError = platform::FileError;

void WriteBytes(const fs::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::string ReadBytes(const fs::path& path)
{
    return platform::ReadWholeFile(path.string()).value_or("<unreadable>");
}

std::vector<std::string> Names(const fs::path& dir)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

unsigned int ModeOf(const fs::path& path)
{
    struct stat st{};
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0xFFFFFFFFu;
}

// A return-sized content with every byte value, so a lost or doubled block shows.
std::string Sample(std::size_t size)
{
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131 + i / 251) & 0xFF);
    return bytes;
}

// A disk that fills up after `room` bytes: the write that reaches the limit
// is cut short, every later one fails with ENOSPC.
std::function<ssize_t(int, const void*, std::size_t)> DiskWithRoomFor(std::size_t room)
{
    auto used = std::make_shared<std::size_t>(0);
    return [used, room](int fd, const void* bytes, std::size_t count) -> ssize_t {
        if (*used >= room) {
            errno = ENOSPC;
            return -1;
        }
        const std::size_t take = std::min(count, room - *used);
        const ssize_t written = ::write(fd, bytes, take);
        if (written > 0) *used += static_cast<std::size_t>(written);
        return written;
    };
}

class ReplaceFileTest : public ::testing::Test {
protected:
    fs::path dir_ = TestSupport::MakeTempDir("replace");
    fs::path target_ = dir_ / "Smith.qa6";
};

// ---- Main path ----------------------------------------------------------------------

TEST_F(ReplaceFileTest, NewFileIsPrivateWithItsContentAndNothingElse)
{
    const std::string content = Sample(300000);
    const ReplaceResult result = platform::ReplaceFile(target_.string(), content);
    ASSERT_TRUE(result.ok) << result.message;
    EXPECT_EQ(0, result.error);
    EXPECT_EQ("", result.message);
    EXPECT_EQ(content, ReadBytes(target_));
    EXPECT_EQ(0600u, ModeOf(target_));
    EXPECT_EQ(Names(dir_), std::vector<std::string>{"Smith.qa6"});
}

TEST_F(ReplaceFileTest, ModeOfTheNewFile)
{
    struct Case {
        const char* label;
        bool exists;
        unsigned int oldMode;
        unsigned int mode;
        bool keepExistingMode;
        unsigned int expected;
    };
    const Case cases[] = {
        {"new file, default mode", false, 0, 0600, false, 0600},
        {"new file, mode given", false, 0, 0644, false, 0644},
        {"new file, keeping a mode there is none of", false, 0, 0600, true, 0600},
        {"existing file takes the given mode", true, 0644, 0600, false, 0600},
        {"existing file keeps its own", true, 0640, 0600, true, 0640},
        {"existing read-only file keeps its own", true, 0444, 0600, true, 0444},
    };
    // The creation mode passes through the umask; the final one must not.
    const mode_t oldMask = ::umask(077);
    for (const Case& c : cases) {
        fs::remove(target_);
        if (c.exists) {
            WriteBytes(target_, "old");
            ASSERT_EQ(0, ::chmod(target_.c_str(), c.oldMode)) << c.label;
        }
        ReplaceOptions options;
        options.mode = c.mode;
        options.keepExistingMode = c.keepExistingMode;
        const ReplaceResult result = platform::ReplaceFile(target_.string(), "new", options);
        ASSERT_TRUE(result.ok) << c.label << ": " << result.message;
        EXPECT_EQ("new", ReadBytes(target_)) << c.label;
        EXPECT_EQ(c.expected, ModeOf(target_)) << c.label;
        EXPECT_EQ(Names(dir_), std::vector<std::string>{"Smith.qa6"}) << c.label;
    }
    ::umask(oldMask);
}

TEST_F(ReplaceFileTest, ShortWritesAndInterruptionsLoseNoByte)
{
    WriteBytes(target_, "old");
    const std::string content = Sample(100003);
    int calls = 0;
    ReplaceOptions options;
    options.calls.write = [&calls](int fd, const void* bytes, std::size_t count) -> ssize_t {
        if (++calls % 3 == 0) {
            errno = EINTR;
            return -1;
        }
        return ::write(fd, bytes, std::min<std::size_t>(count, 997));
    };
    const ReplaceResult result = platform::ReplaceFile(target_.string(), content, options);
    ASSERT_TRUE(result.ok) << result.message;
    EXPECT_EQ(content, ReadBytes(target_));
    EXPECT_GT(calls, 150);
}

TEST_F(ReplaceFileTest, ProducerWritesInPieces)
{
    const ReplaceResult result = platform::ReplaceFile(target_.string(), [](platform::ReplaceSink& sink) {
        return sink.Write("first ") && sink.Write("", 0) && sink.Write(std::string_view("second"));
    });
    ASSERT_TRUE(result.ok) << result.message;
    EXPECT_EQ("first second", ReadBytes(target_));
}

TEST_F(ReplaceFileTest, TemporaryIsCreatedExclusivelyBesideTheTargetUnderAnUnguessableName)
{
    std::vector<std::string> tried;
    std::vector<int> flags;
    ReplaceOptions options;
    options.calls.open = [&](const char* path, int how, mode_t mode) {
        tried.push_back(path);
        flags.push_back(how);
        // Someone already has the first name: a new one must be drawn.
        if (tried.size() == 1) {
            errno = EEXIST;
            return -1;
        }
        return ::open(path, how, mode);
    };
    ASSERT_TRUE(platform::ReplaceFile(target_.string(), "one", options).ok);
    ASSERT_TRUE(platform::ReplaceFile(target_.string(), "two", options).ok);
    EXPECT_EQ("two", ReadBytes(target_));

    ASSERT_EQ(3u, tried.size());
    EXPECT_EQ(3u, std::set<std::string>(tried.begin(), tried.end()).size()) << "every attempt draws a new name";
    for (std::size_t i = 0; i < tried.size(); ++i) {
        EXPECT_EQ(dir_, fs::path(tried[i]).parent_path()) << tried[i];
        EXPECT_NE(std::string::npos, fs::path(tried[i]).filename().string().find("Smith.qa6")) << tried[i];
        EXPECT_EQ(O_CREAT | O_EXCL, flags[i] & (O_CREAT | O_EXCL)) << tried[i];
        EXPECT_EQ(O_NOFOLLOW, flags[i] & O_NOFOLLOW) << tried[i];
    }
    EXPECT_EQ(Names(dir_), std::vector<std::string>{"Smith.qa6"});
}

TEST_F(ReplaceFileTest, LongNamesStillGetATemporaryBesideThem)
{
    const fs::path longName = dir_ / std::string(250, 'n');
    const ReplaceResult result = platform::ReplaceFile(longName.string(), "x");
    ASSERT_TRUE(result.ok) << result.message;
    EXPECT_EQ("x", ReadBytes(longName));
}

TEST_F(ReplaceFileTest, LinksAreReplacedOrFollowedAsAsked)
{
    const fs::path real = dir_ / "real.qa6";
    WriteBytes(real, "old");
    fs::create_symlink("real.qa6", target_);

    ReplaceOptions follow;
    follow.replaceLinkedFile = true;
    ASSERT_TRUE(platform::ReplaceFile(target_.string(), "through the link", follow).ok);
    EXPECT_TRUE(fs::is_symlink(target_));
    EXPECT_EQ("through the link", ReadBytes(real));

    ASSERT_TRUE(platform::ReplaceFile(target_.string(), "instead of the link").ok);
    EXPECT_FALSE(fs::is_symlink(target_));
    EXPECT_EQ("instead of the link", ReadBytes(target_));
    EXPECT_EQ("through the link", ReadBytes(real));
}

TEST_F(ReplaceFileTest, ModificationTimeAndOwnerAreKeptWhenAsked)
{
    WriteBytes(target_, "old");
    ReplaceOptions options;
    options.modificationTime = timespec{1262304000, 0};  // 2010-01-01 UTC
    ASSERT_TRUE(platform::ReplaceFile(target_.string(), "new", options).ok);
    EXPECT_EQ(platform::GetModificationTime(target_.string()), 1262304000);

    if (::geteuid() != 0) GTEST_SKIP() << "handing a file to another owner needs root";
    ASSERT_EQ(0, ::chown(target_.c_str(), 12345, 23456));
    ReplaceOptions keepOwner;
    keepOwner.keepExistingOwner = true;
    ASSERT_TRUE(platform::ReplaceFile(target_.string(), "newer", keepOwner).ok);
    struct stat st{};
    ASSERT_EQ(0, ::stat(target_.c_str(), &st));
    EXPECT_EQ(12345u, st.st_uid);
    EXPECT_EQ(23456u, st.st_gid);
    ASSERT_TRUE(platform::ReplaceFile(target_.string(), "newest").ok);
    ASSERT_EQ(0, ::stat(target_.c_str(), &st));
    EXPECT_EQ(::geteuid(), st.st_uid) << "without the option the writer owns the new file";
}

TEST_F(ReplaceFileTest, UnflushableFolderIsReportedButTheFileIsReplaced)
{
    WriteBytes(target_, "old");
    int syncs = 0;
    ReplaceOptions options;
    options.calls.fsync = [&syncs](int fd) {
        // The file's flush passes, the folder's fails.
        if (++syncs == 2) {
            errno = EIO;
            return -1;
        }
        return ::fsync(fd);
    };
    const ReplaceResult result = platform::ReplaceFile(target_.string(), "new", options);
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(EIO, result.error);
    EXPECT_NE(std::string::npos, result.message.find("could not be flushed")) << result.message;
    EXPECT_EQ("new", ReadBytes(target_));
    EXPECT_EQ(2, syncs);
}

TEST_F(ReplaceFileTest, OnlyADurableReplacementWaitsForTheDisk)
{
    struct Case {
        const char* label;
        bool durable;
        int flushes;  // the file's, then its folder's
    };
    const Case cases[] = {{"durable (the default)", true, 2}, {"made again if lost", false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        WriteBytes(target_, "old");
        int syncs = 0;
        ReplaceOptions options;
        options.durable = c.durable;
        options.calls.fsync = [&syncs](int fd) {
            ++syncs;
            return ::fsync(fd);
        };
        const ReplaceResult result = platform::ReplaceFile(target_.string(), "new", options);
        EXPECT_TRUE(result.ok) << result.message;
        EXPECT_TRUE(result.message.empty()) << result.message;
        EXPECT_EQ(c.flushes, syncs);
        EXPECT_EQ("new", ReadBytes(target_));
        EXPECT_EQ(0600u, ModeOf(target_));
    }
    EXPECT_TRUE(ReplaceOptions{}.durable);
}

TEST_F(ReplaceFileTest, EveryRealFlushIsCounted)
{
    const std::uint64_t before = platform::DiskSyncCount();
    ASSERT_TRUE(platform::ReplaceFile(target_.string(), "kept").ok);
    EXPECT_EQ(2u, platform::DiskSyncCount() - before);
    ReplaceOptions quick;
    quick.durable = false;
    ASSERT_TRUE(platform::ReplaceFile(target_.string(), "made again", quick).ok);
    EXPECT_EQ(2u, platform::DiskSyncCount() - before);
    SharedFile file;
    ASSERT_EQ(platform::FileError::None, file.Open(target_.string(), FileAccess::ReadWrite, ShareMode::DenyNone));
    EXPECT_TRUE(file.Flush());
    EXPECT_EQ(3u, platform::DiskSyncCount() - before);
}

// ---- Failures leave the old file byte for byte and no temporary ----------------------

// One replacement attempt as a failure case arranges it.
struct Attempt {
    fs::path target;
    ReplaceOptions options;
    platform::ReplaceProducer produce;
};

struct FailureCase {
    const char* label;
    std::function<void(Attempt&)> arrange;
    int error;
    const char* messagePart;
};

TEST_F(ReplaceFileTest, FailuresLeaveTheOldFileAndNoTemporary)
{
    const auto failWith = [](int error) {
        return [error](auto...) {
            errno = error;
            return -1;
        };
    };
    const FailureCase cases[] = {
        {"full disk midway", [](Attempt& a) { a.options.calls.write = DiskWithRoomFor(70000); }, ENOSPC,
         "cannot write"},
        {"full disk at once", [](Attempt& a) { a.options.calls.write = DiskWithRoomFor(0); }, ENOSPC,
         "No space left on device"},
        {"folder not writable", [&](Attempt& a) { a.options.calls.open = failWith(EACCES); }, EACCES,
         "cannot create a new file beside"},
        {"read-only file system", [&](Attempt& a) { a.options.calls.open = failWith(EROFS); }, EROFS,
         "Read-only file system"},
        {"flush fails", [&](Attempt& a) { a.options.calls.fsync = failWith(EIO); }, EIO, "cannot flush"},
        {"rename fails", [&](Attempt& a) { a.options.calls.rename = failWith(EXDEV); }, EXDEV,
         "cannot rename the new file over"},
        {"producer cannot read its source",
         [](Attempt& a) {
             a.produce = [](platform::ReplaceSink& sink) {
                 return sink.Write("partial") && sink.Fail(EIO, "cannot read the source");
             };
         },
         EIO, "cannot read the source"},
        {"producer gives up without a reason",
         [](Attempt& a) { a.produce = [](platform::ReplaceSink&) { return false; }; }, 0, "could not be made"},
        {"read-only target",
         [](Attempt& a) {
             ::chmod(a.target.c_str(), 0444);
             a.options.refuseReadOnlyTarget = true;
         },
         EACCES, "read-only"},
        {"target must not exist", [](Attempt& a) { a.options.failIfExists = true; }, EEXIST, "File exists"},
        {"target is a folder", [](Attempt& a) { a.target = a.target.parent_path() / "folder"; }, EISDIR,
         "Is a directory"},
        {"missing folder", [](Attempt& a) { a.target = a.target.parent_path() / "missing" / "Smith.qa6"; }, ENOENT,
         "No such file or directory"},
        // Root writes through any mode bits; a folder that is a file stops it.
        {"folder is a regular file", [](Attempt& a) { a.target /= "inside.qa6"; }, ENOTDIR, "Not a directory"},
        {"name ends in a slash", [](Attempt& a) { a.target += "/"; }, EINVAL, "not a file name"},
    };
    const std::string old = Sample(5000);
    const std::string content = Sample(200000);
    for (const FailureCase& c : cases) {
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "folder");
        WriteBytes(dir_ / "folder" / "inside", "kept");
        WriteBytes(target_, old);
        const auto before = Names(dir_);

        Attempt attempt{target_, {}, [&content](platform::ReplaceSink& sink) { return sink.Write(content); }};
        c.arrange(attempt);
        const ReplaceResult result = platform::ReplaceFile(attempt.target.string(), attempt.produce, attempt.options);

        EXPECT_FALSE(result.ok) << c.label;
        EXPECT_EQ(c.error, result.error) << c.label << ": " << result.message;
        EXPECT_NE(std::string::npos, result.message.find(c.messagePart)) << c.label << ": " << result.message;
        EXPECT_EQ(old, ReadBytes(target_)) << c.label;
        EXPECT_EQ(before, Names(dir_)) << c.label << ": a temporary was left behind";
        EXPECT_EQ(std::vector<std::string>{"inside"}, Names(dir_ / "folder")) << c.label;
    }
}

// The real write path, not the seam: a file size limit makes write() fail
// with EFBIG as a full disk fails with ENOSPC, and it holds for root too.
TEST_F(ReplaceFileTest, RealWriteFailureLeavesTheOldFile)
{
    const std::string old = Sample(5000);
    WriteBytes(target_, old);
    struct rlimit saved{};
    ASSERT_EQ(0, ::getrlimit(RLIMIT_FSIZE, &saved));
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = saved;
    limit.rlim_cur = 65536;
    ASSERT_EQ(0, ::setrlimit(RLIMIT_FSIZE, &limit));
    const ReplaceResult result = platform::ReplaceFile(target_.string(), Sample(200000));
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(result.ok);
    EXPECT_EQ(EFBIG, result.error) << result.message;
    EXPECT_EQ(old, ReadBytes(target_));
    EXPECT_EQ(Names(dir_), std::vector<std::string>{"Smith.qa6"});
}

// ---- Share locks across the rename ------------------------------------------------------

TEST_F(ReplaceFileTest, HeldFileKeepsItsShareModeAcrossTheReplacement)
{
    WriteBytes(target_, "old");
    // A session writer: reads and writes, others may write but not read.
    SharedFile held;
    ASSERT_EQ(FileError::None, held.Open(target_.string(), FileAccess::ReadWrite, ShareMode::DenyRead));

    ReplaceOptions options;
    options.keepOpen = &held;
    options.keepAccess = FileAccess::ReadWrite;
    options.keepShare = ShareMode::DenyRead;
    const ReplaceResult result = platform::ReplaceFile(target_.string(), "new content", options);
    ASSERT_TRUE(result.ok) << result.message;

    ASSERT_TRUE(held.IsOpen());
    EXPECT_EQ(target_.string(), held.Path());
    char buffer[32] = {};
    ASSERT_EQ(0, held.Seek(0));
    ASSERT_EQ(11, held.Read(buffer, sizeof buffer));
    EXPECT_EQ("new content", std::string(buffer, 11)) << "the holder holds the new file";

    SharedFile second;
    EXPECT_EQ(FileError::SharingViolation, second.Open(target_.string(), FileAccess::Read, ShareMode::DenyWrite));
    held.Close();
    EXPECT_EQ(FileError::None, second.Open(target_.string(), FileAccess::Read, ShareMode::DenyWrite));
    EXPECT_EQ(Names(dir_), std::vector<std::string>{"Smith.qa6"});
}

TEST_F(ReplaceFileTest, FailedReplacementLeavesTheHolderOnTheOldFile)
{
    WriteBytes(target_, "old");
    SharedFile held;
    ASSERT_EQ(FileError::None, held.Open(target_.string(), FileAccess::ReadWrite, ShareMode::DenyRead));

    ReplaceOptions options;
    options.keepOpen = &held;
    options.keepShare = ShareMode::DenyRead;
    options.calls.write = DiskWithRoomFor(4);
    EXPECT_FALSE(platform::ReplaceFile(target_.string(), "new content", options).ok);

    ASSERT_TRUE(held.IsOpen());
    char buffer[8] = {};
    ASSERT_EQ(0, held.Seek(0));
    ASSERT_EQ(3, held.Read(buffer, sizeof buffer));
    EXPECT_EQ("old", std::string(buffer, 3));
    SharedFile second;
    EXPECT_EQ(FileError::SharingViolation, second.Open(target_.string(), FileAccess::Read, ShareMode::DenyWrite));
    EXPECT_EQ(Names(dir_), std::vector<std::string>{"Smith.qa6"});
}

TEST_F(ReplaceFileTest, NewFileIsHeldBeforeItBecomesTheTarget)
{
    WriteBytes(target_, "old");
    SharedFile held;
    ReplaceOptions options;
    options.keepOpen = &held;
    options.keepShare = ShareMode::DenyReadWrite;
    // At the moment of the rename nobody else may open the new file.
    int refused = -1;
    options.calls.rename = [&](const char* from, const char* to) {
        SharedFile intruder;
        refused = intruder.Open(from, FileAccess::Read, ShareMode::DenyNone);
        return ::rename(from, to);
    };
    ASSERT_TRUE(platform::ReplaceFile(target_.string(), "new", options).ok);
    EXPECT_EQ(FileError::SharingViolation, refused);
}

}  // namespace
