/*
 * Exercises the naming and cleanup of the temporaries that a file replacement leaves in the
 * target's folder when its process dies. The tests get leftovers in two ways: by ending a forked
 * child inside ReplaceFile, and by building names by hand from this process's own tag and the id
 * of an ended child. ParseTemporaryName turns such a name into an owner, TemporaryOwnerIsGone
 * judges that owner, and RemoveStaleTemporaries does both jobs for a whole folder. Each test works
 * in the fixture's own folder.
 */
#include "platform/core/Temporaries.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "platform/core/FileOps.h"
#include "platform/core/ReplaceFile.h"
#include "tests/support/TestEnvironment.h"

namespace {

namespace fs = std::filesystem;

// The stream closes when the function returns, so the bytes are in the file before a test looks at
// it.
void WriteBytes(const fs::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Sorted because directory_iterator gives entries in no set order. Hidden names, which the
// temporaries have, are listed too.
std::vector<std::string> Names(const fs::path& dir)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The id of a process that has ended: a child that exits at once.
pid_t DeadPid()
{
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    // The wait is what makes the id dead: until it is reaped, an ended child stays a zombie and
    // its id still counts as in use.
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

// The boot and start fields of this process's own tag ("<boot>-<start>").
struct OwnTag {
    std::string boot;
    std::string start;
};

// Cuts the head off and splits the rest at its first dash. For process 4321 the tag
// "quorin-4321-9f3c01ab-77" leaves "9f3c01ab-77", which gives boot "9f3c01ab" and start "77".
OwnTag ReadOwnTag()
{
    const std::string tag = platform::TemporaryOwnerTag();
    const std::string head = "quorin-" + std::to_string(::getpid()) + "-";
    EXPECT_EQ(0u, tag.find(head)) << tag;
    const std::string rest = tag.substr(head.size());
    const std::size_t dash = rest.find('-');
    return {rest.substr(0, dash), rest.substr(dash + 1)};
}

class TemporariesTest : public ::testing::Test {
protected:
    // gtest builds a new fixture object for each test, so MakeTempDir runs again and no test sees
    // another's files.
    fs::path dir_ = TestSupport::MakeTempDir("temporaries");
};

// A save killed while writing leaves its temporary behind: the name must say
// which process made it, and once that process is gone the cleanup removes it.
TEST_F(TemporariesTest, KilledSaveLeavesATemporaryTheCleanupRemoves)
{
    const fs::path target = dir_ / "Smith.qa6";
    WriteBytes(target, "old return");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // _exit inside the callback ends the child without unwinding, so no destructor or later
        // step of ReplaceFile can remove the temporary. The _exit(1) behind the call keeps the
        // child from running on into the parent's checks.
        platform::ReplaceFile(target.string(), [](platform::ReplaceSink& sink) {
            sink.Write("half a return");
            ::_exit(0);  // killed in the middle of the save
            return true;
        });
        ::_exit(1);
    }
    int status = 0;
    // Reaps the child before its id is tested below; as a zombie it could still pass for a running
    // owner.
    ASSERT_EQ(child, ::waitpid(child, &status, 0));

    std::vector<std::string> names = Names(dir_);
    ASSERT_EQ(2u, names.size()) << "the killed save leaves its temporary";
    const std::string leftover = names[0] == "Smith.qa6" ? names[1] : names[0];
    const auto owner = platform::ParseTemporaryName(leftover);
    ASSERT_TRUE(owner.has_value()) << leftover << " is not recognisable as the program's";
    EXPECT_EQ(child, owner->pid) << leftover;
    EXPECT_TRUE(platform::TemporaryOwnerIsGone(*owner)) << leftover;

    const platform::StaleRemoval removal = platform::RemoveStaleTemporaries(dir_.string());
    // The removal reports full paths, while Names gives bare file names.
    EXPECT_EQ(std::vector<std::string>{(dir_ / leftover).string()}, removal.removed);
    EXPECT_TRUE(removal.failed.empty());
    EXPECT_EQ(std::vector<std::string>{"Smith.qa6"}, Names(dir_));
    EXPECT_EQ("old return", platform::ReadWholeFile(target.string()).value_or(""));
}

TEST_F(TemporariesTest, ReplaceFileNamesItsTemporaryAfterThisProcess)
{
    std::string tried;
    platform::ReplaceOptions options;
    // Stands in for the open call to note the path, then does the real open so that the save still
    // succeeds. The temporary has lost this name by the time ReplaceFile returns, so it has to be
    // caught here.
    options.calls.open = [&](const char* path, int how, mode_t mode) {
        tried = path;
        return ::open(path, how, mode);
    };
    ASSERT_TRUE(platform::ReplaceFile((dir_ / "Smith.qa6").string(), "x", options).ok);
    const auto owner = platform::ParseTemporaryName(fs::path(tried).filename().string());
    ASSERT_TRUE(owner.has_value()) << tried;
    EXPECT_EQ(::getpid(), owner->pid);
    EXPECT_FALSE(owner->legacy);
    EXPECT_FALSE(platform::TemporaryOwnerIsGone(*owner)) << "this process is running";
}

// Only the program's own temporaries of ended processes go; a temporary of a
// running process, files that merely look like temporaries and everything
// else stay.
TEST_F(TemporariesTest, CleanupRemovesOnlyTemporariesOfEndedProcesses)
{
    const OwnTag own = ReadOwnTag();
    const std::string self = std::to_string(::getpid());
    const std::string dead = std::to_string(DeadPid());
    const std::string boot = own.boot;

    struct Case {
        const char* label;
        std::string name;
        bool removed;
    };
    // The kept names mostly differ from a removable one in a single part, so each shows that this
    // part is checked. In the reused id case the process id is alive, but start 1 is not this
    // process's start, so the owner must be an earlier process. The older ".save" names carry no
    // start, which leaves the id alone to decide.
    std::vector<Case> cases = {
        {"temporary of an ended process", ".Smith.qa6.quorin-" + dead + "-" + boot + "-" + own.start + ".Ab3dE6gH9k.tmp",
         true},
        {"id reused by a later process", ".Jones.qa6.quorin-" + self + "-" + boot + "-1.Zx81Qw3Er5.tmp", true},
        {"older save of an ended process", ".Brown.ba6.save" + dead + "_0", true},
        {"temporary of this running process", ".Smith.qa6.quorin-" + self + "-" + boot + "-" + own.start +
                                                  ".Kk12Ll34Mm.tmp",
         false},
        {"older save of this running process", ".Brown.ba6.save" + self + "_7", false},
        {"the return itself", "Smith.qa6", false},
        {"not hidden", "Smith.qa6.quorin-" + dead + "-" + boot + "-1.Ab3dE6gH9k.tmp", false},
        {"another ending", ".Smith.qa6.quorin-" + dead + "-" + boot + "-1.Ab3dE6gH9k.tmp.bak", false},
        {"no name before the tag", ".quorin-" + dead + "-" + boot + "-1.Ab3dE6gH9k.tmp", false},
        {"boot is not hex", ".Smith.qa6.quorin-" + dead + "-zzzzzzzz-1.Ab3dE6gH9k.tmp", false},
        {"process id is not a number", ".Smith.qa6.quorin-12a-" + boot + "-1.Ab3dE6gH9k.tmp", false},
        {"no random part", ".Smith.qa6.quorin-" + dead + "-" + boot + "-1.tmp", false},
        {"another program's tag", ".Smith.qa6.other-" + dead + "-" + boot + "-1.Ab3dE6gH9k.tmp", false},
        {"name without a process", ".Smith.qa6.Ab3dE6gH9k.tmp", false},
        {"older save without a counter", ".Brown.ba6.save" + dead, false},
        {"user's own save copy", ".notes.save" + dead + "_x", false},
        {"user's temporary file", "report.tmp-AbC123", false},
        {"unrelated file", "notes.txt", false},
    };
    // Each file holds its own label, which is how notes.txt can be checked for "unrelated file"
    // after the cleanup.
    for (const Case& c : cases) WriteBytes(dir_ / c.name, c.label);
    // Named as a stale temporary, but not a regular file.
    const std::string folderName = ".Folder.qa6.quorin-" + dead + "-" + boot + "-1.Ab3dE6gH9k.tmp";
    fs::create_directory(dir_ / folderName);
    // The link points at a file that must survive, so following it instead of looking at the link
    // itself would show up below.
    const std::string linkName = ".Link.qa6.quorin-" + dead + "-" + boot + "-1.Ab3dE6gH9k.tmp";
    fs::create_symlink(dir_ / "notes.txt", dir_ / linkName);

    const platform::StaleRemoval removal = platform::RemoveStaleTemporaries(dir_.string());
    EXPECT_TRUE(removal.failed.empty());
    for (const Case& c : cases)
        EXPECT_EQ(!c.removed, fs::exists(fs::symlink_status(dir_ / c.name))) << c.label << ": " << c.name;
    EXPECT_TRUE(fs::is_directory(dir_ / folderName));
    EXPECT_TRUE(fs::is_symlink(dir_ / linkName));
    EXPECT_EQ("unrelated file", platform::ReadWholeFile((dir_ / "notes.txt").string()).value_or(""));
    // Equals the number of cases marked as removed; the folder and the link must not be reported
    // either.
    EXPECT_EQ(3u, removal.removed.size());
}

TEST_F(TemporariesTest, TemporaryOfAnotherBootIsGone)
{
    const OwnTag own = ReadOwnTag();
    if (own.boot == "0") GTEST_SKIP() << "no boot id on this system";
    // Picks a boot that is sure to differ from the current one. The id and start stay those of
    // this running process, so the boot field alone must decide that the owner is gone.
    const std::string other = own.boot == "00000000" ? "11111111" : "00000000";
    const auto owner = platform::ParseTemporaryName(".Smith.qa6.quorin-" + std::to_string(::getpid()) + "-" + other +
                                                    "-" + own.start + ".Ab3dE6gH9k.tmp");
    ASSERT_TRUE(owner.has_value());
    EXPECT_TRUE(platform::TemporaryOwnerIsGone(*owner)) << "every process of an earlier boot has ended";
}

TEST_F(TemporariesTest, MissingFolderRemovesNothing)
{
    // A folder that does not exist counts as one with nothing to clean, not as a failure.
    const platform::StaleRemoval removal = platform::RemoveStaleTemporaries((dir_ / "missing").string());
    EXPECT_TRUE(removal.removed.empty());
    EXPECT_TRUE(removal.failed.empty());
}

}  // namespace
