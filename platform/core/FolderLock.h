// An exclusive lock on a folder that serialises read-modify-write cycles of the files in it.
#pragma once

#include <string>

namespace platform {

// Held from construction to destruction. Excludes other holders in other
// processes and, because the lock belongs to each separate open, in other
// threads of this process as well. A folder that cannot be opened gives no
// lock (the caller's write then goes ahead unserialised).
class FolderLock {
public:
    explicit FolderLock(const std::string& folder);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    bool IsLocked() const { return locked_; }

private:
    int fd_ = -1;
    bool locked_ = false;
};

}  // namespace platform
