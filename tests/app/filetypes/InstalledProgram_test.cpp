// The program as `cmake --install` lays it out in a prefix of its own: it
// answers --version, starts, finds its engine library, modules and menus
// beside itself, and carries its desktop entry, MIME types and icon. Under an
// X server, a return opened from the desktop (xdg-open) opens in it.

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <string>
#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "app/filetypes/ReturnFileTypes.h"
#include "store/desktopdata/DesktopDataManager.h"
#include "tests/support/TestEnvironment.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

// Binary mode keeps the bytes as stored. A file that cannot be opened reads as an empty string, so
// a missing file shows up in the caller as a failed search.
std::string Read(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs a shell command line; its exit status and what it printed.
int Shell(const std::string& command, std::string* output = nullptr)
{
    std::string text;
    // The redirection is added at the very end, so in a line joined with && it covers the last
    // command, whose errors then land in the same text as its output.
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) return -1;
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) text += buffer;
    // pclose waits for the shell and hands back its wait status. It comes after the read loop, so
    // the command has been able to write its output to the end.
    const int status = ::pclose(pipe);
    if (output) *output = text;
    // A command ended by a signal has no exit status and gives -1, the same as a shell that could
    // not be started, so a comparison with 0 fails for both.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Makes one shell word of the text. Inside single quotes the shell leaves everything as it is but
