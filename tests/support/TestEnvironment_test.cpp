// The test main's isolation: every test starts in a home of its own, and the
// folders of test programs killed before their end go at the next start.
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Each case finds its home, settings, data, cache and temporary folders
// empty and leaves a mark in them: the second case to run (in any order)
// fails when it sees the first one's.
class EveryCaseHasItsOwnHome : public testing::TestWithParam<int> {};

TEST_P(EveryCaseHasItsOwnHome, AndFindsItEmpty)
{
    for (const char* variable : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "TMPDIR"}) {
        const char* value = std::getenv(variable);
        ASSERT_NE(value, nullptr) << variable;
        const fs::path folder = value;
        EXPECT_EQ(folder.parent_path().parent_path(), TestSupport::ProcessTempRoot()) << variable;
        ASSERT_TRUE(fs::is_directory(folder)) << variable;
        EXPECT_TRUE(fs::is_empty(folder)) << variable << " holds what an earlier case left";
        std::ofstream(folder / "left-behind") << GetParam();
    }
    EXPECT_EQ(fs::temp_directory_path(), fs::path(std::getenv("TMPDIR")));
}

INSTANTIATE_TEST_SUITE_P(TwoCases, EveryCaseHasItsOwnHome, testing::Values(1, 2));

TEST(TestProgramFolders, TheProcessFolderIsNamedForItsProcess)
{
    const std::string name = TestSupport::ProcessTempRoot().filename().string();
    EXPECT_EQ(name.rfind("quorin-test-" + std::to_string(::getpid()) + "-", 0), 0u) << name;
}

// The folder of a test program that was killed goes; a running program's,
// this one's, links and other names stay.
TEST(TestProgramFolders, OnlyTheFoldersOfEndedProgramsAreRemoved)
{
    const fs::path base = TestSupport::MakeTempDir("roots");
    const fs::path outside = TestSupport::MakeTempDir("outside");
    std::ofstream(outside / "kept") << "kept";
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) ::_exit(0);
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    const std::string ended = std::to_string(child);
    struct Case {
        std::string name;
        bool goes;
    };
    const Case cases[] = {
        {"quorin-test-" + ended + "-Ab12Cd", true},
        {"quorin-test-" + std::to_string(::getpid()) + "-Ab12Cd", false},
        {"quorin-test-" + std::to_string(::getppid()) + "-Ab12Cd", false},
        {"quorin-test-Ab12Cd", false},
        {"quorin-test--Ab12Cd", false},
        {"quorin-test-" + ended + "x-Ab12Cd", false},
        {"quorin-" + ended + "-Ab12Cd", false},
    };
    for (const Case& c : cases) {
        fs::create_directories(base / c.name / "home");
        std::ofstream(base / c.name / "home" / "settings") << "x";
    }
    const fs::path link = base / ("quorin-test-" + ended + "-linked");
    fs::create_directory_symlink(outside, link);
    std::ofstream(base / ("quorin-test-" + ended + "-file")) << "not a folder";

    EXPECT_EQ(TestSupport::RemoveStaleTestRoots(base), 1);
    for (const Case& c : cases) EXPECT_EQ(fs::exists(base / c.name), !c.goes) << c.name;
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_TRUE(fs::exists(outside / "kept"));
    EXPECT_TRUE(fs::exists(base / ("quorin-test-" + ended + "-file")));
    EXPECT_EQ(TestSupport::RemoveStaleTestRoots(base / "missing"), 0);
}

// A folder a case makes goes when the case ends, so a program run whole
// does not keep every case's copy of the program folder; one a suite makes
// before its cases lasts for all of them. Each case checks what the cases
// before it (in any order) left.
class CaseFoldersGoAtTheCasesEnd : public testing::TestWithParam<int> {
protected:
    static void SetUpTestSuite() { suiteFolder = TestSupport::MakeTempDir("suite"); }
    static inline fs::path suiteFolder;
    static inline std::vector<fs::path> earlierCases;
};

TEST_P(CaseFoldersGoAtTheCasesEnd, ButTheSuitesStay)
{
    for (const fs::path& earlier : earlierCases) EXPECT_FALSE(fs::exists(earlier)) << earlier;
    EXPECT_TRUE(fs::is_directory(suiteFolder));
    const fs::path mine = TestSupport::MakeTempDir("program");
    fs::create_directories(mine / "modules");
    std::ofstream(mine / "modules" / "copied") << GetParam();
    earlierCases.push_back(mine);
    // The case's own home stays: a program-wide profile may live in it.
    EXPECT_TRUE(fs::is_directory(std::getenv("HOME")));
}

INSTANTIATE_TEST_SUITE_P(ThreeCases, CaseFoldersGoAtTheCasesEnd, testing::Values(1, 2, 3));

}  // namespace
