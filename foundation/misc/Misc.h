#pragma once

// The program's folders and file-name helpers. Folder texts end with '/'.
// Paths that come from Windows (settings, return files) may carry '\'; the
// name-splitting functions accept either separator.

#include <string>

namespace Misc {

// Folder of the running program.
std::string& GetProgramDirectory(std::string& out);

// Client return folder: the setting MASTERFORM PREPDATAPATH, else (and always
// with defaultOnly) "Client Data/" in the user's data folder under the
// documents folder (MiscDesktop::GetClientDataPath). The integer is ignored.
std::string& GetClientDataPath(std::string& out, int ignored = 0, bool defaultOnly = false);

// Client return folder + "Untitled", for every return type; no extension.
std::string& GetUntitledReturnPath(std::string& out, int returnType = 0);

// The file name of a path (drive, folder and extension removed; the extension
// being the last point and what follows it), with its extension when asked.
// An empty or null path leaves out untouched.
std::string& SplitFileName(const char* path, std::string& out, bool withExtension);
std::string& SplitFileName(const std::string& path, std::string& out, bool withExtension);

// Replaces every "%MY DOCUMENTS%" (matched without regard to case) by the
// user's documents folder, created when missing, then expands environment
// variables written as %NAME%. The rest of the path keeps its case. When the
// documents folder cannot be found the placeholder stays, upper-cased.
std::string& ExpandDocumentsPath(std::string& out, const std::string& path);

// The program's temporary folder, expanded; private to the user (0700) when
// the program creates it.
std::string& GetTempDirectory(std::string& out);

// The temporary folder as stored, unexpanded: the setting MASTERFORM
// PrepTempPath ('\' turned into '/', one trailing '/') when that folder exists
// or can be created; else the data folder + "tmp/", created, or a "tmp/"
// folder beside the program when it cannot be made there. The flag is unused.
std::string& GetTempDirectorySetting(std::string& out, int flag = 0);

// Creates the folder (one level), private to the user (0700 whatever the
// umask; an existing folder keeps its mode). Returns 1 when it was created or already
// is a folder, else 0. On failure, with showMessage, tells the user
// "Unable to create <displayName> directory." With fallback, the folder's last
// component is created in the program folder instead and path becomes that
// folder (whatever the outcome). Shows its message on the calling thread.
int CreateDirectoryWithMessage(std::string& path, const std::string& displayName, bool showMessage,
                               bool fallback);

// Who is working, for logs and record locks: the online session's user name
// when the practice is online; else the local user who signed in to the
// program; else "computer\user" from the system. The last two lower case.
std::string& GetUserIdentity(std::string& out);

}  // namespace Misc

// True when the file name, without folder and extension, is "Untitled" in
// any case; false for an empty path.
bool IsUntitledFileName(const std::string& path);

// The local user who signed in to the program (preparer edition); empty until
// then. Written only by the sign-in on the user-interface thread.
extern std::string CurrentLocalUserName;
