/*
 * Writes a text report when the process is hit by one of five crash signals, and reads such
 * reports back. InstallCrashRecorder prepares the formatted facts, the file prefix and a separate
 * signal stack ahead of time in shared static storage, so that OnCrash can write the report
 * without allocating and then let the signal end the process. FindCrashReports lists the files,
 * and ReadCrashReport passes a file's text to ParseCrashReport, which has to stay in step with
 * what FormatCrashFacts and OnCrash write.
 */
#include "platform/core/CrashRecorder.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <execinfo.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/core/FileOps.h"
#include "platform/core/Folders.h"

namespace platform {

namespace {

// ParseCrashReport refuses a text that does not start with this exact line, so changing it cuts
// off reports already on disk.
constexpr const char* kHeader = "Quorin crash report 1\n";
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr int kSignalCount = sizeof(kCrashSignals) / sizeof(kCrashSignals[0]);
constexpr std::size_t kPathRoom = 4096;
constexpr int kMaxFrames = 64;

// Everything the handler reads, made before any crash.
struct Recorder {
    bool installed = false;
    char prefix[kPathRoom] = {};  // "<folder>/crash-<stamp>-"
    std::size_t prefixLength = 0;
    // Owned for the whole run (never freed while a handler may read it).
    std::string* text = nullptr;
    struct sigaction previous[kSignalCount] = {};
    stack_t previousStack = {};
};
Recorder recorder;
// The handler runs here because after a stack overflow the normal stack has no room left.
alignas(16) char alternateStack[64 * 1024];
// Keeps a crash inside the handler from starting a second report: sa_mask is empty, so another of
// the crash signals can interrupt OnCrash.
volatile sig_atomic_t recording = 0;

const char* SignalName(int signal)
{
    switch (signal) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGFPE: return "SIGFPE";
    case SIGILL: return "SIGILL";
    case SIGABRT: return "SIGABRT";
    default: return "signal";
    }
}

// Async-signal-safe helpers: no allocation, no locks.
void WriteAll(int fd, const char* data, std::size_t size)
{
    // write may take less than it was given, so the rest is sent again, and a call interrupted by
    // a signal is repeated. Other errors end the writing quietly.
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;
        data += written;
        size -= static_cast<std::size_t>(written);
    }
}
void WriteText(int fd, const char* text) { WriteAll(fd, text, std::strlen(text)); }
// Decimal digits of a non-negative number into `out`; the count written.
std::size_t FormatNumber(char* out, long value)
{
    char digits[24];
    std::size_t count = 0;
    // The do loop gives 0 its one digit. Digits come out lowest first, 305 as '5', '0', '3', and
    // the loop below turns them round. No ending zero is written.
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0 && count < sizeof(digits));
    for (std::size_t i = 0; i < count; ++i) out[i] = digits[count - 1 - i];
    return count;
}
void WriteNumber(int fd, long value)
{
    char text[24];
    WriteAll(fd, text, FormatNumber(text, value));
}

// A new report file: "<prefix><pid>-<n>.txt", the first n that is free.
int OpenNewReport()
{
    // InstallCrashRecorder keeps the prefix below kPathRoom; the extra 64 bytes hold the process
    // id, '-', up to two digits and ".txt" with its ending zero.
    char path[kPathRoom + 64];
    std::memcpy(path, recorder.prefix, recorder.prefixLength);
    std::size_t at = recorder.prefixLength;
    at += FormatNumber(path + at, static_cast<long>(::getpid()));
    path[at++] = '-';
    for (int n = 0; n < 100; ++n) {
        std::size_t end = at + FormatNumber(path + at, n);
        std::memcpy(path + end, ".txt", 5);
        // O_EXCL makes open fail on an existing name, so an older report is not overwritten and
        // the next n is tried. The mode is set again on the descriptor because the umask can take
        // bits from the one given here.
        const int fd = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::fchmod(fd, 0600);
            return fd;
        }
        if (errno != EEXIST) return -1;
    }
    return -1;
}

