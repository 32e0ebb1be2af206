#include "foundation/misc/MiscDesktop.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/FileOps.h"
#include "tests/support/TestEnvironment.h"

namespace {

namespace fs = std::filesystem;

TEST(MiscDesktopGetPathDirectory, KeepsDriveAndFolder)
{
    struct Case {
        const char* path;
        const char* expected;
    };
    const Case cases[] = {
        {"C:\\Returns\\Smith.qa6", "C:\\Returns\\"},
        {"/home/ann/Returns/Smith.qa6", "/home/ann/Returns/"},
        {"Smith.qa6", ""},
        {"C:Smith.qa6", "C:"},
        {"/srv/mixed\\folder\\Smith.qa6", "/srv/mixed\\folder\\"},
        {"/home/ann/", "/home/ann/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::string out = "untouched";
        EXPECT_EQ(c.expected, MiscDesktop::GetPathDirectory(c.path, out));
        EXPECT_EQ(c.expected, out);
    }
}

TEST(MiscDesktopGetPathDirectory, EmptyPathLeavesTheOutputAlone)
{
    std::string out = "untouched";
    MiscDesktop::GetPathDirectory("", out);
    EXPECT_EQ("untouched", out);
}

TEST(MiscDesktopIsImageFile, LooksOnlyAtTheLastExtension)
{
    struct Case {
        const char* name;
        bool expected;
    };
    const Case cases[] = {
        {"scan.JPEG", true},     {"scan.jpg", true},          {"a.jpe", true},
        {"a.JFIF", true},        {"logo.gif", true},          {"logo.Png", true},
        {"old.bmp", true},       {"scan.jpg.pdf", false},     {"C:\\photos.jpg\\readme", false},
        {"/srv/photos.jpg/readme", false}, {"jpg", false},    {"", false},
        {".png", true},          {"scan.tif", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.expected, MiscDesktop::IsImageFile(c.name));
    }
}

class MiscDesktopFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = TestSupport::MakeTempDir("files");
        std::ofstream(dir / "Smith.qa6") << "return";
        fs::create_directory(dir / "Backups");
    }
    std::string At(const std::string& name) const { return (dir / name).string(); }

    fs::path dir;
};

TEST_F(MiscDesktopFiles, FileExistsAsADirectorySearchWould)
{
    struct Case {
        const char* name;
        std::string path;
        bool expected;
    };
    const Case cases[] = {
        {"a file", At("Smith.qa6"), true},
        {"a folder", At("Backups"), true},
        {"a folder with its separator", At("Backups") + "/", false},
        {"a missing file", At("Jones.qa6"), false},
        {"a wildcard that matches", At("*.qa6"), true},
        {"a wildcard ignoring case", At("smith.Q?6"), true},
        {"a wildcard that matches nothing", At("*.qs6"), false},
        {"a wildcard in a missing folder", At("missing/*.qa6"), false},
        {"an empty path", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.expected, MiscDesktop::FileExists(c.path));
    }
}

TEST_F(MiscDesktopFiles, ClearReadOnlyOnAMissingFileCreatesNothing)
{
    EXPECT_TRUE(MiscDesktop::ClearReadOnly(At("Jones.qa6")));
    EXPECT_FALSE(fs::exists(dir / "Jones.qa6"));
}

TEST_F(MiscDesktopFiles, ClearReadOnlyMakesAFileWritableAndKeepsItsTime)
{
    const std::string path = At("Smith.qa6");
    ASSERT_TRUE(platform::SetModificationTime(path, 1482000000));
    ASSERT_EQ(0, ::chmod(path.c_str(), 0444));

    EXPECT_TRUE(MiscDesktop::ClearReadOnly(path));
    EXPECT_EQ(std::optional<bool>(false), platform::IsReadOnly(path));
    EXPECT_EQ(std::optional<std::int64_t>(1482000000), platform::GetModificationTime(path));
    // Already writable: nothing to do.
    EXPECT_TRUE(MiscDesktop::ClearReadOnly(path));
}

}  // namespace
