/*
 * Runs a private Xvfb server and the programs shown on it, all started through one fork-and-exec
 * helper. XSession::Start makes the folder, the first HOME and the server, and learns the display
 * number through a pipe; Run needs that number and HOME, so it comes after Start. Run hands the
 * child and the read end of its output pipe to a Started, which reads lines, waits for the end and
 * cleans up. Both destructors end their processes, and the session's also removes its folder.
 */
#include "bench/screen/XSession.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "bench/screen/ScreenWatch.h"

extern char** environ;

namespace OnScreen {

namespace {

namespace fs = std::filesystem;

// Ends `pid` (one of ours) and reaps it.
void EndProcess(pid_t pid)
{
    // kill treats 0 and negative numbers as process groups or as every process it may signal, so a
    // pid that was never set (-1) must not get past here.
    if (pid <= 0) return;
    ::kill(pid, SIGTERM);
    // 200 rounds of 10 ms give the process about two seconds to end on SIGTERM before SIGKILL.
    for (int i = 0; i < 200; ++i) {
        if (::waitpid(pid, nullptr, WNOHANG) == pid) return;
        ::usleep(10000);
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
}

// Starts `argv`; its output to `outputFd` (or /dev/null), its errors to
// /dev/null. The child is ended with the harness, so a benchmark that stops
// halfway leaves no program or server behind.
pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& environment, int outputFd)
{
    // exec wants writable, null-terminated pointer arrays. They are built before the fork because
    // the child must not allocate memory, and the strings must not change afterwards, as the
    // arrays point into them.
    std::vector<std::string> args = argv;
    std::vector<char*> argp;
    for (std::string& arg : args) argp.push_back(arg.data());
    argp.push_back(nullptr);
    std::vector<std::string> env = environment;
    std::vector<char*> envp;
    for (std::string& entry : env) envp.push_back(entry.data());
    envp.push_back(nullptr);
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    // The child: only calls that are safe after fork in a threaded process.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    // If the harness died between the fork and the prctl, no death signal would come any more; a
    // changed parent pid reveals that, and the child leaves.
    if (::getppid() != parent) ::_exit(127);
    // Opened for reading and writing because it may serve as input, output and errors alike. The
    // copies dup2 makes do not inherit close-on-exec, so they survive the exec.
    const int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, STDIN_FILENO);
    ::dup2(outputFd >= 0 ? outputFd : null, STDOUT_FILENO);
    ::dup2(null, STDERR_FILENO);
    ::execvpe(argp[0], argp.data(), envp.data());
    ::_exit(127);
}

// The caller's environment less what each program gets of its own.
std::vector<std::string> BaseEnvironment(const std::vector<std::string>& own)
{
    std::vector<std::string> env = own;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        const std::string name = text.substr(0, text.find('='));
        bool replaced = false;
        // The '=' is part of the comparison, so that HOME is replaced by "HOME=..." but not by a
        // longer name that begins with HOME.
        for (const std::string& mine : own)
            if (mine.compare(0, name.size() + 1, name + "=") == 0) replaced = true;
        // These two belong to the caller's own desktop session and would point a program away from
        // the private display.
        if (!replaced && name != "WAYLAND_DISPLAY" && name != "XAUTHORITY") env.push_back(text);
    }
    return env;
}

}  // namespace

Started::~Started()
{
    // Once Wait has reaped the child, its pid may belong to another process, so it must not be
    // signalled again.
    if (!ended_) EndProcess(pid_);
    if (output_ >= 0) ::close(output_);
}

std::optional<std::string> Started::ReadLine(int timeoutMs)
{
    const std::int64_t end = MonotonicNs() + std::int64_t{timeoutMs} * 1000000;
    for (;;) {
        // Buffered lines go first: after one read of "a\nb\nc" two calls return "a" and "b"
        // without polling, and "c" waits for its newline or the end of the output.
        const std::size_t newline = pending_.find('\n');
        if (newline != std::string::npos) {
            std::string line = pending_.substr(0, newline);
            pending_.erase(0, newline + 1);
            return line;
        }
        // A line longer than any mark is cut where the bound falls.
        if (pending_.size() > 65536) {
            std::string line = std::move(pending_);
            pending_.clear();
            return line;
        }
        if (output_ < 0) return std::nullopt;
        // A time out of 0 still looks once at what is there.
        const std::int64_t left = std::max<std::int64_t>(0, end - MonotonicNs());
        pollfd wait{output_, POLLIN, 0};
        // Rounded up to whole milliseconds: 1 ns left still waits 1 ms, where rounding down would
        // spin with a wait of 0.
        const int ready = ::poll(&wait, 1, static_cast<int>((left + 999999) / 1000000));
        // The end time is fixed, so a retry after a signal waits only for what is left.
        if (ready < 0 && errno == EINTR) continue;
        // On a time out the part of a line read so far stays in pending_ for the next call.
        if (ready <= 0) return std::nullopt;
        char buffer[4096];
        const ssize_t got = ::read(output_, buffer, sizeof buffer);
        if (got <= 0) {
            ::close(output_);
            // Marks the output as finished, so that later calls return nothing at once. Text left
            // without a newline is still given out as a last line.
            output_ = -1;
            if (pending_.empty()) return std::nullopt;
            std::string line = std::move(pending_);
            pending_.clear();
            return line;
        }
        pending_.append(buffer, static_cast<std::size_t>(got));
    }
}

