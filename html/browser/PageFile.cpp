/*
 * Keeps one process-wide list of live page files, guarded by a mutex, that PageFile objects change
 * and name lookups read. Write puts a file into the run's folder, reopens it for reading and lists
 * the open descriptor; Hold lists the bytes themselves. Release takes the entry out again, and
 * FindPageFile answers from the list instead of opening a path. The folder is made on the first
 * call of Folder, and folders left by ended runs are recognised by the process number in their
 * names.
 */
#include "html/browser/PageFile.h"

#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <stdlib.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "foundation/log/ILogger.h"
#include "foundation/misc/Misc.h"
#include "foundation/strings/StrHelpers.h"
#include "platform/core/Folders.h"
#include "platform/core/ReplaceFile.h"

namespace Html {

namespace {

// `owner` serves only as an address to find the entry again in Release. The descriptor stays the
// owner's, so erasing an entry closes nothing.
struct LivePageFile {
    std::string name;
    std::string path;
    const PageFile* owner;
    int fd;
    // The bytes of a page held in memory (fd -1).
    std::string held;
};

std::mutex& RegistryMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Oldest first.
std::vector<LivePageFile>& Registry()
{
    static std::vector<LivePageFile> files;
    return files;
}

// The run's page folder, removed at exit when its files are gone.
struct PageFolderState {
    std::string base;
    std::string folder;
    ~PageFolderState()
    {
        // rmdir takes away only an empty folder, so files still in it keep it on disk.
        // RemoveStaleFolders can find it by name in a later run.
        if (!folder.empty())
            ::rmdir(folder.c_str());
    }
};

PageFolderState& FolderState()
{
    static PageFolderState state;
    return state;
}

// MakeFolderUnder builds names with this prefix and FolderProcess takes them apart; the two must
// agree on the layout.
constexpr std::string_view kFolderPrefix = "pages-";

std::string MakeFolderUnder(std::string base)
{
    if (base.empty())
        return {};
    if (base.back() != '/')
        base += '/';
    // The process in the name lets a later start tell a crashed run's folder.
    std::string pattern = base + std::string(kFolderPrefix) + std::to_string(::getpid()) + "-XXXXXX";
    // mkdtemp writes the chosen letters over the X's in place, so `pattern` holds the real folder
    // name afterwards.
    if (::mkdtemp(pattern.data()) == nullptr)
        return {};
    return pattern + "/";
}

std::string MimeTypeByExtension(std::string_view name)
{
    if (StrEndsWithNoCase(name, ".htm") || StrEndsWithNoCase(name, ".html"))
        return "text/html";
    if (StrEndsWithNoCase(name, ".css"))
        return "text/css";
    if (StrEndsWithNoCase(name, ".js"))
        return "text/javascript";
    if (StrEndsWithNoCase(name, ".png"))
        return "image/png";
    if (StrEndsWithNoCase(name, ".gif"))
        return "image/gif";
    if (StrEndsWithNoCase(name, ".jpg") || StrEndsWithNoCase(name, ".jpeg"))
        return "image/jpeg";
    return "application/octet-stream";
}

// Reads with explicit offsets, so the descriptor's own position is neither used nor moved and the
// same open file can be served repeatedly from its start.
std::optional<std::string> ReadWhole(int fd)
{
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return std::nullopt;
    std::string bytes(static_cast<std::size_t>(info.st_size), '\0');
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pread(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR)
            continue;
        // A file now shorter than fstat reported ends here with 0; the resize below drops the
        // unfilled tail.
        if (n <= 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    bytes.resize(done);
    return bytes;
}

}  // namespace

std::string RandomText(std::size_t count, std::string_view alphabet)
{
    std::string out;
    if (alphabet.empty())
        return out;
    // Bytes at or above the largest multiple of the alphabet's size are
    // drawn again, so that every character is equally likely.
    const unsigned limit = 256u - 256u % static_cast<unsigned>(alphabet.size());
    while (out.size() < count) {
        unsigned char bytes[64];
        const ssize_t n = ::getrandom(bytes, sizeof bytes, 0);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            std::abort();  // No random source: names could be guessed.
        }
        // With an alphabet of 10 the limit is 250 and bytes 250 to 255 are skipped, as they would
        // favour the first six characters. With 16 the limit is 256 and nothing is skipped. The
        // alphabet must not exceed 256 characters, or the limit becomes 0 and no byte is accepted.
        for (ssize_t i = 0; i < n && out.size() < count; ++i)
            if (bytes[i] < limit)
                out += alphabet[bytes[i] % alphabet.size()];
    }
    return out;
}

PageFile::~PageFile()
{
    Release();
}

// Leaves the object empty, and a second call does nothing. Write and Hold begin with it, so the
// former file is gone even when the new name is then refused.
void PageFile::Release()
{
    if (fd_ >= 0 || held_) {
        {
            // The entry must leave the list before the descriptor is closed. FindPageFile reads
            // from the descriptor under this same lock, so another thread cannot meet a closed
            // number or one reused for a different file.
            std::lock_guard<std::mutex> lock(RegistryMutex());
            auto& files = Registry();
            for (auto it = files.begin(); it != files.end(); ++it) {
                if (it->owner == this) {
                    files.erase(it);
                    break;
                }
            }
        }
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
        held_ = false;
    }
    // A page held in memory has no path, so there is nothing to delete.
    if (!path_.empty())
        ::unlink(path_.c_str());
    path_.clear();
    name_.clear();
}

bool PageFile::IsPlainName(std::string_view name)
{
    if (name.empty() || name == "." || name == ".." || name.size() > 200)
        return false;
    // The cast matters where char is signed: without it the bytes of non-ASCII UTF-8 letters would
    // be negative and count as control characters.
    for (char c : name)
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20)
            return false;
    return true;
}