// The default action ends the process, not a handler saved in previous. The signal is blocked
// while its handler runs, so without the unblocking raise would leave it pending until the handler
// returns.
void EndAsBefore(int signal)
{
    struct sigaction standard = {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    ::sigaction(signal, &standard, nullptr);
    sigset_t unblock;
    sigemptyset(&unblock);
    sigaddset(&unblock, signal);
    ::sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
    ::raise(signal);
}

void OnCrash(int signal, siginfo_t*, void*)
{
    // recording is set before the file is opened, so a further crash signal goes straight to
    // EndAsBefore and what was written so far stays in the file.
    if (recording == 0 && recorder.text != nullptr) {
        recording = 1;
        const int fd = OpenNewReport();
        if (fd >= 0) {
            const std::string& text = *recorder.text;
            WriteAll(fd, text.data(), text.size());
            WriteText(fd, "Signal: ");
            WriteNumber(fd, signal);
            WriteText(fd, " ");
            WriteText(fd, SignalName(signal));
            WriteText(fd, "\nProcess: ");
            WriteNumber(fd, static_cast<long>(::getpid()));
            WriteText(fd, "\nStack:\n");
            void* frames[kMaxFrames];
            const int count = ::backtrace(frames, kMaxFrames);
            ::backtrace_symbols_fd(frames, count, fd);
            ::fsync(fd);
            ::close(fd);
        }
    }
    EndAsBefore(signal);
}

// Tabs and line breaks would end a field early.
std::string OneLine(std::string text)
{
    std::replace_if(text.begin(), text.end(), [](char c) { return c == '\n' || c == '\r' || c == '\t'; }, ' ');
    return text;
}

bool PrivateFolder(const std::string& folder, std::string& error)
{
    if (!MakePrivateFolders(folder)) {
        error = "The folder " + folder + " cannot be made: " + std::strerror(errno);
        return false;
    }
    // Without its trailing '/', so a link in the folder's place is seen as one.
    std::string name = folder;
    while (name.size() > 1 && name.back() == '/') name.pop_back();
    struct stat info = {};
    // lstat looks at the name itself, so a link fails the folder test. The owner is tested before
    // the mode is changed below.
    if (::lstat(name.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid()) {
        error = "The folder " + folder + " is not the user's own.";
        return false;
    }
    if ((info.st_mode & 0777) != kPrivateFolderMode && ::chmod(name.c_str(), kPrivateFolderMode) != 0) {
        error = "The folder " + folder + " cannot be made private: " + std::strerror(errno);
        return false;
    }
    return true;
}

std::string Stamp()
{
    const std::time_t now = std::time(nullptr);
    std::tm parts = {};
    gmtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof(text), "%Y%m%d-%H%M%S", &parts);
    return text;
}

}  // namespace

std::string CrashReportFolder() { return DataHome() + "/Quorin 2016/Crash Reports/"; }

std::string FormatCrashFacts(const CrashFacts& facts)
{
    std::string text = kHeader;
    text += "Application: " + OneLine(facts.application) + "\n";
    text += "Version: " + OneLine(facts.version) + "\n";
    text += "Upload: " + OneLine(facts.uploadAddress) + "\n";
    // The description is written before the path although the pair holds the path first;
    // ParseCrashReport swaps them back.
    for (const auto& [path, description] : facts.files)
        text += "File: " + OneLine(description) + "\t" + OneLine(path) + "\n";
    for (const auto& [name, value] : facts.values) text += "Value: " + OneLine(name) + "\t" + OneLine(value) + "\n";
    return text;
}

bool InstallCrashRecorder(const std::string& reportFolder, const CrashFacts& facts, std::string& error)
{
    // Removing our own handlers first keeps them out of previous, where a later uninstall would
    // put them back as the earlier ones. A failure further down therefore leaves no recorder
    // installed.
    UninstallCrashRecorder();
    std::string folder = reportFolder;
    if (folder.empty()) {
        error = "No folder for crash reports.";
        return false;
    }
    if (folder.back() != '/') folder += '/';
    if (!PrivateFolder(folder, error)) return false;
    const std::string prefix = folder + "crash-" + Stamp() + "-";
    if (prefix.size() >= kPathRoom) {
        error = "The folder name " + folder + " is too long.";
        return false;
    }
    std::memcpy(recorder.prefix, prefix.c_str(), prefix.size() + 1);
    recorder.prefixLength = prefix.size();
    // Built now because allocating in a signal handler could deadlock on the heap's lock. It must
    // be in place before the handlers are set.
    recorder.text = new std::string(FormatCrashFacts(facts));
    // The first call loads what backtrace needs, so a crash does not.
    void* frames[4];
    ::backtrace(frames, 4);

    stack_t stack = {};
    stack.ss_sp = alternateStack;
    stack.ss_size = sizeof(alternateStack);
    // sigaltstack works for the calling thread alone, so install and uninstall belong on the same
    // thread.
    if (::sigaltstack(&stack, &recorder.previousStack) != 0) {
        error = std::string("The signal stack cannot be set: ") + std::strerror(errno);
        delete recorder.text;
        recorder.text = nullptr;
        return false;
    }
    struct sigaction action = {};
    action.sa_sigaction = OnCrash;
    // Without SA_ONSTACK the handler would run on the overflowed stack and leave no report.
    // SA_SIGINFO goes with the three-argument form of OnCrash.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int i = 0; i < kSignalCount; ++i) {
        if (::sigaction(kCrashSignals[i], &action, &recorder.previous[i]) != 0) {
            error = std::string("The crash handler cannot be set: ") + std::strerror(errno);
            // If signal i fails, those from 0 to i - 1 get their earlier handlers back. The text
            // is deleted after that, since a crash could still read it until then.
            for (int j = 0; j < i; ++j) ::sigaction(kCrashSignals[j], &recorder.previous[j], nullptr);
            ::sigaltstack(&recorder.previousStack, nullptr);
            delete recorder.text;
            recorder.text = nullptr;
            return false;
        }
    }
    recording = 0;
    recorder.installed = true;
    return true;
}

