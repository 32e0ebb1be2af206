// Replacement of a kept file over POSIX calls: exclusive creation beside the target, fsync, rename, folder fsync.
#include "platform/core/ReplaceFile.h"

#include "platform/core/DiskSync.h"
#include "platform/core/Temporaries.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace platform {

namespace {

// The longest part of the target's name the temporary name repeats, so that
// it stays within the system's limit of 255 bytes for a name.
constexpr std::size_t kNameKept = 180;

std::string ErrorText(int error)
{
    return error != 0 ? std::error_code(error, std::generic_category()).message() : std::string("unknown error");
}

int Open(const ReplaceFileCalls& calls, const char* path, int flags, mode_t mode)
{
    return calls.open ? calls.open(path, flags, mode) : ::open(path, flags, mode);
}

int Sync(const ReplaceFileCalls& calls, int fd)
{
    return calls.fsync ? calls.fsync(fd) : SyncToDisk(fd);
}

int Rename(const ReplaceFileCalls& calls, const char* from, const char* to)
{
    return calls.rename ? calls.rename(from, to) : ::rename(from, to);
}

// The file a replacement lands in when links are kept: what the link names.
std::string LinkedFile(const std::string& target)
{
    char* real = ::realpath(target.c_str(), nullptr);
    if (real == nullptr)
        return target;
    std::string resolved(real);
    std::free(real);
    return resolved;
}

// Characters nobody can guess, so no other process can place a file or a
// link under the temporary name beforehand (O_EXCL would refuse it anyway).
std::string RandomPart()
{
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    unsigned char raw[10] = {};
    if (::getrandom(raw, sizeof raw, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof raw)) {
        // The kernel's generator is not ready this early: clock, process and
        // a counter still give a name no earlier run used.
        static std::atomic<std::uint64_t> counter{0};
        std::uint64_t mix = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                            (static_cast<std::uint64_t>(::getpid()) << 40) ^
                            (counter++ * 0x9E3779B97F4A7C15ULL);
        for (unsigned char& byte : raw) {
            mix ^= mix >> 29;
            mix *= 0xBF58476D1CE4E5B9ULL;
            byte = static_cast<unsigned char>(mix >> 56);
        }
    }
    std::string part;
    for (const unsigned char byte : raw)
        part += kLetters[byte % (sizeof kLetters - 1)];
    return part;
}

// The new file while it is being made: removed again unless it was put in
// place.
class NewFile {
public:
    NewFile(const ReplaceFileCalls& calls, std::string target) : calls_(calls), target_(std::move(target)) {}
    ~NewFile()
    {
        if (!path_.empty())
            Discard();
    }
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;

    // Creates the file beside the target, readable and writable by the user
    // alone until its mode is set. errno on failure.
    bool Create()
    {
        const std::size_t slash = target_.rfind('/');
        const std::string folder = slash == std::string::npos ? std::string() : target_.substr(0, slash + 1);
        const std::string name = target_.substr(folder.size()).substr(0, kNameKept);
        for (int attempt = 0; attempt < 100; ++attempt) {
            // The name carries this process, so a later run can remove it
            // once the process has ended (RemoveStaleTemporaries).
            std::string candidate = folder + TemporaryName(name, RandomPart());
            const int fd = Open(calls_, candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
            if (fd >= 0) {
                fd_ = fd;
                path_ = std::move(candidate);
                return true;
            }
            if (errno != EEXIST)
                return false;
        }
        errno = EEXIST;
        return false;
    }

    int Descriptor() const { return held_.IsOpen() ? held_.Descriptor() : fd_; }
    const std::string& Path() const { return path_; }

    // Puts the share locks on the new file. FileError cause on failure.
    int Hold(FileAccess access, ShareMode share)
    {
        const int cause = held_.Adopt(fd_, target_, access, share);
        if (cause == FileError::None)
            fd_ = -1;
        return cause;
    }

    // Closes a file that is not held, so that a failing close is seen.
    bool Close()
    {
        const int fd = std::exchange(fd_, -1);
        return fd < 0 || ::close(fd) == 0;
    }

    // The file is in place under the target's name: nothing to remove.
    void Placed() { path_.clear(); }
    SharedFile TakeHeld() { return std::move(held_); }

    // Closes and removes the file. "" or what went wrong with the removal.
    std::string Discard()
    {
        const int saved = errno;
        held_.Close();
        Close();
        std::string problem;
        if (!path_.empty() && ::unlink(path_.c_str()) != 0 && errno != ENOENT)
            problem = "; the new file " + path_ + " could not be removed: " + ErrorText(errno);
        path_.clear();
        errno = saved;
        return problem;
    }

private:
    const ReplaceFileCalls& calls_;
    std::string target_;
    std::string path_;
    int fd_ = -1;
    SharedFile held_;
};

ReplaceResult Failure(const std::string& what, int error, const std::string& reason = {})
{
    ReplaceResult result;
    result.error = error;
    result.message = what + ": " + (reason.empty() ? ErrorText(error) : reason);
    return result;
}

ReplaceResult Failure(NewFile& file, const std::string& what, int error, const std::string& reason = {})
{
    ReplaceResult result = Failure(what, error, reason);
    result.message += file.Discard();
    return result;
}

int CauseToErrno(int cause)
{
    switch (cause) {
    case FileError::AccessDenied: return EACCES;
    case FileError::SharingViolation: return EBUSY;
    case FileError::TooManyOpenFiles: return EMFILE;
    case FileError::DiskFull: return ENOSPC;
    default: return errno != 0 ? errno : EIO;
    }
}

}  // namespace

bool ReplaceSink::Write(const void* bytes, std::size_t count)
{
    if (failed_)
        return false;
    const auto* next = static_cast<const char*>(bytes);
    while (count > 0) {
        const ssize_t written = calls_.write ? calls_.write(fd_, next, count) : ::write(fd_, next, count);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            // A regular file takes at least one byte or says why not.
            return Fail(written < 0 ? errno : EIO, {});
        }
        next += written;
        count -= static_cast<std::size_t>(written);
    }
    return true;
}