int Started::Wait(int timeoutMs)
{
    // The exit status can be collected only once, so a second call has none to give.
    if (ended_) return -1;
    // The first check comes before any sleep: a timeout of 0 checks once, and 25 checks at 0, 10
    // and 20 ms.
    for (int waited = 0; waited <= timeoutMs; waited += 10) {
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            ended_ = true;
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        ::usleep(10000);
    }
    EndProcess(pid_);
    ended_ = true;
    return -1;
}

XSession::~XSession()
{
    // The server goes before the folder, since it keeps its screen file in there.
    EndProcess(server_);
    std::error_code ignored;
    if (!folder_.empty()) fs::remove_all(folder_, ignored);
}

void XSession::NewHome(bool storageChosen)
{
    // Each call gets a fresh folder (home1, home2 and so on), and the earlier ones stay until the
    // session ends, so programs already running keep theirs.
    home_ = folder_ + "/home" + std::to_string(++homes_);
    // The .config part has to match the XDG_CONFIG_HOME that Run sets.
    fs::create_directories(home_ + "/.config/Quorin/Quorin 2016");
    ::chmod(home_.c_str(), 0700);
    // The practice's storage was chosen before: the program starts without
    // its storage choice page, as a returning user's does.
    if (storageChosen)
        std::ofstream(home_ + "/.config/Quorin/Quorin 2016/user.settings")
            << "; Quorin settings 1\n[SETTINGS]\nPREPINITIALIZED=i:1\n";
}

bool XSession::Start(int width, int height, bool storageChosen)
{
    char pattern[] = "/tmp/quorin-screen-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) {
        error_ = std::string("cannot make a private folder: ") + std::strerror(errno);
        return false;
    }
    folder_ = pattern;  // mkdtemp makes it 0700
    NewHome(storageChosen);
    const std::string screens = folder_ + "/screens";
    fs::create_directories(screens);

    int fds[2];
    if (::pipe(fds) != 0) {
        error_ = "no pipe for the display number";
        return false;
    }
    // With -displayfd the server picks a free display number itself and writes it, followed by a
    // newline, to the given descriptor once it is ready for clients.
    const std::vector<std::string> argv = {"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
                                           std::to_string(width) + "x" + std::to_string(height) + "x24",
                                           "-nolisten", "tcp", "-fbdir", screens};
    // The write end must reach Xvfb: spawned without close-on-exec.
    server_ = Spawn(argv, BaseEnvironment({}), -1);
    ::close(fds[1]);
    if (server_ < 0) {
        ::close(fds[0]);
        error_ = "Xvfb did not start (scripts/install-deps installs it)";
        return false;
    }
    std::string number;
    char c = 0;
    // This process has closed its write end by now, so a server that dies ends the loop at once
    // rather than after the 20 s, which are allowed for each byte.
    pollfd wait{fds[0], POLLIN, 0};
    while (::poll(&wait, 1, 20000) > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    ::close(fds[0]);
    if (number.empty()) {
        error_ = "Xvfb gave no display number";
        return false;
    }
    display_ = ":" + number;
    return true;
}

std::unique_ptr<Started> XSession::Run(const std::vector<std::string>& argv,
                                       const std::vector<std::string>& extraEnvironment)
{
    int fds[2];
    // Close-on-exec keeps programs started later from inheriting this write end; an extra copy
    // held open would hide the end of this program's output.
    if (::pipe2(fds, O_CLOEXEC) != 0) return nullptr;
    std::vector<std::string> own = {"HOME=" + home_, "XDG_CONFIG_HOME=" + home_ + "/.config", "DISPLAY=" + display_,
                                    "QT_QPA_PLATFORM=xcb", "QTWEBENGINE_DISABLE_SANDBOX=1"};
    // Added before BaseEnvironment is called, so that an extra entry also displaces the caller's
    // variable of the same name.
    own.insert(own.end(), extraEnvironment.begin(), extraEnvironment.end());
    const pid_t pid = Spawn(argv, BaseEnvironment(own), fds[1]);
    ::close(fds[1]);
    if (pid < 0) {
        ::close(fds[0]);
        return nullptr;
    }
    // From here Started owns both the process and the read end.
    return std::make_unique<Started>(pid, fds[0]);
}

}  // namespace OnScreen
