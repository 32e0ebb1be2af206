// Windows share modes over open-file-description locks on reserved bytes at the far end of the file.
#include "platform/core/SharedFile.h"

#include "platform/core/DiskSync.h"
#include "platform/core/FileOps.h"
#include "platform/core/SharedFileClock.h"

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
#include <utility>

namespace platform {

namespace {

// Lock bytes no real file reaches. Every holder keeps a shared lock on the
// four share bytes of what it does (read, write) and of what it forbids
// others (deny read, deny write); an opener checks the opposite bytes for
// locks of other holders. Registering before checking means two racing
// openers can both fail, never both succeed.
//
// Below them, one byte per second of the clock (wrapping after about twelve
// days) carries the requests of waiting writers: a writer locks the byte of
// the second it last tried in, and a new reader that denies writing backs
// off while the byte of this second or the last one is locked. A request
// nobody renews lapses by itself.
constexpr off_t kLockBase = 0x7FFFFFFFFFFFFF00LL;
constexpr off_t kAccessRead = kLockBase + 0;
constexpr off_t kAccessWrite = kLockBase + 1;
constexpr off_t kDenyRead = kLockBase + 2;
constexpr off_t kDenyWrite = kLockBase + 3;
constexpr off_t kWaitSlots = off_t{1} << 20;
constexpr off_t kWaitBase = kLockBase - kWaitSlots;

// Opens again when the path names another file after the locks are taken
// (a save renamed a new file over it meanwhile); then the caller retries.
constexpr int kReopenAttempts = 16;

off_t WaitByte(std::time_t second)
{
    return kWaitBase + static_cast<off_t>(second % kWaitSlots);
}

bool SetLock(int fd, short type, off_t start, off_t length)
{
    struct flock lock{};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = start;
    lock.l_len = length;
    while (fcntl(fd, F_OFD_SETLK, &lock) != 0) {
        if (errno != EINTR) return false;
    }
    return true;
}

bool TakeShared(int fd, off_t byte)
{
    return SetLock(fd, F_RDLCK, byte, 1);
}

// True when another open file description holds a lock on the byte (our
// own locks never conflict with a test through the same description).
bool HeldByOthers(int fd, off_t byte, bool& failed)
{
    struct flock lock{};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = byte;
    lock.l_len = 1;
    if (fcntl(fd, F_OFD_GETLK, &lock) != 0) {
        failed = true;
        return false;
    }
    return lock.l_type != F_UNLCK;
}

// Drops every share lock fd's description holds.
void ReleaseAll(int fd)
{
    SetLock(fd, F_UNLCK, kLockBase, 4);
}

std::function<std::time_t()>& ClockSeam()
{
    static std::function<std::time_t()> clock;
    return clock;
}

std::time_t Now()
{
    return ClockSeam() ? ClockSeam()() : std::time(nullptr);
}

// True while another description holds a writer's request that has not
// lapsed. A failed test counts as none: the turn is a courtesy, not a lock.
bool WriterWaiting(int fd)
{
    const std::time_t now = Now();
    bool failed = false;
    return HeldByOthers(fd, WaitByte(now), failed) || HeldByOthers(fd, WaitByte(now - 1), failed);
}

// True when path still names the file open on fd.
bool NamesFile(const std::string& path, int fd)
{
    struct stat opened{}, named{};
    return ::fstat(fd, &opened) == 0 && ::stat(path.c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
           opened.st_ino == named.st_ino;
}

std::function<void(const std::string&)>& LockSeam()
{
    static std::function<void(const std::string&)> seam;
    return seam;
}

int CauseOf(int error)
{
    switch (error) {
    case ENOENT: return FileError::NotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return FileError::BadPath;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY: return FileError::AccessDenied;
    case EMFILE:
    case ENFILE: return FileError::TooManyOpenFiles;
    case ENOSPC:
    case EDQUOT: return FileError::DiskFull;
    default: return FileError::Generic;
    }
}

}  // namespace

SharedFile::~SharedFile()
{
    Close();
}

SharedFile::SharedFile(SharedFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)), waitFd_(std::exchange(other.waitFd_, -1))
{
}

SharedFile& SharedFile::operator=(SharedFile&& other) noexcept
{
    if (this != &other) {
        Close();
        fd_ = std::exchange(other.fd_, -1);
        path_ = std::move(other.path_);
        waitFd_ = std::exchange(other.waitFd_, -1);
    }
    return *this;
}

int SharedFile::Register(int fd, FileAccess access, ShareMode share)
{
    const bool writes = access != FileAccess::Read;
    struct stat st{};
    if (::fstat(fd, &st) != 0) return FileError::Generic;
    if (S_ISDIR(st.st_mode)) return FileError::AccessDenied;
    // The read-only attribute holds even for a user the system lets write.
    if (writes && (st.st_mode & S_IWUSR) == 0) return FileError::AccessDenied;

    const bool accessRead = access != FileAccess::Write;
    const bool denyRead = share == ShareMode::DenyRead || share == ShareMode::DenyReadWrite;
    const bool denyWrite = share == ShareMode::DenyWrite || share == ShareMode::DenyReadWrite;

    int cause = FileError::None;
    if ((accessRead && !TakeShared(fd, kAccessRead)) || (writes && !TakeShared(fd, kAccessWrite)) ||
        (denyRead && !TakeShared(fd, kDenyRead)) || (denyWrite && !TakeShared(fd, kDenyWrite))) {
        cause = FileError::Generic;
    } else {
        bool failed = false;
        const bool conflict = (accessRead && HeldByOthers(fd, kDenyRead, failed)) ||
                              (writes && HeldByOthers(fd, kDenyWrite, failed)) ||
                              (denyRead && HeldByOthers(fd, kAccessRead, failed)) ||
                              (denyWrite && HeldByOthers(fd, kAccessWrite, failed));
        if (failed)
            cause = FileError::Generic;
        else if (conflict)
            cause = FileError::SharingViolation;
    }
    if (cause != FileError::None) ReleaseAll(fd);
    return cause;
}

int SharedFile::Open(const std::string& path, FileAccess access, ShareMode share, OpenDisposition disposition)
{
    // The open file goes; a waiting writer's request stays until this
    // attempt's outcome is known.
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    path_.clear();
    if (path.empty()) {
        StopWaiting();
        return FileError::BadPath;
    }

    const bool writes = access != FileAccess::Read;
    const bool holdsWritersOff =
        !writes && (share == ShareMode::DenyWrite || share == ShareMode::DenyReadWrite);
    // Write access opens for reading too: the locks need a readable descriptor.
    int flags = (writes ? O_RDWR : O_RDONLY) | O_CLOEXEC;
    // Never truncate at open: the share check below has to pass first.
    if (disposition != OpenDisposition::OpenExisting) flags |= O_CREAT;

    int fd = -1;
    int cause = FileError::SharingViolation;
    for (int attempt = 0; attempt < kReopenAttempts; ++attempt) {
        // A file this open creates is private to the user, whatever the umask.
        fd = OpenPrivate(path, flags);
        if (fd < 0) {
            cause = CauseOf(errno);
            break;
        }
        if (LockSeam()) LockSeam()(path);
        cause = Register(fd, access, share);
        if (cause == FileError::None && holdsWritersOff && WriterWaiting(fd)) {
            ReleaseAll(fd);
            cause = FileError::SharingViolation;
        }
        if (cause != FileError::None || NamesFile(path, fd)) break;
        // A save renamed another file over the path: these locks guard
        // nothing, and what this file holds is no longer the data.
        ReleaseAll(fd);
        ::close(fd);
        fd = -1;
        cause = FileError::SharingViolation;
    }

    if (cause == FileError::SharingViolation && writes) {
        Wait(fd);
        return cause;
    }
    StopWaiting();
    if (cause == FileError::None && disposition == OpenDisposition::CreateAlways && ::ftruncate(fd, 0) != 0)
        cause = CauseOf(errno);
    if (cause != FileError::None) {
        if (fd >= 0) ::close(fd);
        return cause;
    }
    fd_ = fd;
    path_ = path;
    return FileError::None;
}

void SharedFile::Wait(int fd)
{
    const int holder = fd >= 0 ? fd : waitFd_;
    if (holder < 0) return;
    const off_t byte = WaitByte(Now());
    // The new second is locked before the old one is let go, so a renewed
    // request never lapses in between.
    if (!SetLock(holder, F_RDLCK, byte, 1)) {
        if (fd >= 0) ::close(fd);
        return;
    }
    if (fd >= 0) {
        StopWaiting();
        waitFd_ = fd;
        return;
    }
    // A length of 0 would mean "to the end": the edge seconds skip it.
    if (byte > kWaitBase) SetLock(holder, F_UNLCK, kWaitBase, byte - kWaitBase);
    if (byte + 1 < kWaitBase + kWaitSlots) SetLock(holder, F_UNLCK, byte + 1, kWaitBase + kWaitSlots - byte - 1);
}

void SharedFile::StopWaiting()
{
    if (waitFd_ >= 0) ::close(waitFd_);  // withdraws the request
    waitFd_ = -1;
}

int SharedFile::Adopt(int fd, const std::string& path, FileAccess access, ShareMode share)
{
    Close();
    if (fd < 0) return FileError::Generic;
    if (path.empty()) return FileError::BadPath;
    const int cause = Register(fd, access, share);
    if (cause != FileError::None) return cause;
    fd_ = fd;
    path_ = path;
    return FileError::None;
}

void SetSharedFileClock(std::function<std::time_t()> clock)
{
    ClockSeam() = std::move(clock);
}

void SetSharedFileLockSeam(std::function<void(const std::string& path)> seam)
{
    LockSeam() = std::move(seam);
}

void SharedFile::Close()
{
    if (fd_ >= 0) ::close(fd_);  // releases this description's locks
    fd_ = -1;
    path_.clear();
    StopWaiting();
}

std::int64_t SharedFile::Read(void* buffer, std::size_t count)
{
    if (fd_ < 0) return -1;
    auto* out = static_cast<char*>(buffer);
    std::size_t total = 0;
    while (total < count) {
        const ssize_t got = ::read(fd_, out + total, count - total);
        if (got < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        if (got == 0) break;
        total += static_cast<std::size_t>(got);
    }
    return static_cast<std::int64_t>(total);
}

bool SharedFile::Write(const void* buffer, std::size_t count)
{
    if (fd_ < 0) return false;
    const auto* in = static_cast<const char*>(buffer);
    while (count > 0) {
        const ssize_t written = ::write(fd_, in, count);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        in += written;
        count -= static_cast<std::size_t>(written);
    }
    return true;
}

std::int64_t SharedFile::Seek(std::int64_t offset)
{
    if (fd_ < 0 || offset < 0) return -1;
    return ::lseek(fd_, static_cast<off_t>(offset), SEEK_SET);
}

std::int64_t SharedFile::SeekToEnd()
{
    if (fd_ < 0) return -1;
    return ::lseek(fd_, 0, SEEK_END);
}

std::int64_t SharedFile::Position() const
{
    if (fd_ < 0) return -1;
    return ::lseek(fd_, 0, SEEK_CUR);
}

std::int64_t SharedFile::Size() const
{
    struct stat st{};
    if (fd_ < 0 || ::fstat(fd_, &st) != 0) return -1;
    return st.st_size;
}

bool SharedFile::SetLength(std::int64_t length)
{
    return fd_ >= 0 && length >= 0 && ::ftruncate(fd_, static_cast<off_t>(length)) == 0;
}

bool SharedFile::Flush()
{
    return fd_ >= 0 && SyncToDisk(fd_) == 0;
}

std::int64_t SharedFile::ModificationTime() const
{
    struct stat st{};
    if (fd_ < 0 || ::fstat(fd_, &st) != 0) return -1;
    return st.st_mtim.tv_sec;
}

}  // namespace platform
