// Where things live on this system: program, documents, configuration and temporary folders; machine and user names.
#pragma once

#include <string>

namespace platform {

// The running program's folder (from /proc/self/exe) with a trailing '/'.
std::string ProgramDirectory();
// Overrides it for tests and tools ('/' added when missing); empty restores it.
void SetProgramDirectory(const std::string& folder);

// $XDG_CONFIG_HOME when it is an absolute path, else $HOME/.config; no
// trailing '/'.
std::string ConfigHome();
// $XDG_DATA_HOME when it is an absolute path, else $HOME/.local/share; no
// trailing '/'.
std::string DataHome();
// The user's home folder ($HOME, else the password database); no trailing '/'.
std::string HomeDirectory();

// The user's documents folder: XDG_DOCUMENTS_DIR of user-dirs.dirs in
// ConfigHome(), else ~/Documents; no trailing '/', as the system spells it.
// With `create` a missing folder is created; empty when that fails.
std::string DocumentsDirectory(bool create);

// A temporary folder private to this user (mode 0700, owned by the user,
// not a symbolic link) under $TMPDIR (else /tmp), with a trailing '/'.
// Empty when no such folder can be had.
std::string TempDirectoryBase();

// The machine's host name; empty when unknown.
std::string ComputerName();
// The login name of the effective user; empty when unknown.
std::string UserName();

}  // namespace platform
