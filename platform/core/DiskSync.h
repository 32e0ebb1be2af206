// The program's one flush of a file or folder to disk, counted.
#pragma once

#include <cstdint>

namespace platform {

// fsync(2) of `fd`, resumed after an interruption: 0, or -1 with errno set.
// Every flush the program asks for goes through here, so a start-up or a
// save can be held to how often it waits for the disk.
int SyncToDisk(int fd);

// Flushes asked for since the process started (failed ones included).
std::uint64_t DiskSyncCount();

}  // namespace platform
