#include "platform/core/SharedFile.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <future>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "platform/core/FileOps.h"
#include "tests/support/TestEnvironment.h"

namespace {

using platform::FileAccess;
using platform::OpenDisposition;
using platform::SharedFile;
using platform::ShareMode;
namespace FileError = platform::FileError;

class SharedFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::ofstream(path_) << "data";
    }
    std::string path_ = (TestSupport::MakeTempDir("shared") / "pr16master.dat").string();
};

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
constexpr auto DenyR = ShareMode::DenyRead;
constexpr auto DenyW = ShareMode::DenyWrite;
constexpr auto DenyRW = ShareMode::DenyReadWrite;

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
    EXPECT_EQ(reader.Open(path_, R, DenyW), FileError::None);
}

TEST_F(SharedFileTest, MovedFileKeepsItsShareMode)
{
    SharedFile original;
    ASSERT_EQ(original.Open(path_, RW, DenyRW), FileError::None);
    SharedFile moved = std::move(original);
    EXPECT_FALSE(original.IsOpen());
    SharedFile other;
    EXPECT_EQ(other.Open(path_, R, None), FileError::SharingViolation);
    moved = SharedFile();
    EXPECT_EQ(other.Open(path_, R, None), FileError::None);
}

TEST_F(SharedFileTest, ThreadsAreKeptApart)
{
    SharedFile writer;
    ASSERT_EQ(writer.Open(path_, RW, DenyR), FileError::None);
    auto attempt = [this] {
        SharedFile reader;
        return reader.Open(path_, R, DenyW);
    };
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
        _exit(file.Open(path, access, share));
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(SharedFileTest, ProcessesAreKeptApart)
{
    SharedFile reader;
    ASSERT_EQ(reader.Open(path_, R, DenyW), FileError::None);
    EXPECT_EQ(OpenInChild(path_, RW, DenyR), FileError::SharingViolation);
    EXPECT_EQ(OpenInChild(path_, R, DenyW), FileError::None);
    reader.Close();
    EXPECT_EQ(OpenInChild(path_, RW, DenyR), FileError::None);
}

TEST_F(SharedFileTest, ChildHoldingTheFileStopsTheParent)
{
    int ready[2], release[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(release), 0);
    const pid_t child = fork();
    if (child == 0) {
        SharedFile writer;
        const char result = static_cast<char>(writer.Open(path_, RW, DenyR));
        (void)!write(ready[1], &result, 1);
        char unused;
        (void)!read(release[0], &unused, 1);
        _exit(0);
    }
    char childResult = -1;
    ASSERT_EQ(read(ready[0], &childResult, 1), 1);
    EXPECT_EQ(childResult, FileError::None);
    SharedFile reader;
    EXPECT_EQ(reader.Open(path_, R, DenyW), FileError::SharingViolation);
    (void)!write(release[1], "x", 1);
    int status = 0;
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
    EXPECT_EQ(platform::ReadWholeFile(path_), "data");
    reader.Close();
    EXPECT_EQ(writer.Open(path_, RW, DenyRW, OpenDisposition::CreateAlways), FileError::None);
    EXPECT_EQ(writer.Size(), 0);
}

TEST_F(SharedFileTest, DispositionsAndOpenFailures)
{
    const std::string missing = path_ + ".new";
    SharedFile file;
    EXPECT_EQ(file.Open(missing, R, None), FileError::NotFound);
    EXPECT_FALSE(std::filesystem::exists(missing));
    EXPECT_EQ(file.Open(missing, RW, None, OpenDisposition::OpenOrCreate), FileError::None);
    EXPECT_TRUE(std::filesystem::exists(missing));
    EXPECT_EQ(file.Open(path_, RW, None, OpenDisposition::OpenOrCreate), FileError::None);
    EXPECT_EQ(file.Size(), 4) << "existing content kept";
    EXPECT_EQ(file.Open(path_ + "/x", R, None), FileError::BadPath);
    EXPECT_EQ(file.Open(std::filesystem::path(path_).parent_path().string(), R, None), FileError::AccessDenied);
    EXPECT_EQ(file.Open("", R, None), FileError::BadPath);
    EXPECT_FALSE(file.IsOpen());
}

TEST_F(SharedFileTest, ReadOnlyAttributeRefusesWriteAccess)
{
    ASSERT_TRUE(platform::SetReadOnly(path_, true));
    SharedFile file;
    EXPECT_EQ(file.Open(path_, RW, None), FileError::AccessDenied);
    EXPECT_EQ(file.Open(path_, W, None), FileError::AccessDenied);
    EXPECT_EQ(file.Open(path_, R, None), FileError::None);
}

TEST_F(SharedFileTest, ReadsWritesAndSeeks)
{
    SharedFile file;
    ASSERT_EQ(file.Open(path_, RW, DenyRW), FileError::None);
    EXPECT_EQ(file.Path(), path_);
    char buffer[16] = {};
    EXPECT_EQ(file.Read(buffer, sizeof buffer), 4);
    EXPECT_EQ(std::string(buffer, 4), "data");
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
    const int fd = ::open(path_.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0);

    SharedFile adopted;
    EXPECT_EQ(adopted.Adopt(fd, path_, R, DenyW), FileError::SharingViolation);
    EXPECT_FALSE(adopted.IsOpen());
    EXPECT_EQ(::fcntl(fd, F_GETFD), FD_CLOEXEC) << "a refused descriptor stays the caller's, open";
    writer.Close();
    SharedFile other;
    EXPECT_EQ(other.Open(path_, RW, None), FileError::None) << "the refused adoption left no deny-write lock";
    other.Close();

    ASSERT_EQ(adopted.Adopt(fd, path_, R, DenyW), FileError::None);
    EXPECT_TRUE(adopted.IsOpen());
    EXPECT_EQ(adopted.Descriptor(), fd);
    EXPECT_EQ(adopted.Path(), path_);
    EXPECT_EQ(other.Open(path_, RW, None), FileError::SharingViolation);
    adopted.Close();
    EXPECT_EQ(::fcntl(fd, F_GETFD), -1) << "the adopted descriptor is closed with the object";
    EXPECT_EQ(other.Open(path_, RW, None), FileError::None);
}

}  // namespace