bool PageFile::Write(const std::string& name, std::string_view bytes, std::string_view writer)
{
    Release();
    const std::string who(writer);
    if (!IsPlainName(name)) {
        Tax::Log(2, (who + " refused the page file name \"" + name + "\"").c_str());
        return false;
    }
    const std::string folder = Folder();
    if (folder.empty()) {
        Tax::Log(2, (who + " has no page folder").c_str());
        return false;
    }
    // The page name comes last, so the file on disk keeps its extension.
    const std::string target = folder + RandomText(16, "0123456789abcdef") + "-" + name;
    platform::ReplaceOptions options;
    options.mode = 0600;
    options.failIfExists = true;
    // Temporary pages are made again whenever needed: not worth a flush.
    options.durable = false;
    const platform::ReplaceResult written = platform::ReplaceFile(target, bytes, options);
    if (!written.ok) {
        Tax::Log(2, (who + " " + written.message).c_str());
        return false;
    }
    // The file is served through this descriptor from now on. O_NOFOLLOW makes the open fail if a
    // symbolic link stands at the path.
    const int fd = ::open(target.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        Tax::Log(2, (who + " cannot reopen " + target + ": " + std::strerror(errno)).c_str());
        ::unlink(target.c_str());
        return false;
    }
    // The members are set only once nothing can be refused any more, so each earlier return leaves
    // the object empty as Release left it.
    fd_ = fd;
    path_ = target;
    name_ = name;
    // New entries go to the end; FindPageFile relies on that order to prefer the latest.
    std::lock_guard<std::mutex> lock(RegistryMutex());
    Registry().push_back(LivePageFile{name, target, this, fd, {}});
    return true;
}

bool PageFile::Hold(const std::string& name, std::string_view bytes, std::string_view writer)
{
    Release();
    if (!IsPlainName(name)) {
        Tax::Log(2, (std::string(writer) + " refused the page name \"" + name + "\"").c_str());
        return false;
    }
    // With fd_ at -1, this flag is what tells Release that there is an entry to take out.
    held_ = true;
    name_ = name;
    std::lock_guard<std::mutex> lock(RegistryMutex());
    Registry().push_back(LivePageFile{name, {}, this, -1, std::string(bytes)});
    return true;
}

// Tries the base set by SetFolderBase, or the program's temporary directory when none is set, and
// then the platform's base. A failure is not remembered: the folder stays empty and the next call
// tries again.
std::string PageFile::Folder()
{
    PageFolderState& state = FolderState();
    if (!state.folder.empty())
        return state.folder;
    std::string base = state.base;
    if (base.empty())
        Misc::GetTempDirectory(base);
    state.folder = MakeFolderUnder(base);
    if (state.folder.empty())
        state.folder = MakeFolderUnder(platform::TempDirectoryBase());
    if (state.folder.empty())
        Tax::Log(2, ("PageFile::Folder cannot make a page folder under " + base).c_str());
    return state.folder;
}