void UninstallCrashRecorder()
{
    if (!recorder.installed) return;
    for (int i = 0; i < kSignalCount; ++i) ::sigaction(kCrashSignals[i], &recorder.previous[i], nullptr);
    ::sigaltstack(&recorder.previousStack, nullptr);
    recorder.installed = false;
    // No handler of ours can start any more.
    delete recorder.text;
    recorder.text = nullptr;
}

bool IsCrashRecorderInstalled() { return recorder.installed; }

std::vector<std::string> FindCrashReports(const std::string& reportFolder)
{
    std::vector<std::string> reports;
    std::string folder = reportFolder;
    if (!folder.empty() && folder.back() != '/') folder += '/';
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return reports;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.rfind("crash-", 0) != 0 || name.size() < 10 || name.compare(name.size() - 4, 4, ".txt") != 0)
            continue;
        struct stat info = {};
        if (::lstat((folder + name).c_str(), &info) == 0 && S_ISREG(info.st_mode)) reports.push_back(folder + name);
    }
    ::closedir(dir);
    // Names begin with the stamp taken at install, so the order within a folder follows when
    // recording began, not when the crash came.
    std::sort(reports.begin(), reports.end());
    return reports;
}

bool ParseCrashReport(const std::string& text, CrashReport& report)
{
    // With a wrong header the report stays as it was; otherwise the fields are cleared first, so
    // nothing from an earlier parse remains. The path is left to ReadCrashReport.
    if (text.rfind(kHeader, 0) != 0) return false;
    report.facts = {};
    report.signal = 0;
    report.signalName.clear();
    report.stack.clear();
    std::size_t at = std::strlen(kHeader);
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(at, end - at);
        at = end + 1;
        const auto field = [&](const char* key, std::string& value) {
            const std::size_t length = std::strlen(key);
            if (line.compare(0, length, key) != 0) return false;
            value = line.substr(length);
            return true;
        };
        const auto pair = [](const std::string& value) {
            const std::size_t tab = value.find('\t');
            if (tab == std::string::npos) return std::make_pair(value, std::string());
            return std::make_pair(value.substr(0, tab), value.substr(tab + 1));
        };
        std::string value;
        if (field("Application: ", report.facts.application) || field("Version: ", report.facts.version) ||
            field("Upload: ", report.facts.uploadAddress))
            continue;
        if (field("File: ", value)) {
            auto [description, path] = pair(value);
            if (!path.empty()) report.facts.files.emplace_back(path, description);
        } else if (field("Value: ", value)) {
            report.facts.values.push_back(pair(value));
        } else if (field("Signal: ", value)) {
            const std::size_t blank = value.find(' ');
            const std::string number = value.substr(0, blank);
            // Three digits at the most keep std::stoi from overflowing; other text leaves signal
            // at 0. "11 SIGSEGV" has its blank at 2 and gives 11 and "SIGSEGV".
            if (!number.empty() && number.size() < 4 &&
                std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; }))
                report.signal = std::stoi(number);
            if (blank != std::string::npos) report.signalName = value.substr(blank + 1);
        } else if (line == "Stack:") {
            // The stack comes last and is taken as it stands, so a frame that looks like a field
            // is not read as one.
            report.stack = at < text.size() ? text.substr(at) : std::string();
            break;
        }
    }
    return true;
}

bool ReadCrashReport(const std::string& path, CrashReport& report)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    std::string text;
    char block[8192];
    // Bounds the memory a huge file can take; a longer report is parsed up to the limit.
    while (text.size() < kMaxCrashReportBytes) {
        const ssize_t got = ::read(fd, block, std::min(sizeof(block), kMaxCrashReportBytes - text.size()));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        text.append(block, static_cast<std::size_t>(got));
    }
    ::close(fd);
    report.path = path;
    return ParseCrashReport(text, report);
}

}  // namespace platform
