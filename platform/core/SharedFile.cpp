// Windows share modes over open-file-description locks on reserved bytes at the far end of the file.
#include "platform/core/SharedFile.h"

#include "platform/core/FileOps.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
#include <utility>

namespace platform {

namespace {

// Four lock bytes no real file reaches. Every holder keeps a shared lock on
// the bytes of what it does (read, write) and of what it forbids others
// (deny read, deny write); an opener checks the opposite bytes for locks of
// other holders. Registering before checking means two racing openers can
// both fail, never both succeed.
constexpr off_t kLockBase = 0x7FFFFFFFFFFFFF00LL;
constexpr off_t kAccessRead = kLockBase + 0;
constexpr off_t kAccessWrite = kLockBase + 1;
constexpr off_t kDenyRead = kLockBase + 2;
constexpr off_t kDenyWrite = kLockBase + 3;

bool TakeShared(int fd, off_t byte)
{
    struct flock lock{};
    lock.l_type = F_RDLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = byte;
    lock.l_len = 1;
    while (fcntl(fd, F_OFD_SETLK, &lock) != 0) {
        if (errno != EINTR) return false;
    }
    return true;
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
    struct flock lock{};
    lock.l_type = F_UNLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = kLockBase;
    lock.l_len = 4;
    while (fcntl(fd, F_OFD_SETLK, &lock) != 0 && errno == EINTR) {
    }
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
    : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_))
{
}

SharedFile& SharedFile::operator=(SharedFile&& other) noexcept
{
    if (this != &other) {
        Close();
        fd_ = std::exchange(other.fd_, -1);
        path_ = std::move(other.path_);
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
    Close();
    if (path.empty()) return FileError::BadPath;

    const bool writes = access != FileAccess::Read;
    // Write access opens for reading too: the locks need a readable descriptor.
    int flags = (writes ? O_RDWR : O_RDONLY) | O_CLOEXEC;
    // Never truncate at open: the share check below has to pass first.
    if (disposition != OpenDisposition::OpenExisting) flags |= O_CREAT;

    // A file this open creates is private to the user, whatever the umask.
    const int fd = OpenPrivate(path, flags);
    if (fd < 0) return CauseOf(errno);

    auto fail = [fd](int cause) {
        ::close(fd);
        return cause;
    };
    const int cause = Register(fd, access, share);
    if (cause != FileError::None) return fail(cause);

    if (disposition == OpenDisposition::CreateAlways && ::ftruncate(fd, 0) != 0) return fail(CauseOf(errno));
    fd_ = fd;
    path_ = path;
    return FileError::None;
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

void SharedFile::Close()
{
    if (fd_ >= 0) ::close(fd_);  // releases this description's locks
    fd_ = -1;
    path_.clear();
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
    return fd_ >= 0 && ::fsync(fd_) == 0;
}

std::int64_t SharedFile::ModificationTime() const
{
    struct stat st{};
    if (fd_ < 0 || ::fstat(fd_, &st) != 0) return -1;
    return st.st_mtim.tv_sec;
}

}  // namespace platform