// The old folder goes only if it is empty; files of live objects stay where they are. The next
// call of Folder makes a new one under `base`.
void PageFile::SetFolderBase(const std::string& base)
{
    PageFolderState& state = FolderState();
    if (!state.folder.empty())
        ::rmdir(state.folder.c_str());
    state.folder.clear();
    state.base = base;
}

// For "pages-4711-aB3xYz" the rest after the prefix is "4711-aB3xYz": the dash is at 4 and the
// length is 11, which is 4 + 7, so the result is 4711. Nine digits at most keep the sum within a
// 32-bit number.
long PageFile::FolderProcess(std::string_view name)
{
    if (name.substr(0, kFolderPrefix.size()) != kFolderPrefix)
        return 0;
    name.remove_prefix(kFolderPrefix.size());
    const std::size_t dash = name.find('-');
    // At most nine digits, then mkdtemp's six letters and digits.
    if (dash == 0 || dash == std::string_view::npos || dash > 9 || name.size() != dash + 7)
        return 0;
    long process = 0;
    for (std::size_t i = 0; i < dash; ++i) {
        if (name[i] < '0' || name[i] > '9')
            return 0;
        process = process * 10 + (name[i] - '0');
    }
    for (char c : name.substr(dash + 1))
        if (!std::isalnum(static_cast<unsigned char>(c)))
            return 0;
    return process;
}

int PageFile::RemoveStaleFolders(const std::string& base)
{
    namespace fs = std::filesystem;
    if (base.empty())
        return 0;
    // Folders are collected first and removed afterwards, so the directory is not changed while it
    // is being walked.
    std::vector<fs::path> stale;
    std::error_code error;
    // The error_code forms do not throw for a directory that is missing or unreadable; the walk
    // just ends, and what was found so far is still handled.
    for (fs::directory_iterator it(base, error), end; !error && it != end; it.increment(error)) {
        const long process = FolderProcess(it->path().filename().string());
        if (process <= 0 || process == static_cast<long>(::getpid()))
            continue;
        // A real folder of this user: never a link, never someone else's.
        struct stat info {};
        if (::lstat(it->path().c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid())
            continue;
        // Running, or not ours to ask about.
        if (::kill(static_cast<pid_t>(process), 0) == 0 || errno != ESRCH)
            continue;
        // Signal 0 sends nothing and only asks whether the process exists. A process of another
        // user gives EPERM, which also means it is running, so only ESRCH lets a folder get here.
        stale.push_back(it->path());
    }
    int removed = 0;
    for (const fs::path& folder : stale) {
        std::error_code removeError;
        fs::remove_all(folder, removeError);
        if (removeError)
            Tax::Log(2, ("PageFile::RemoveStaleFolders could not remove " + folder.string()).c_str());
        else
            ++removed;
    }
    return removed;
}

std::optional<PageBytes> FindPageFile(std::string_view name)
{
    std::lock_guard<std::mutex> lock(RegistryMutex());
    const auto& files = Registry();
    // Searched from the newest entry back. When two live files share a name the later one answers,
    // and releasing it brings the earlier one back into view.
    for (auto it = files.rbegin(); it != files.rend(); ++it) {
        if (it->name == name) {
            // The bytes are copied while the lock is held, so the answer outlives a Release by the
            // owner.
            if (it->fd < 0)
                return PageBytes{it->held, MimeTypeByExtension(name)};
            auto bytes = ReadWhole(it->fd);
            if (!bytes)
                return std::nullopt;
            return PageBytes{std::move(*bytes), MimeTypeByExtension(name)};
        }
    }
    return std::nullopt;
}

bool IsPageFileName(std::string_view name)
{
    std::lock_guard<std::mutex> lock(RegistryMutex());
    for (const auto& file : Registry())
        if (file.name == name)
            return true;
    return false;
}

std::string PageFileNameAt(std::string_view path)
{
    std::lock_guard<std::mutex> lock(RegistryMutex());
    // Pages held in memory have an empty path and are passed over, so an empty `path` cannot match
    // one of them.
    for (const auto& file : Registry())
        if (!file.path.empty() && file.path == path)
            return file.name;
    return {};
}

}  // namespace Html
