// File copies, wildcard search, read-only attribute, times and atomic replacement over POSIX calls.
#include "platform/core/FileOps.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace platform {

namespace {

char Lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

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
    // Closes now so that a failing close can be reported.
    bool close()
    {
        const int fd = fd_;
        fd_ = -1;
        return fd < 0 || ::close(fd) == 0;
    }

private:
    int fd_;
};

bool WriteAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

void SyncFolder(const std::string& folder)
{
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Writes `produce`'s output into a temporary file beside `path`, then renames
// it over `path`. `produce` gets the open descriptor and returns success.
template <typename Produce>
bool ReplaceAtomically(const std::string& path, unsigned int mode, Produce produce, const struct timespec* mtime)
{
    const std::string folder = FolderOf(path);
    std::string tempName = path + ".tmp-XXXXXX";
    Descriptor fd(::mkostemp(tempName.data(), O_CLOEXEC));
    if (fd.get() < 0) return false;
    bool ok = produce(fd.get()) && ::fchmod(fd.get(), static_cast<mode_t>(mode)) == 0;
    if (ok && mtime) {
        const struct timespec times[2] = {{0, UTIME_OMIT}, *mtime};
        ok = ::futimens(fd.get(), times) == 0;
    }
    ok = ok && ::fsync(fd.get()) == 0;
    ok = fd.close() && ok;
    ok = ok && ::rename(tempName.c_str(), path.c_str()) == 0;
    if (!ok) {
        ::unlink(tempName.c_str());
        return false;
    }
    SyncFolder(folder);
    return true;
}

}  // namespace

bool WriteFileAtomically(const std::string& path, std::string_view data, unsigned int newFileMode)
{
    if (path.empty() || path.back() == '/') return false;
    unsigned int mode = newFileMode;
    struct stat st{};
    if (::stat(path.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) return false;
        mode = st.st_mode & 07777;
    }
    return ReplaceAtomically(
        path, mode, [&](int fd) { return WriteAll(fd, data.data(), data.size()); }, nullptr);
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

bool CopyFileKeepingTime(const std::string& from, const std::string& to, bool failIfExists)
{
    Descriptor source(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
    if (source.get() < 0) return false;
    struct stat st{};
    if (::fstat(source.get(), &st) != 0 || !S_ISREG(st.st_mode)) return false;

    struct stat target{};
    if (::stat(to.c_str(), &target) == 0) {
        if (failIfExists || !S_ISREG(target.st_mode)) return false;
        if ((target.st_mode & S_IWUSR) == 0) return false;  // read-only attribute
        if (target.st_dev == st.st_dev && target.st_ino == st.st_ino) return false;
    }
    auto copy = [&](int fd) {
        char buffer[65536];
        for (;;) {
            const ssize_t got = ::read(source.get(), buffer, sizeof buffer);
            if (got < 0) {
                if (errno == EINTR) continue;
                return false;
            }
            if (got == 0) return true;
            if (!WriteAll(fd, buffer, static_cast<std::size_t>(got))) return false;
        }
    };
    if (!failIfExists) return ReplaceAtomically(to, st.st_mode & 07777, copy, &st.st_mtim);

    // Keeping an existing target means the final step must not replace one
    // that appeared meanwhile: link the finished copy in place instead.
    const std::string tempPath = to + ".copy-XXXXXX";
    std::string tempName = tempPath;
    Descriptor fd(::mkostemp(tempName.data(), O_CLOEXEC));
    if (fd.get() < 0) return false;
    const struct timespec times[2] = {{0, UTIME_OMIT}, st.st_mtim};
    bool ok = copy(fd.get()) && ::fchmod(fd.get(), st.st_mode & 07777) == 0 && ::futimens(fd.get(), times) == 0 &&
              ::fsync(fd.get()) == 0;
    ok = fd.close() && ok;
    ok = ok && ::link(tempName.c_str(), to.c_str()) == 0;
    ::unlink(tempName.c_str());
    if (ok) SyncFolder(FolderOf(to));
    return ok;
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
        } else if (p < pattern.size() && (pattern[p] == '?' || Lower(pattern[p]) == Lower(name[n]))) {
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
