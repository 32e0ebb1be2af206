/*
 * Builds a private folder tree for one test process and deletes parts of it as cases end. The
 * first request for the root fixes the base, sweeps out roots whose processes are gone, then
 * creates this process's own; a function-local static keeps it to one run. Folders made while a
 * case is open go on a mutex-guarded list, which the end of the case takes over and deletes.
 */
#include "tests/support/TestEnvironment.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

namespace TestSupport {

namespace {

constexpr std::string_view kRootPrefix = "quorin-test-";

// The base every test program's root goes under: TMPDIR as the program
// started with it (a test's own TMPDIR points inside the root).
const std::filesystem::path& RootBase()
{
    // Fixed at the first call. StartCaseEnvironment makes its folder, and so gets here, before it
    // changes TMPDIR.
    static const std::filesystem::path base = std::filesystem::temp_directory_path();
    return base;
}

std::filesystem::path MakeRoot()
{
    RemoveStaleTestRoots(RootBase());
    std::string pattern =
        (RootBase() / (std::string(kRootPrefix) + std::to_string(::getpid()) + "-XXXXXX")).string();
    // mkdtemp writes the six final characters into the string itself, so pattern names the created
    // folder afterwards.
    if (!mkdtemp(pattern.data())) std::abort();
    return pattern;
}

// The process id a root's name carries; 0 for any other name.
pid_t OwnerOf(const std::string& name)
{
    if (name.compare(0, kRootPrefix.size(), kRootPrefix) != 0) return 0;
    const std::string rest = name.substr(kRootPrefix.size());
    const std::size_t dash = rest.find('-');
    // Nine digits at most, so the number fits a 32-bit pid_t. For quorin-test-4711-Ab12Cd the dash
    // is at 4 and the loop yields 4711.
    if (dash == 0 || dash == std::string::npos || dash > 9) return 0;
    pid_t pid = 0;
    for (std::size_t i = 0; i < dash; ++i) {
        if (rest[i] < '0' || rest[i] > '9') return 0;
        pid = pid * 10 + (rest[i] - '0');
    }
    return pid;
}

// Folders made while a case runs; `caseOpen` is false between cases.
struct CaseFolders {
    std::mutex lock;
    bool caseOpen = false;
    std::vector<std::filesystem::path> made;
};

CaseFolders& TheCaseFolders()
{
    static CaseFolders folders;
    return folders;
}

}  // namespace

const std::filesystem::path& ProcessTempRoot()
{
    static const std::filesystem::path root = MakeRoot();
    return root;
}

int RemoveStaleTestRoots(const std::filesystem::path& base)
{
    namespace fs = std::filesystem;
    int removed = 0;
    std::error_code error;
    for (fs::directory_iterator it(base, error), end; !error && it != end; it.increment(error)) {
        const pid_t owner = OwnerOf(it->path().filename().string());
        // A 0 must not reach kill(), where it means the caller's whole process group.
        if (owner <= 0 || owner == ::getpid()) continue;
        struct stat info {};
        // lstat looks at a link itself, so a link to a folder is skipped, not followed.
        if (::lstat(it->path().c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid()) continue;
        // Alive, or another user's: not ours to judge.
        if (::kill(owner, 0) == 0 || errno != ESRCH) continue;
        std::error_code ignored;
        // Counts a folder whose whole tree went; a partial removal leaves an error and does not
        // count.
        if (fs::remove_all(it->path(), ignored) > 0 && !ignored) ++removed;
    }
    return removed;
}

std::filesystem::path MakeTempDir(const char* hint)
{
    static std::atomic<int> counter{0};
    // One counter serves all hints: c-1 may be followed by t-2.
    auto dir = ProcessTempRoot() / (std::string(hint) + "-" + std::to_string(++counter));
    std::filesystem::create_directories(dir);
    CaseFolders& folders = TheCaseFolders();
    std::lock_guard guard(folders.lock);
    if (folders.caseOpen) folders.made.push_back(dir);
    return dir;
}

std::filesystem::path StartCaseEnvironment(const std::string& name)
{
    // A short name: sockets made under these folders must stay within the
    // 108 bytes of a socket's path. The case's name goes into a file.
    const std::filesystem::path root = MakeTempDir("c");
    {
        CaseFolders& folders = TheCaseFolders();
        std::lock_guard guard(folders.lock);
        // Opened after MakeTempDir made the home, so the home is not listed and outlives the case.
        folders.caseOpen = true;
        folders.made.clear();
    }
    std::ofstream(root / "case") << name << '\n';
    const std::pair<const char*, const char*> folders[] = {{"HOME", "home"},
                                                           {"XDG_CONFIG_HOME", "config"},
                                                           {"XDG_DATA_HOME", "data"},
                                                           {"XDG_CACHE_HOME", "cache"},
                                                           {"TMPDIR", "tmp"}};
    for (const auto& [variable, folder] : folders) {
        std::filesystem::create_directories(root / folder);
        setenv(variable, (root / folder).c_str(), 1);
    }
    return root;
}

void EndCaseFolders()
{
    std::vector<std::filesystem::path> made;
    {
        CaseFolders& folders = TheCaseFolders();
        std::lock_guard guard(folders.lock);
        folders.caseOpen = false;
        // Taken out under the lock, deleted after it, so slow removals do not hold up MakeTempDir
        // in other threads.
        made.swap(folders.made);
    }
    for (const auto& folder : made) {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
}

void PinTimeZone()
{
    setenv("TZ", kTestTimeZone, 1);
    tzset();
}

}  // namespace TestSupport
