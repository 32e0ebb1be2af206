// Modes of the files and folders the platform layer creates, whatever the umask.
#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/core/FileOps.h"
#include "platform/core/PrivateProfile.h"
#include "platform/core/ReplaceFile.h"
#include "platform/core/SettingsStore.h"
#include "platform/core/SharedFile.h"
#include "tests/support/TestEnvironment.h"

namespace {

namespace fs = std::filesystem;

unsigned int ModeOf(const fs::path& path)
{
    struct stat st{};
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0xFFFFFFFFu;
}

std::string Octal(unsigned int mode)
{
    char text[16];
    std::snprintf(text, sizeof text, "0%o", mode);
    return text;
}

// Sets the umask for one case and puts the old one back.
class Umask {
public:
    explicit Umask(mode_t mask) : old_(::umask(mask)) {}
    ~Umask() { ::umask(old_); }
    Umask(const Umask&) = delete;
    Umask& operator=(const Umask&) = delete;

private:
    mode_t old_;
};

struct ModeCase {
    const char* label;
    // Creates what is tested under `dir` and names the paths to check with
    // their expected modes.
    std::function<std::vector<std::pair<fs::path, unsigned int>>(const fs::path& dir)> make;
};

std::vector<ModeCase> Cases()
{
    return {
        {"return opened with create",
         [](const fs::path& dir) {
             platform::SharedFile file;
             EXPECT_EQ(0, file.Open((dir / "Smith.qa6").string(), platform::FileAccess::ReadWrite,
                                    platform::ShareMode::DenyWrite, platform::OpenDisposition::CreateAlways));
             return std::vector<std::pair<fs::path, unsigned int>>{{dir / "Smith.qa6", 0600}};
         }},
        {"data file opened or created",
         [](const fs::path& dir) {
             platform::SharedFile file;
             EXPECT_EQ(0, file.Open((dir / "Practice.dat").string(), platform::FileAccess::ReadWrite,
                                    platform::ShareMode::DenyNone, platform::OpenDisposition::OpenOrCreate));
             return std::vector<std::pair<fs::path, unsigned int>>{{dir / "Practice.dat", 0600}};
         }},
        {"replaced file",
         [](const fs::path& dir) {
             EXPECT_TRUE(platform::ReplaceFile((dir / "Jones.qa6").string(), "x").ok);
             return std::vector<std::pair<fs::path, unsigned int>>{{dir / "Jones.qa6", 0600}};
         }},
        {"file written atomically",
         [](const fs::path& dir) {
             EXPECT_TRUE(platform::WriteFileAtomically((dir / "list.txt").string(), "x"));
             return std::vector<std::pair<fs::path, unsigned int>>{{dir / "list.txt", 0600}};
         }},
        {"backup copy",
         [](const fs::path& dir) {
             EXPECT_TRUE(platform::WriteFileAtomically((dir / "from.qa6").string(), "x", 0644));
             EXPECT_TRUE(platform::CopyFileKeepingTime((dir / "from.qa6").string(), (dir / "to.ba6").string(), false,
                                                       platform::kPrivateFileMode));
             return std::vector<std::pair<fs::path, unsigned int>>{{dir / "to.ba6", 0600}};
         }},
        {"log opened for appending",
         [](const fs::path& dir) {
             const int fd = platform::OpenPrivate((dir / "app.log").string(), O_WRONLY | O_CREAT | O_APPEND);
             EXPECT_GE(fd, 0);
             if (fd >= 0) ::close(fd);
             return std::vector<std::pair<fs::path, unsigned int>>{{dir / "app.log", 0600}};
         }},
        {"INI file and its folder",
         [](const fs::path& dir) {
             platform::SetWindowsDirectory((dir / "windows" / "inner").string() + "/");
             EXPECT_TRUE(platform::WritePrivateProfileString("S", "K", "V", "quorin.ini"));
             platform::SetWindowsDirectory("");
             return std::vector<std::pair<fs::path, unsigned int>>{{dir / "windows", 0700},
                                                                    {dir / "windows" / "inner", 0700},
                                                                    {dir / "windows" / "inner" / "quorin.ini", 0600}};
         }},
        {"settings file and its folders",
         [](const fs::path& dir) {
             platform::SettingsStore store(dir / "config" / "Quorin 2016" / "user.settings");
             EXPECT_TRUE(store.WriteInt("S", "K", 1));
             return std::vector<std::pair<fs::path, unsigned int>>{
                 {dir / "config", 0700},
                 {dir / "config" / "Quorin 2016", 0700},
                 {dir / "config" / "Quorin 2016" / "user.settings", 0600}};
         }},
        {"private folders",
         [](const fs::path& dir) {
             EXPECT_TRUE(platform::MakePrivateFolders((dir / "a" / "b").string() + "/"));
             EXPECT_TRUE(platform::MakePrivateFolder((dir / "c").string()));
             return std::vector<std::pair<fs::path, unsigned int>>{
                 {dir / "a", 0700}, {dir / "a" / "b", 0700}, {dir / "c", 0700}};
         }},
    };
}

TEST(FileModes, NewFilesArePrivateAndFoldersTooWhateverTheUmask)
{
    for (const mode_t mask : {mode_t{0}, mode_t{022}, mode_t{0277}}) {
        for (const ModeCase& c : Cases()) {
            const fs::path dir = TestSupport::MakeTempDir("modes");
            std::vector<std::pair<fs::path, unsigned int>> expected;
            {
                const Umask umask(mask);
                expected = c.make(dir);
            }
            for (const auto& [path, mode] : expected)
                EXPECT_EQ(Octal(mode), Octal(ModeOf(path)))
                    << c.label << " under umask " << Octal(mask) << ": " << path;
        }
    }
}

// A user's chosen mode stays when the program opens or rewrites the file.
TEST(FileModes, ExistingFilesAndFoldersKeepTheirMode)
{
    const Umask umask(0);
    const fs::path dir = TestSupport::MakeTempDir("modes");
    const fs::path shared = dir / "Shared.qa6";
    const fs::path folder = dir / "shared-folder";
    { std::ofstream(shared) << "x"; }
    fs::create_directory(folder);
    ::chmod(shared.c_str(), 0640);
    ::chmod(folder.c_str(), 0750);

    platform::SharedFile file;
    EXPECT_EQ(0, file.Open(shared.string(), platform::FileAccess::ReadWrite, platform::ShareMode::DenyNone,
                           platform::OpenDisposition::CreateAlways));
    file.Close();
    EXPECT_TRUE(platform::WriteFileAtomically(shared.string(), "y"));
    EXPECT_TRUE(platform::MakePrivateFolder(folder.string()));
    EXPECT_TRUE(platform::MakePrivateFolders((folder / "inner").string()));

    EXPECT_EQ(0640u, ModeOf(shared));
    EXPECT_EQ(0750u, ModeOf(folder));
    EXPECT_EQ(0700u, ModeOf(folder / "inner"));
}

}  // namespace
