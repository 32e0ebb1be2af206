// Path texts, checked copies and the returns folder, in the desktop program's terms.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace MiscDesktop {

// Without strip, adds a separator when the path does not end in one; with
// strip, removes every trailing separator. Both '/' and '\' count as
// separators; the one added is '/'.
void SetTrailingBackslash(std::string& path, bool strip);

// False when the source does not exist. With overwrite false and an
// existing destination nothing is copied and the answer is !failIfExists.
// Otherwise the destination is replaced (through the program's one file
// replacement, so a failed copy leaves it as it was) and the answer is
// whether that worked. The copy takes the source's permissions, or mode
// when given (0600 for files holding tax data).
bool CopyFileChecked(const std::string& source, const std::string& destination, bool failIfExists, bool overwrite,
                     std::optional<unsigned int> mode = std::nullopt);

// The path with each component as the file system names it (this system
// has no short names, so each is checked and kept); false, out untouched,
// when a component does not exist.
bool GetLongPathName(const std::string& path, std::string& out);

// The folder where returns are kept by default (the client data folder). The
// alternative folder of electronic filing is never set in this program, so
// the flag changes nothing.
std::string GetDataFolder(bool alternative);

// The folder where Submit Later keeps e-files for the preparer's batch: the
// client data folder's "SEND/" with fullPath, else "SEND/" alone.
std::string GetSendFolder(bool fullPath);

// True when the name ends in ".pdf", compared with case.
bool IsPdfFile(const std::string& name);

// A name from outside (a server, a manifest) that may be joined to a folder:
// a plain file name of at most 255 bytes, not "." or "..", without '/', '\',
// NUL or another control character. Anything else could place the file
// outside the folder, or somewhere the name does not say.
bool IsPlainFileName(std::string_view name);

}  // namespace MiscDesktop
