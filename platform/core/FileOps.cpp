// File copies, wildcard search, read-only attribute and times over POSIX calls; replacements go through ReplaceFile.
#include "platform/core/FileOps.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include "platform/core/AsciiCase.h"
#include "platform/core/ReplaceFile.h"

namespace platform {

namespace {

std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor()
    {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

}  // namespace

int OpenPrivate(const std::string& path, int flags)
{
    if ((flags & O_CREAT) == 0)
        return ::open(path.c_str(), flags);
    const bool exclusive = (flags & O_EXCL) != 0;
    const int plain = flags & ~(O_CREAT | O_EXCL);
    // Open an existing file as it is, else create it exclusively, so that the
    // mode is set only on a file this call made.
    for (int attempt = 0; attempt < 10; ++attempt) {
        if (!exclusive) {
            const int fd = ::open(path.c_str(), plain);
            if (fd >= 0 || errno != ENOENT)
                return fd;
        }
        const int fd = ::open(path.c_str(), plain | O_CREAT | O_EXCL, kPrivateFileMode);
        if (fd >= 0) {
            // The umask may have narrowed the mode.
            [[maybe_unused]] const int ignored = ::fchmod(fd, kPrivateFileMode);
            return fd;
        }
        if (exclusive || errno != EEXIST)
            return -1;
    }
    errno = EEXIST;
    return -1;
}

bool MakePrivateFolder(const std::string& folder)
{
    if (folder.empty())
        return false;
    if (::mkdir(folder.c_str(), kPrivateFolderMode) == 0) {
        // The umask may have narrowed the mode.
        ::chmod(folder.c_str(), kPrivateFolderMode);
        return true;
    }
    struct stat st{};
    return errno == EEXIST && ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool MakePrivateFolders(const std::string& folder)
{
    if (folder.empty())
        return false;
    std::size_t slash = 0;
    do {
        slash = folder.find('/', slash + 1);
        const std::string partial = folder.substr(0, slash);
        if (partial.back() == '/')
            continue;
        struct stat st{};
        if (::stat(partial.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
            continue;
        if (!MakePrivateFolder(partial))
            return false;
    } while (slash != std::string::npos);
    return true;
}

bool WriteFileAtomically(const std::string& path, std::string_view data, unsigned int newFileMode)
{
    ReplaceOptions options;
    options.mode = newFileMode;
    options.keepExistingMode = true;
    const ReplaceResult result = ReplaceFile(path, data, options);
    if (!result.ok) errno = result.error;
    return result.ok;
}

std::optional<std::string> ReadWholeFile(const std::string& path)
{
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) return std::nullopt;
    struct stat st{};
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    std::string data;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            return std::nullopt;
        }
        if (got == 0) break;
        data.append(buffer, static_cast<std::size_t>(got));
    }
    return data;
}

bool CopyFileKeepingTime(const std::string& from, const std::string& to, bool failIfExists,
                         std::optional<unsigned int> mode)
{
    Descriptor source(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
    if (source.get() < 0) return false;
    struct stat st{};
    if (::fstat(source.get(), &st) != 0 || !S_ISREG(st.st_mode)) return false;

    struct stat target{};
    if (::stat(to.c_str(), &target) == 0 && target.st_dev == st.st_dev && target.st_ino == st.st_ino) {
        errno = EINVAL;
        return false;
    }
    ReplaceOptions options;
    options.mode = mode.value_or(st.st_mode & 07777);
    options.modificationTime = st.st_mtim;
    options.refuseReadOnlyTarget = true;
    options.failIfExists = failIfExists;
    const ReplaceResult result = ReplaceFile(
        to,
        [&source, &from](ReplaceSink& sink) {
            char buffer[65536];
            for (;;) {
                const ssize_t got = ::read(source.get(), buffer, sizeof buffer);
                if (got < 0) {
                    if (errno == EINTR) continue;
                    return sink.Fail(errno, "cannot read " + from);
                }
                if (got == 0) return true;
                if (!sink.Write(buffer, static_cast<std::size_t>(got))) return false;
            }
        },
        options);
    if (!result.ok) errno = result.error;
    return result.ok;
}

namespace {
bool MatchCore(std::string_view pattern, std::string_view name)
{
    std::size_t p = 0, n = 0;
    std::size_t starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (p < pattern.size() && (pattern[p] == '?' || AsciiFoldLower(pattern[p]) == AsciiFoldLower(name[n]))) {
            ++p;
            ++n;
        } else if (starP != std::string_view::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}
}  // namespace

bool WildcardMatch(std::string_view pattern, std::string_view name)
{
    if (MatchCore(pattern, name)) return true;
    // A final ".*" also matches a name without a point ("*.*" is every file).
    if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" &&
        name.find('.') == std::string_view::npos)
        return MatchCore(pattern.substr(0, pattern.size() - 2), name);
    return false;
}

std::vector<FoundFile> FindFiles(const std::string& pattern)
{
    std::vector<FoundFile> found;
    if (pattern.empty() || pattern.back() == '/') return found;
    const std::string folder = FolderOf(pattern);
    const std::string last = pattern.substr(folder.size());

    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return found;
    while (const struct dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        if (!WildcardMatch(last, name)) continue;
        FoundFile file;
        file.name = name;
        file.path = folder + name;
        struct stat st{};
        if (::stat(file.path.c_str(), &st) == 0) {
            file.isDirectory = S_ISDIR(st.st_mode);
            file.size = st.st_size;
            file.modified = st.st_mtim.tv_sec;
        }
        found.push_back(std::move(file));
    }
    ::closedir(dir);
    std::sort(found.begin(), found.end(), [](const FoundFile& a, const FoundFile& b) { return a.name < b.name; });
    return found;
}

std::optional<bool> IsReadOnly(const std::string& path)
{
    struct stat st{};
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    return (st.st_mode & S_IWUSR) == 0;
}

bool SetReadOnly(const std::string& path, bool readOnly)
{
    struct stat st{};
    if (::stat(path.c_str(), &st) != 0) return false;
    mode_t mode = st.st_mode & 07777;
    // Read-only takes every write bit away; writable gives back the owner's.
    mode = readOnly ? (mode & ~static_cast<mode_t>(S_IWUSR | S_IWGRP | S_IWOTH)) : (mode | S_IWUSR);
    return ::chmod(path.c_str(), mode) == 0;
}

std::optional<std::int64_t> GetModificationTime(const std::string& path)
{
    struct stat st{};
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    return static_cast<std::int64_t>(st.st_mtim.tv_sec);
}

bool SetModificationTime(const std::string& path, std::int64_t secondsSince1970)
{
    const struct timespec times[2] = {{0, UTIME_OMIT}, {static_cast<time_t>(secondsSince1970), 0}};
    return ::utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
}

}  // namespace platform
