#include "platform/core/Folders.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/TestEnvironment.h"

namespace {

namespace fs = std::filesystem;

// Sets an environment variable for one scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : name_(name)
    {
        if (const char* old = std::getenv(name)) old_ = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv()
    {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(FoldersTest, ProgramDirectoryIsTheExecutablesFolder)
{
    const std::string folder = platform::ProgramDirectory();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '/');
    EXPECT_EQ(fs::path(folder), fs::read_symlink("/proc/self/exe").parent_path() / "");

    platform::SetProgramDirectory("/opt/quorin");
    EXPECT_EQ(platform::ProgramDirectory(), "/opt/quorin/");
    platform::SetProgramDirectory("/opt/other/");
    EXPECT_EQ(platform::ProgramDirectory(), "/opt/other/");
    platform::SetProgramDirectory("");
    EXPECT_EQ(platform::ProgramDirectory(), folder);
}

TEST(FoldersTest, ConfigAndHomeFollowTheEnvironment)
{
    EXPECT_EQ(platform::ConfigHome(), std::getenv("XDG_CONFIG_HOME"));
    EXPECT_EQ(platform::HomeDirectory(), std::getenv("HOME"));
    {
        ScopedEnv relative("XDG_CONFIG_HOME", "relative/config");
        EXPECT_EQ(platform::ConfigHome(), std::string(std::getenv("HOME")) + "/.config");
    }
    {
        ScopedEnv trailing("XDG_CONFIG_HOME", "/x/config/");
        EXPECT_EQ(platform::ConfigHome(), "/x/config");
    }
}

class DocumentsTest : public ::testing::Test {
protected:
    fs::path home_ = TestSupport::MakeTempDir("home");
    fs::path config_ = TestSupport::MakeTempDir("config");
    ScopedEnv homeEnv_{"HOME", home_.string()};
    ScopedEnv configEnv_{"XDG_CONFIG_HOME", config_.string()};

    void UserDirs(const std::string& text) { std::ofstream(config_ / "user-dirs.dirs") << text; }
};

TEST_F(DocumentsTest, DefaultIsDocumentsInTheHomeFolder)
{
    EXPECT_EQ(platform::DocumentsDirectory(false), (home_ / "Documents").string());
    EXPECT_FALSE(fs::exists(home_ / "Documents")) << "not created unless asked";
    EXPECT_EQ(platform::DocumentsDirectory(true), (home_ / "Documents").string());
    EXPECT_TRUE(fs::is_directory(home_ / "Documents"));
}

TEST_F(DocumentsTest, UserDirsFileNamesTheFolder)
{
    const struct {
        const char* label;
        std::string file;
        std::string expected;
    } cases[] = {
        {"relative to home", "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                             "XDG_DOCUMENTS_DIR=\"$HOME/Mes documents\"\n",
         (home_ / "Mes documents").string()},
        {"absolute", "XDG_DOCUMENTS_DIR=\"/srv/docs/\"\n", "/srv/docs"},
        {"disabled means the default", "XDG_DOCUMENTS_DIR=\"$HOME/\"\n", (home_ / "Documents").string()},
        {"unquoted is not understood", "XDG_DOCUMENTS_DIR=$HOME/Docs\n", (home_ / "Documents").string()},
    };
    for (const auto& c : cases) {
        UserDirs(c.file);
        EXPECT_EQ(platform::DocumentsDirectory(false), c.expected) << c.label;
    }
    UserDirs("XDG_DOCUMENTS_DIR=\"$HOME/deep/er/Docs\"\n");
    EXPECT_EQ(platform::DocumentsDirectory(true), (home_ / "deep/er/Docs").string());
    EXPECT_TRUE(fs::is_directory(home_ / "deep/er/Docs"));
}

TEST_F(DocumentsTest, FolderThatCannotBeMadeGivesEmpty)
{
    std::ofstream(home_ / "Documents") << "a file in the way";
    EXPECT_EQ(platform::DocumentsDirectory(true), "");
}

class TempBaseTest : public ::testing::Test {
protected:
    fs::path tmp_ = TestSupport::MakeTempDir("tmp");
    ScopedEnv tmpEnv_{"TMPDIR", tmp_.string()};
    fs::path expected_ = tmp_ / ("quorin-" + std::to_string(geteuid()));
};

TEST_F(TempBaseTest, IsAPrivateFolderOfTheUser)
{
    const std::string base = platform::TempDirectoryBase();
    EXPECT_EQ(base, expected_.string() + "/");
    struct stat st{};
    ASSERT_EQ(lstat(expected_.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(st.st_uid, geteuid());
    EXPECT_EQ(platform::TempDirectoryBase(), base) << "the same folder every time";
}

TEST_F(TempBaseTest, OpenFolderIsClosedToOthers)
{
    fs::create_directory(expected_);
    chmod(expected_.c_str(), 0777);
    EXPECT_EQ(platform::TempDirectoryBase(), expected_.string() + "/");
    EXPECT_EQ(fs::status(expected_).permissions() & fs::perms::all, fs::perms::owner_all);
}

TEST_F(TempBaseTest, LinkPlantedAtTheNameIsNotFollowed)
{
    const fs::path elsewhere = TestSupport::MakeTempDir("planted");
    fs::create_directory_symlink(elsewhere, expected_);
    const std::string base = platform::TempDirectoryBase();
    ASSERT_FALSE(base.empty());
    EXPECT_NE(base, expected_.string() + "/");
    EXPECT_EQ(base.rfind(expected_.string() + "-", 0), 0u) << base;
    struct stat st{};
    ASSERT_EQ(lstat(base.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST(NamesTest, ComputerAndUserNames)
{
    char host[HOST_NAME_MAX + 1] = {};
    ASSERT_EQ(gethostname(host, sizeof host - 1), 0);
    EXPECT_EQ(platform::ComputerName(), host);
    EXPECT_FALSE(platform::UserName().empty());
}

}  // namespace