bool ReplaceSink::Fail(int error, const std::string& reason)
{
    if (!failed_) {
        failed_ = true;
        error_ = error;
        reason_ = reason;
    }
    return false;
}

ReplaceResult ReplaceFile(const std::string& target, std::string_view content, const ReplaceOptions& options)
{
    return ReplaceFile(target, [content](ReplaceSink& sink) { return sink.Write(content); }, options);
}

ReplaceResult ReplaceFile(const std::string& target, const ReplaceProducer& produce, const ReplaceOptions& options)
{
    if (target.empty() || target.back() == '/')
        return Failure("cannot replace \"" + target + "\"", EINVAL, "not a file name");
    const std::string real = options.replaceLinkedFile ? LinkedFile(target) : target;

    struct stat old{};
    const bool exists = ::stat(real.c_str(), &old) == 0;
    if (exists) {
        if (options.failIfExists)
            return Failure("cannot create " + real, EEXIST);
        if (S_ISDIR(old.st_mode))
            return Failure("cannot replace " + real, EISDIR);
        if (!S_ISREG(old.st_mode))
            return Failure("cannot replace " + real, EINVAL, "not a regular file");
        if (options.refuseReadOnlyTarget && (old.st_mode & S_IWUSR) == 0)
            return Failure("cannot replace " + real, EACCES, "the file is read-only");
    }
    const mode_t mode = static_cast<mode_t>((exists && options.keepExistingMode ? old.st_mode : options.mode) & 07777);

    const ReplaceFileCalls& calls = options.calls;
    NewFile file(calls, real);
    if (!file.Create()) {
        const int error = errno;
        return Failure("cannot create a new file beside " + real, error);
    }
    if (options.keepOpen) {
        errno = 0;
        const int cause = file.Hold(options.keepAccess, options.keepShare);
        if (cause != FileError::None)
            return Failure(file, "cannot hold the new file for " + real + " with its share mode", CauseToErrno(cause));
    }
    const int fd = file.Descriptor();
    // Set even for 0600: the creation mode passed through the umask.
    if (::fchmod(fd, mode) != 0) {
        const int error = errno;
        return Failure(file, "cannot set the permissions of the new file for " + real, error);
    }
    if (exists && options.keepExistingOwner && ::fchown(fd, old.st_uid, old.st_gid) != 0) {
        // Only a privileged process may hand a file to another owner; a file
        // that keeps its group is good enough otherwise.
        [[maybe_unused]] const int ignored = ::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
    }

    ReplaceSink sink(fd, calls);
    errno = 0;
    const bool produced = produce(sink);
    if (!produced || sink.Failed()) {
        const int error = sink.Failed() ? sink.Error() : errno;
        std::string reason = sink.Reason();
        if (reason.empty() && !sink.Failed() && error == 0)
            reason = "the content could not be made";
        return Failure(file, "cannot write " + real, error, reason);
    }
    if (options.modificationTime) {
        const struct timespec times[2] = {{0, UTIME_OMIT}, *options.modificationTime};
        if (::futimens(fd, times) != 0) {
            const int error = errno;
            return Failure(file, "cannot set the modification time of the new file for " + real, error);
        }
    }
    if (options.durable && Sync(calls, fd) != 0) {
        const int error = errno;
        return Failure(file, "cannot flush " + real + " to disk", error);
    }
    if (!options.keepOpen && !file.Close()) {
        const int error = errno;
        return Failure(file, "cannot close the new file for " + real, error);
    }

    ReplaceResult result;
    if (options.failIfExists) {
        if (::link(file.Path().c_str(), real.c_str()) != 0) {
            const int error = errno;
            return Failure(file, "cannot create " + real, error);
        }
        // Both names are the finished file now; the temporary one goes.
        if (::unlink(file.Path().c_str()) != 0) {
            result.error = errno;
            result.message = "created " + real + ", but the new file " + file.Path() +
                             " beside it could not be removed: " + ErrorText(result.error);
        }
    } else if (Rename(calls, file.Path().c_str(), real.c_str()) != 0) {
        const int error = errno;
        return Failure(file, "cannot rename the new file over " + real, error);
    }
    file.Placed();
    result.ok = true;
    if (options.keepOpen)
        *options.keepOpen = file.TakeHeld();

    // The rename itself lasts only once the folder is on disk.
    if (!options.durable)
        return result;
    const std::size_t slash = real.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : real.substr(0, slash);
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if ((folderFd < 0 || Sync(calls, folderFd) != 0) && result.message.empty()) {
        result.error = errno;
        result.message = "replaced " + real + ", but its folder " + folder +
                         " could not be flushed to disk: " + ErrorText(result.error);
    }
    if (folderFd >= 0)
        ::close(folderFd);
    return result;
}

}  // namespace platform
