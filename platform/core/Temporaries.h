// Temporary files of the program: names that say which process made them, and the removal of those left behind.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace platform {

// Who made a temporary file. `boot` is the start of the system's boot id
// (8 hex digits, "" when unknown) and `start` the process's start time in
// clock ticks since boot (0 when unknown): together with the process id they
// tell a process still running from a later one that got the same id.
struct TemporaryOwner {
    pid_t pid = 0;
    std::string boot;
    std::uint64_t start = 0;
    // Written by an older release: only the process id is known.
    bool legacy = false;
};

// The part of a temporary name that names this process:
// "quorin-<pid>-<boot>-<start>".
std::string TemporaryOwnerTag();

// The name of a temporary file beside `targetName` (a name, no folder):
// ".<targetName>.quorin-<pid>-<boot>-<start>.<random>.tmp". `random` makes it
// unpredictable; the caller creates it with O_EXCL.
std::string TemporaryName(std::string_view targetName, std::string_view random);

// The owner named by a temporary name of the program: the form above, or the
// older ".<name>.save<pid>_<n>" of return saves. nullopt for any other name.
std::optional<TemporaryOwner> ParseTemporaryName(std::string_view name);

// True when the process that made a temporary file has certainly ended: a
// different boot, no process of that id, or one that started at another
// time. A process that may still be running is never counted as ended.
bool TemporaryOwnerIsGone(const TemporaryOwner& owner);

struct StaleRemoval {
    std::vector<std::string> removed;  // paths removed
    std::vector<std::string> failed;   // "path: reason" of those that could not be
};

// Removes from `folder` (not its sub-folders) the program's temporary files
// whose process has ended: regular files of this user whose names parse as
// above. Nothing else is touched.
StaleRemoval RemoveStaleTemporaries(const std::string& folder);

}  // namespace platform
