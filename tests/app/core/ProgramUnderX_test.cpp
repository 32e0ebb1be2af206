// The built program under an X server of the test's own (Xvfb) whose server
// goes away while the program runs, as at a logout: the program ends without
// a crash, so its next start has no problem report to offer.

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "platform/core/CrashRecorder.h"
#include "platform/core/SettingsStore.h"
#include "tests/app/core/AppTestSupport.h"
#include "tests/support/TestEnvironment.h"

namespace fs = std::filesystem;

namespace {

bool OnPath(const char* tool)
{
    return std::system(("command -v " + std::string(tool) + " >/dev/null 2>&1").c_str()) == 0;
}

// A process started in a group of its own, its output in `output`; what is
// still running at the end is killed with its group.
class Process {
public:
    Process(const std::vector<std::string>& command, const std::vector<std::string>& environment,
            const fs::path& output = "/dev/null")
    {
        std::vector<char*> argv;
        for (const std::string& part : command) argv.push_back(const_cast<char*>(part.c_str()));
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (const std::string& part : environment) envp.push_back(const_cast<char*>(part.c_str()));
        envp.push_back(nullptr);
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&files, 1, 2);
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        posix_spawnattr_setpgroup(&attributes, 0);
        if (posix_spawnp(&pid, argv[0], &files, &attributes, argv.data(), envp.data()) != 0) pid = -1;
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&files);
    }
    ~Process()
    {
        if (pid <= 0) return;
        ::kill(-pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
    pid_t Pid() const { return pid; }
    bool Running() const { return pid > 0 && ::waitpid(pid, nullptr, WNOHANG) == 0; }
    // Waits for the end; the status from waitpid.
    int Wait()
    {
        int status = 0;
        if (pid <= 0 || ::waitpid(pid, &status, 0) != pid) return -1;
        pid = -1;
        return status;
    }

private:
    pid_t pid = -1;
};

std::string Read(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(ProgramUnderX, TheServerGoingAwayEndsTheProgramWithoutACrashReport)
{
    if (!fs::exists(fs::path(QUORIN_MODULE_DIR) / "1040_FEDRULE.so")) GTEST_SKIP() << "the stand-in modules are not built";
    for (const char* tool : {"Xvfb", "xdotool", "timeout"})
        if (!OnPath(tool)) GTEST_SKIP() << tool << " is not installed (scripts/install-deps installs it)";

    const fs::path home = TestSupport::MakeTempDir("display-loss");
    const fs::path program = home / "program";
    fs::create_directories(program / "menus");
    fs::copy_file(QUORIN_PROGRAM, program / "quorin");
    fs::copy_file(fs::path(QUORIN_MENU_DIR) / "MainMenus.json", program / "menus" / "MainMenus.json");
    AppTest::StageType(QUORIN_MODULE_DIR, program, "1040");
    // The practice's storage was chosen before: no storage choice page.
    platform::SettingsStore(home / "config" / "Quorin" / "Quorin 2016" / "user.settings")
        .WriteInt("SETTINGS", "PREPINITIALIZED", 1);

    // An X server on a display number of its own choosing, which it names
    // on the pipe once it listens.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    Process server({"Xvfb", "-displayfd", std::to_string(ready[1]), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"},
                   {"PATH=/usr/bin:/bin"});
    ::close(ready[1]);
    std::string display;
    char c = 0;
    while (::read(ready[0], &c, 1) == 1 && c != '\n') display += c;
    ::close(ready[0]);
    ASSERT_FALSE(display.empty()) << "Xvfb did not start";

    std::vector<std::string> environment = {
        "PATH=/usr/bin:/bin",
        "HOME=" + home.string(),
        "XDG_CONFIG_HOME=" + (home / "config").string(),
        "XDG_DATA_HOME=" + (home / "data").string(),
        "DISPLAY=:" + display,
        "QT_QPA_PLATFORM=xcb",
        "QTWEBENGINE_DISABLE_SANDBOX=1",
    };
    // Under the sanitizers a finding aborts the program too.
    for (const char* name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"})
        if (const char* value = std::getenv(name)) environment.push_back(std::string(name) + "=" + value);
    const fs::path output = home / "output.txt";
    // The bounds only guard against a hang: each wait ends on its event.
    Process quorin({"timeout", "-s", "KILL", "120", (program / "quorin").string()}, environment, output);
    ASSERT_GT(quorin.Pid(), 0);
    // Its main window is on the screen.
    const std::string shown = "DISPLAY=:" + display +
                              " timeout 120 xdotool search --sync --onlyvisible --name 'Quorin 2016' >/dev/null 2>&1";
    ASSERT_EQ(std::system(shown.c_str()), 0) << Read(output);
    ASSERT_TRUE(quorin.Running()) << Read(output);

    ::kill(server.Pid(), SIGTERM);
    ASSERT_NE(server.Wait(), -1);
    const int status = quorin.Wait();
    ASSERT_TRUE(WIFEXITED(status)) << "ended by a signal: " << Read(output);
    EXPECT_NE(WEXITSTATUS(status), 124) << "still running after the server went: " << Read(output);
    EXPECT_NE(WEXITSTATUS(status), 128 + SIGKILL) << "still running after the server went: " << Read(output);
    // The next start offers what is in the report folder.
    EXPECT_TRUE(platform::FindCrashReports((home / "data" / "Quorin 2016" / "Crash Reports").string()).empty())
        << Read(output);
}

}  // namespace
