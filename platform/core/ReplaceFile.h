// The one way the program replaces a file it keeps: a new file beside the target, renamed over it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <time.h>

#include "platform/core/SharedFile.h"

namespace platform {

// The system calls a replacement makes, replaceable so that tests can give
// the failures of a full or read-only disk. An empty member is the real call;
// a replacement sets errno and returns -1 to fail, as the real one does.
struct ReplaceFileCalls {
    std::function<int(const char* path, int flags, mode_t mode)> open;
    std::function<ssize_t(int fd, const void* bytes, std::size_t count)> write;
    std::function<int(int fd)> fsync;
    std::function<int(const char* from, const char* to)> rename;
};

struct ReplaceOptions {
    // Permissions of the new file. Tax data stays private to the user.
    unsigned int mode = 0600;
    // An existing target keeps its permissions instead of `mode`.
    bool keepExistingMode = false;
    // An existing target keeps its owner and group where the process may
    // hand a file over (its group alone otherwise).
    bool keepExistingOwner = false;
    // An existing target without the owner's write bit (the read-only
    // attribute) is not replaced: EACCES.
    bool refuseReadOnlyTarget = false;
    // A target that is a symbolic link stays one: the file it names is
    // replaced, in that file's folder. Otherwise the link itself is replaced.
    bool replaceLinkedFile = false;
    // The target must not exist: the new file is linked in place instead of
    // renamed, so one that appears meanwhile is never replaced (EEXIST).
    bool failIfExists = false;
    // Modification time of the new file (a copy keeps its source's); unset
    // keeps the time of writing.
    std::optional<struct timespec> modificationTime;
    // Flushes the new file and then its folder to disk, so the replacement
    // outlasts a crash. Only data the program can make again (generated
    // files, caches, page files) may skip the wait: after a crash such a
    // file is the old one, the new one or, on some file systems, empty.
    bool durable = true;

    // Set: the new file is held with this access and share mode from its
    // creation, so the share locks are on it before the rename makes it the
    // target and another opener never finds the target unheld. On success
    // the file is handed over open in *keepOpen; on failure *keepOpen is
    // left as it was (a file held there keeps its locks on the old file).
    SharedFile* keepOpen = nullptr;
    FileAccess keepAccess = FileAccess::ReadWrite;
    ShareMode keepShare = ShareMode::DenyNone;

    ReplaceFileCalls calls;
};

// Where a content producer writes the new file.
class ReplaceSink {
public:
    ReplaceSink(int fd, const ReplaceFileCalls& calls) : fd_(fd), calls_(calls) {}

    // Writes every byte, resuming after short writes and interruptions.
    // False after a failure, which the replacement then reports.
    bool Write(const void* bytes, std::size_t count);
    bool Write(std::string_view bytes) { return Write(bytes.data(), bytes.size()); }
    // A producer that cannot produce (its source unreadable) says why and
    // returns this false; the replacement reports it as the failure.
    bool Fail(int error, const std::string& reason);

    // Set after the first failure; later writes fail at once.
    bool Failed() const { return failed_; }
    // errno of the failure (0 when none was given) and its reason ("" for a
    // failed write, whose reason is the error's text).
    int Error() const { return error_; }
    const std::string& Reason() const { return reason_; }

private:
    int fd_;
    const ReplaceFileCalls& calls_;
    int error_ = 0;
    std::string reason_;
    bool failed_ = false;
};

using ReplaceProducer = std::function<bool(ReplaceSink& sink)>;

struct ReplaceResult {
    // True when the new file is in place.
    bool ok = false;
    // errno of the call that failed, 0 when none gave one. On success,
    // nonzero when the folder could not be flushed: the file was replaced,
    // but the rename may not outlast a crash.
    int error = 0;
    // What failed, with the file and the system's reason; empty on a clean
    // success.
    std::string message;
};

// Replaces `target` so that a failure never damages the file that was there:
// a new file with a unique, unpredictable name is created beside it (never
// through an existing name or a link), gets its mode, receives the content,
// is flushed to disk and renamed over the target; then the folder is
// flushed (both flushes unless `durable` is off). On any failure the new file is removed, the target is as it was,
// and the result says what failed. An existing target that is not a regular
// file is never replaced.
ReplaceResult ReplaceFile(const std::string& target, std::string_view content, const ReplaceOptions& options = {});
// The same with content written by `produce`, which returns false when it
// fails (after a failed sink write or a call of ReplaceSink::Fail).
ReplaceResult ReplaceFile(const std::string& target, const ReplaceProducer& produce,
                          const ReplaceOptions& options = {});

}  // namespace platform
