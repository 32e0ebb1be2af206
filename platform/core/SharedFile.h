// A file opened with Windows-style access and share modes, enforced between threads and processes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace platform {

enum class FileAccess { Read, Write, ReadWrite };
enum class ShareMode { DenyNone, DenyRead, DenyWrite, DenyReadWrite };
enum class OpenDisposition {
    OpenExisting,  // fails when the file is missing
    OpenOrCreate,  // creates a missing file, keeps an existing one's content
    CreateAlways,  // creates or empties the file
};

// Causes of a failed open, numbered as the framework's file exceptions.
namespace FileError {
constexpr int None = 0;
constexpr int Generic = 1;
constexpr int NotFound = 2;
constexpr int BadPath = 3;
constexpr int TooManyOpenFiles = 4;
constexpr int AccessDenied = 5;
constexpr int SharingViolation = 11;
constexpr int DiskFull = 13;
}  // namespace FileError

// Share modes are kept with open-file-description locks on bytes far beyond
// any real content, so every SharedFile (another thread's as well as another
// process's) sees every other one. An open fails with SharingViolation when
// its access is denied by a holder's share mode or its share mode denies a
// holder's access, as on Windows. Only SharedFile opens take part: plain
// opens of the same file are neither stopped nor seen.
//
// Saves replace the file by rename (platform::ReplaceFile) with the saver's
// locks moved to the new file. Open therefore holds its locks only on the
// file the path names once they are taken: an opener that opened the old
// file just before a rename opens again (a few times, then SharingViolation),
// so it never reads or saves over a file that is no longer the data.
//
// Waiting writers get a turn: an Open with write access that fails with
// SharingViolation leaves a request on the file while the object waits,
// renewed by each further Open and lapsing about two seconds after the last.
// While a request stands, an opener that would deny writing without writing
// itself (a reader keeping writers out) fails with SharingViolation, so the
// holders drain and the writer's next attempt gets in. The request ends with
// a successful or different Open, Close, or the object.
//
// Write access also reads, and a file without the owner's write bit (the
// read-only attribute) refuses write access with AccessDenied.
// One object is used by one thread at a time.
class SharedFile {
public:
    SharedFile() = default;
    ~SharedFile();
    SharedFile(SharedFile&& other) noexcept;
    SharedFile& operator=(SharedFile&& other) noexcept;
    SharedFile(const SharedFile&) = delete;
    SharedFile& operator=(const SharedFile&) = delete;

    // Closes any open file first. Returns FileError::None or the cause.
    // Retrying a write-access open with the same object after a
    // SharingViolation keeps its request for a turn standing.
    int Open(const std::string& path, FileAccess access, ShareMode share,
             OpenDisposition disposition = OpenDisposition::OpenExisting);
    // Takes over fd, a descriptor of a regular file that path names (open
    // for reading and writing when access writes), and registers access and
    // share mode on it as Open does. Closes any open file first. On
    // FileError::None the object owns fd; otherwise fd stays the caller's,
    // still open and without share locks.
    int Adopt(int fd, const std::string& path, FileAccess access, ShareMode share);
    // Closes the file and withdraws a waiting writer's request.
    void Close();
    bool IsOpen() const { return fd_ >= 0; }
    const std::string& Path() const { return path_; }
    int Descriptor() const { return fd_; }

    // Bytes read (0 at the end), -1 on failure.
    std::int64_t Read(void* buffer, std::size_t count);
    // True when every byte was written.
    bool Write(const void* buffer, std::size_t count);
    // Positions from the start; the new position, -1 on failure.
    std::int64_t Seek(std::int64_t offset);
    std::int64_t SeekToEnd();
    std::int64_t Position() const;
    std::int64_t Size() const;
    bool SetLength(std::int64_t length);
    // Flushes to disk.
    bool Flush();
    // Modification time in seconds since 1970; -1 on failure.
    std::int64_t ModificationTime() const;

private:
    // Checks fd's file and takes the share locks; FileError::None or the
    // cause, with no locks left on fd then.
    static int Register(int fd, FileAccess access, ShareMode share);
    // Puts this object's request for a turn on fd's file, dropping the one
    // it had (fd < 0: renews the one it has).
    void Wait(int fd);
    void StopWaiting();

    int fd_ = -1;
    std::string path_;
    // Holds the request of a writer waiting for its turn; not the open file.
    int waitFd_ = -1;
};

// Tests only: called by every Open with the path between opening the file
// and taking its share locks, so a test can replace the file in that moment.
// Set it while no other thread opens a SharedFile; an empty one removes it.
void SetSharedFileLockSeam(std::function<void(const std::string& path)> seam);

}  // namespace platform