// the quote itself, which is written by closing, escaping and reopening: it's becomes 'it'\''s'.
std::string Quoted(const std::string& text)
{
    std::string quoted = "'";
    for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// A program started in a process group of its own, ended with its group.
class Started {
public:
    // The pointer arrays refer to the strings of the two parameters, which is enough because the
    // child has its own copy by the time posix_spawnp returns. The environment given replaces the
    // inherited one entirely.
    Started(const std::vector<std::string>& command, const std::vector<std::string>& environment)
    {
        std::vector<char*> argv;
        for (const std::string& part : command) argv.push_back(const_cast<char*>(part.c_str()));
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (const std::string& part : environment) envp.push_back(const_cast<char*>(part.c_str()));
        envp.push_back(nullptr);
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        // Group 0 makes the child's own pid the number of its new group, which is what lets the
        // destructor signal the group as -pid.
        posix_spawnattr_setpgroup(&attributes, 0);
        if (posix_spawnp(&pid, argv[0], nullptr, &attributes, argv.data(), envp.data()) != 0) pid = -1;
        posix_spawnattr_destroy(&attributes);
    }
    ~Started()
    {
        // After a failed start pid is -1, and kill(-pid) would then address process 1 instead of a
        // group.
        if (pid <= 0) return;
        // The process's own descriptor says when it ends; five seconds only
        // bound the wait before it is killed.
        const int ends = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
        ::kill(-pid, SIGTERM);
        // Where the descriptor cannot be had, the wait is left out and SIGKILL follows SIGTERM at
        // once.
        if (ends >= 0) {
            // The descriptor becomes readable when the process ends, even though it is not yet
            // reaped. The pid stays taken until the waitpid below, so the SIGKILL still reaches
            // this group and whatever is left in it.
            pollfd ended{ends, POLLIN, 0};
            ::poll(&ended, 1, 5000);
            ::close(ends);
        }
        ::kill(-pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
    pid_t Pid() const { return pid; }

private:
    pid_t pid = -1;
};

// Installs once for the whole suite, and the tests share that one prefix. The result is kept in
// statics, because the suite's set-up runs before a fixture object exists, and SetUp turns a
// failed install into a failure of the test about to run.
class InstalledProgram : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        prefix = new fs::path(TestSupport::MakeTempDir("installed") / "usr");
        std::string output;
        installStatus = Shell(Quoted(QUORIN_CMAKE) + " --install " + Quoted(QUORIN_BUILD_DIR) + " --prefix " +
                                  Quoted(prefix->string()),
                              &output);
        installOutput = new std::string(output);
    }
    static void TearDownTestSuite()
    {
        delete prefix;
        delete installOutput;
    }
    // A failed ASSERT here keeps the test's body from running, so no test looks into a half-filled
    // prefix; the install's own output is the message.
    void SetUp() override { ASSERT_EQ(installStatus, 0) << *installOutput; }

    static fs::path* prefix;
    static int installStatus;
    static std::string* installOutput;
};

fs::path* InstalledProgram::prefix = nullptr;
// Starts as a failure, so the tests cannot pass unless the install has run and answered 0.
int InstalledProgram::installStatus = -1;
std::string* InstalledProgram::installOutput = nullptr;

TEST_F(InstalledProgram, EverythingLiesWhereTheProgramLooksAndTheDesktopFindsIt)
{
    const fs::path folder = *prefix / "lib/quorin";
    for (const char* file : {"quorin", "quorin-updater", "libquorin_webengine.so", "1040_FEDRULE.so",
                             "1040_FEDPAGES.so", "1040_FEDERAL.DAT", "1040PrepModuleInfo16.ini", "1120S_CARULE.so",
                             "menus/MainMenus.json", "help/ProgramTopics.dat"})
        EXPECT_TRUE(fs::exists(folder / file)) << file;
    EXPECT_FALSE(fs::exists(folder / "Client Data")) << "no returns of the build's test runs";
    // read_symlink gives the link's own text, not the file it leads to. The link has to be
    // relative: from bin, ../lib/quorin/quorin stays inside the same prefix wherever that lies.
    EXPECT_EQ(fs::read_symlink(*prefix / "bin/quorin"), fs::path("../lib/quorin/quorin"));

    const std::string entry = Read(*prefix / "share/applications/quorin16.desktop");
    // The entry names the program by its full path in this prefix, in double quotes, and %f hands
    // it a single file.
    EXPECT_NE(entry.find("Exec=\"" + (*prefix / "bin/quorin").string() + "\" %f\n"), std::string::npos) << entry;
    for (const auto& type : FileTypes::ReturnFileTypes()) {
        // With the semicolon that closes an item of the list, the whole type has to match and not
        // just its beginning.
        EXPECT_NE(entry.find(FileTypes::MimeTypeOf(type) + ";"), std::string::npos) << type.typeId;
        EXPECT_NE(Read(*prefix / "share/mime/packages/quorin16.xml").find(FileTypes::MimeTypeOf(type)),
                  std::string::npos);
    }
    EXPECT_TRUE(fs::exists(*prefix / "share/icons/hicolor/scalable/apps/quorin16.svg"));
    if (!FileTypes::FindOnPath("desktop-file-validate").empty()) {
        std::string output;
        EXPECT_EQ(Shell("desktop-file-validate " + Quoted((*prefix / "share/applications/quorin16.desktop").string()),
                        &output),
                  0)
            << output;
    }
}

TEST_F(InstalledProgram, AnswersItsVersionAndStartsFromThePrefix)
{
    std::string output;
    ASSERT_EQ(Shell(Quoted((*prefix / "bin/quorin").string()) + " --version", &output), 0) << output;
    // Shell mixes errors into the output, so a stray warning beside the version line fails this
    // comparison too.
    EXPECT_EQ(output, "Quorin 2016 " QUORIN_VERSION "\n");

    const fs::path home = TestSupport::MakeTempDir("installed-home");
    // The practice's storage was chosen before: no storage choice page.
    fs::create_directories(home / ".config" / "Quorin" / "Quorin 2016");
    // The stream is a temporary, closed at the end of this statement, so the settings are on disk
    // before the program starts.
    std::ofstream(home / ".config" / "Quorin" / "Quorin 2016" / "user.settings")
        << "; Quorin settings 1\n[SETTINGS]\nPREPINITIALIZED=i:1\n";
    // env -i drops the caller's variables, so the program finds its parts without help from the
    // build's environment. timeout ends a hanging start after 120 seconds with a status other than
    // 0, which the check below reports.
    const std::string started = "cd " + Quoted(home.string()) + " && env -i PATH=/usr/bin:/bin HOME=" +
                                Quoted(home.string()) + " QT_QPA_PLATFORM=offscreen timeout 120 " +
                                Quoted((*prefix / "bin/quorin").string()) + " --benchmark-first-paint";
    ASSERT_EQ(Shell(started, &output), 0) << output;
    EXPECT_NE(output.find("first-paint-ns="), std::string::npos) << output;
}

TEST_F(InstalledProgram, AReturnOpenedFromTheDesktopOpensInTheProgram)
{
    for (const char* tool : {"xdg-open", "Xvfb", "xdotool", "update-mime-database"})
        if (FileTypes::FindOnPath(tool).empty())
            GTEST_SKIP() << tool << " is not installed (scripts/install-deps installs it)";
    if (FileTypes::FindOnPath("mimetype").empty())
        GTEST_SKIP() << "xdg-open finds a file's type with mimetype (libfile-mimeinfo-perl), not installed";

    const fs::path home = TestSupport::MakeTempDir("desktop-home");
    // The same two folders go to xdg-open later as XDG_DATA_HOME and XDG_CONFIG_HOME, so it looks
    // where the registration has written.
    const FileTypes::Folders folders{(home / "data").string(), (home / "config").string()};
    // The practice's storage was chosen before: no storage choice page.
    fs::create_directories(home / "config" / "Quorin" / "Quorin 2016");
    std::ofstream(home / "config" / "Quorin" / "Quorin 2016" / "user.settings")
        << "; Quorin settings 1\n[SETTINGS]\nPREPINITIALIZED=i:1\n";
    const FileTypes::Outcome outcome = FileTypes::RegisterReturnFileTypes(
        folders, (*prefix / "lib/quorin/quorin").string(), {1}, [](const std::vector<std::string>& command) {
            // The desktop tools really run here: the parts are quoted and joined into one shell
            // line, and exit status 0 counts as success.
            std::string line;
            for (const std::string& part : command) line += Quoted(part) + " ";
            return Shell(line) == 0;
        });
    ASSERT_TRUE(outcome.failed.empty());
    ASSERT_TRUE(outcome.mimeRefreshed);
    const fs::path returnFile = home / "Smith.qa6";
    {
        // An empty return: it opens as a new one would.
        Tax::DesktopDataManager file;
        ASSERT_EQ(file.Create(returnFile.string()), 1);
        file.Close(true);
    }

    // An X server on a display number of its own choosing.
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    // Xvfb picks a free display and writes its number to the inherited end of the pipe. The server
    // is declared before the opener and so destroyed after it, which keeps the display alive while
    // the opener is being ended.
    const Started server({"Xvfb", "-displayfd", std::to_string(pipeFds[1]), "-screen", "0", "1280x1024x24", "-nolisten",
                          "tcp"},
                         {"PATH=/usr/bin:/bin"});
    ::close(pipeFds[1]);
    // This process has closed its own writing end, so the read below ends at the newline or, if
    // the server dies, at the end of the pipe. Written digits such as 99 become the display :99.
    std::string display;
    char c = 0;
    while (::read(pipeFds[0], &c, 1) == 1 && c != '\n') display += c;
    ::close(pipeFds[0]);
    ASSERT_FALSE(display.empty()) << "Xvfb did not start";

    const std::vector<std::string> environment = {
        "PATH=/usr/bin:/bin", "HOME=" + home.string(), "XDG_DATA_HOME=" + folders.dataHome,
        "XDG_CONFIG_HOME=" + folders.configHome, "DISPLAY=:" + display, "QT_QPA_PLATFORM=xcb",
        "QTWEBENGINE_DISABLE_SANDBOX=1"};
    const Started opener({"xdg-open", returnFile.string()}, environment);
    ASSERT_GT(opener.Pid(), 0);

    // The main window names the opened return in its title: xdotool waits
    // for that window, a minute only bounding the wait.
    std::string titles;
    // The name is a regular expression, so the dot is escaped to match only a dot. When timeout
    // ends the search, the status is not 0 and shown is false.
    const bool shown =
        Shell("DISPLAY=:" + display + " timeout 60 xdotool search --sync --name 'Smith\\.qa6'", &titles) == 0;
    // The names of the open windows are collected for the failure message; the status of this call
    // does not matter.
    std::string all;
    Shell("DISPLAY=:" + display + " xdotool search --name '.' getwindowname %@", &all);
    EXPECT_TRUE(shown) << "windows: " << all;
}

}  // namespace
