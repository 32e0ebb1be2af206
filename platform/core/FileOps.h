// File helpers the Windows file API gave for free: copies with times, wildcard search, attributes, atomic writes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace platform {

// Modes of what the program creates for the user: tax data and the folders
// that hold it are the user's alone, whatever the umask.
constexpr mode_t kPrivateFileMode = 0600;
constexpr mode_t kPrivateFolderMode = 0700;

// open(2) for files the program keeps: with O_CREAT in `flags` a missing file
// is created with kPrivateFileMode exactly (the umask neither widens nor
// narrows it); an existing file is opened as it is and keeps its mode. -1
// with errno on failure.
int OpenPrivate(const std::string& path, int flags);

// Creates the folder with kPrivateFolderMode exactly; an existing folder is
// kept as it is. True when the folder exists afterwards.
bool MakePrivateFolder(const std::string& folder);
// The same for every missing level of the path.
bool MakePrivateFolders(const std::string& folder);

// Copies `from` to `to` with its contents, permissions (or `mode` when set)
// and modification time. The target is replaced through ReplaceFile; with `failIfExists` an
// existing target is left alone and the copy fails, and a read-only target is
// never replaced. False on any failure, with errno set (the target is then
// unchanged).
bool CopyFileKeepingTime(const std::string& from, const std::string& to, bool failIfExists,
                         std::optional<unsigned int> mode = std::nullopt);

struct FoundFile {
    std::string name;  // the entry's name, without folder
    std::string path;  // folder of the pattern + name
    bool isDirectory = false;
    std::int64_t size = 0;
    std::int64_t modified = 0;  // seconds since 1970 (UTC)
};

// Entries of the pattern's folder whose names match its last component,
// without regard to case: '*' matches any run of characters, '?' exactly
// one, and a final ".*" also matches names without a point ("*.*" finds
// every entry). "." and ".." are never
// returned. A pattern ending in '/' or naming a missing folder finds nothing.
// Sorted by name.
std::vector<FoundFile> FindFiles(const std::string& pattern);
// The match rule of FindFiles for one name.
bool WildcardMatch(std::string_view pattern, std::string_view name);

// The read-only attribute is the owner's write permission bit.
// nullopt when the file's status cannot be read.
std::optional<bool> IsReadOnly(const std::string& path);
// Sets or clears the attribute; the file's times stay as they are.
bool SetReadOnly(const std::string& path, bool readOnly);

// Modification time in seconds since 1970 (UTC); nullopt when unreadable.
std::optional<std::int64_t> GetModificationTime(const std::string& path);
bool SetModificationTime(const std::string& path, std::int64_t secondsSince1970);

// Replaces `path` with `data` through ReplaceFile, so a failure never damages
// the file that was there. An existing file keeps its permissions; a new one
// gets `newFileMode`. False on failure, with errno set.
bool WriteFileAtomically(const std::string& path, std::string_view data,
                         unsigned int newFileMode = kPrivateFileMode);

// The whole file; nullopt when it cannot be read.
std::optional<std::string> ReadWholeFile(const std::string& path);

}  // namespace platform
