#include "store/desktopdata/AttachmentFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace Tax {

namespace {

std::string Cause(int error)
{
    return std::strerror(error);
}

}  // namespace

AttachmentFile::~AttachmentFile()
{
    Close();
}

AttachmentFile::AttachmentFile(AttachmentFile&& other) noexcept
{
    *this = std::move(other);
}

AttachmentFile& AttachmentFile::operator=(AttachmentFile&& other) noexcept
{
    if (this != &other) {
        Close();
        fd = std::exchange(other.fd, -1);
        path = std::move(other.path);
        device = other.device;
        inode = other.inode;
        size = other.size;
        modifiedSeconds = other.modifiedSeconds;
        modifiedNanoseconds = other.modifiedNanoseconds;
    }
    return *this;
}

bool AttachmentFile::Open(const std::string& filePath, int sameAs, std::string& error)
{
    Close();
    const int opened = ::open(filePath.c_str(), O_RDONLY | O_CLOEXEC);
    if (opened < 0) {
        error = "cannot open " + filePath + " to read its attachments: " + Cause(errno);
        return false;
    }
    struct stat status {};
    if (::fstat(opened, &status) != 0 || !S_ISREG(status.st_mode)) {
        error = filePath + " is not a readable file";
        ::close(opened);
        return false;
    }
    if (sameAs >= 0) {
        struct stat held {};
        if (::fstat(sameAs, &held) != 0 || held.st_dev != status.st_dev || held.st_ino != status.st_ino) {
            error = filePath + " was replaced while its attachments were being read";
            ::close(opened);
            return false;
        }
    }
    fd = opened;
    path = filePath;
    device = static_cast<std::uint64_t>(status.st_dev);
    inode = static_cast<std::uint64_t>(status.st_ino);
    size = static_cast<std::int64_t>(status.st_size);
    modifiedSeconds = static_cast<std::int64_t>(status.st_mtim.tv_sec);
    modifiedNanoseconds = static_cast<std::int64_t>(status.st_mtim.tv_nsec);
    return true;
}

void AttachmentFile::Close()
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

bool AttachmentFile::Unchanged(std::string& error) const
{
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        error = "cannot check " + path + ": " + Cause(errno);
        return false;
    }
    if (static_cast<std::int64_t>(status.st_size) < size) {
        error = path + " was cut short after its attachments were read";
        return false;
    }
    if (static_cast<std::int64_t>(status.st_size) != size ||
        static_cast<std::int64_t>(status.st_mtim.tv_sec) != modifiedSeconds ||
        static_cast<std::int64_t>(status.st_mtim.tv_nsec) != modifiedNanoseconds) {
        error = path + " was changed by another program after its attachments were read";
        return false;
    }
    return true;
}

bool AttachmentFile::Read(std::int64_t offset, void* out, std::size_t count, std::string& error) const
{
    if (fd < 0) {
        error = "the return file's attachments are not open";
        return false;
    }
    if (offset < 0 || static_cast<std::uint64_t>(offset) + count > static_cast<std::uint64_t>(size)) {
        error = "an attachment lies outside " + path;
        return false;
    }
    if (!Unchanged(error))
        return false;
    auto* bytes = static_cast<unsigned char*>(out);
    std::size_t done = 0;
    while (done < count) {
        const ssize_t got = ::pread(fd, bytes + done, count - done, static_cast<off_t>(offset) + static_cast<off_t>(done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            error = "cannot read " + path + ": " + Cause(errno);
            return false;
        }
        if (got == 0) {
            error = path + " was cut short after its attachments were read";
            return false;
        }
        done += static_cast<std::size_t>(got);
    }
    // A write that landed while reading shows in the file's time.
    return Unchanged(error);
}

}  // namespace Tax
