#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace Tax {

// Where an attachment left in the return file lies.
struct AttachmentBlob {
    std::int64_t offset = 0;  // from the start of the file
    std::int32_t size = 0;
};

// A read-only hold on the return file whose attachment area was indexed, so
// that each attachment is read only when it is asked for. The file is held
// by its own descriptor (no share mode: the manager's own open has checked
// access), so a save that renames a new file over the path leaves this one
// readable as it was. A file written in place or cut short since it was
// taken is noticed: a read then fails with a message, never giving bytes of
// another content.
class AttachmentFile {
public:
    AttachmentFile() = default;
    ~AttachmentFile();
    AttachmentFile(AttachmentFile&& other) noexcept;
    AttachmentFile& operator=(AttachmentFile&& other) noexcept;
    AttachmentFile(const AttachmentFile&) = delete;
    AttachmentFile& operator=(const AttachmentFile&) = delete;

    // Opens path for reading. When sameAs is a descriptor (>= 0), the file
    // must be the one it names. False with error set otherwise.
    bool Open(const std::string& path, int sameAs, std::string& error);
    void Close();
    bool IsOpen() const { return fd >= 0; }
    // The file's size when it was taken.
    std::int64_t Size() const { return size; }

    // Reads exactly count bytes at offset. False with error set when the
    // range lies outside the file as taken, or the file has changed since.
    bool Read(std::int64_t offset, void* out, std::size_t count, std::string& error) const;

private:
    // False with error set when the file is no longer as it was taken.
    bool Unchanged(std::string& error) const;

    int fd = -1;
    std::string path;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedSeconds = 0;
    std::int64_t modifiedNanoseconds = 0;
};

}  // namespace Tax
