// The return files' types on the desktop: a shared-MIME-info type and a
// desktop entry per return extension in the user's XDG data folder, so a
// return opened from a file manager starts the program with it.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace FileTypes {

struct ReturnFileType {
    int returnType;          // 1 1040, 2 1120S, 3 1120, 4 1065, 5 1041, 6 990
    const char* extension;   // without the point
    const char* typeId;      // the type's id, also the desktop entry's name
    const char* typeName;
};

// The six return types in the order they are registered (1040, 1065, 1120,
// 1120S, 990, 1041).
const std::vector<ReturnFileType>& ReturnFileTypes();

// "application/x-" and the type id in small letters.
std::string MimeTypeOf(const ReturnFileType& type);
// File names under mime/packages and applications.
std::string MimePackageFileName(const ReturnFileType& type);
std::string DesktopEntryFileName(const ReturnFileType& type);

// The shared-MIME-info package of one type: its comment and glob.
std::string MimePackageText(const ReturnFileType& type);
// The desktop entry that opens one type's files with `program` (hidden
// from menus; the installed program has its own entry).
std::string DesktopEntryText(const ReturnFileType& type, const std::string& program);
// One argument of a desktop entry's Exec line, quoted where the desktop
// entry rules ask for it, '%' doubled, then escaped as a string value.
std::string ExecArgument(const std::string& argument);

// Adds "<mime type>=<entry>;" to [Default Applications] of a mimeapps.list
// text for each pair whose type has no default there yet; other lines stay.
std::string WithDefaultApplications(const std::string& mimeappsText,
                                    const std::vector<std::pair<std::string, std::string>>& defaults);

// Runs a program (absolute path first) with its arguments; true when it
// was started.
using ToolRunner = std::function<bool(const std::vector<std::string>& command)>;
// Starts the program without waiting for it.
bool RunDetached(const std::vector<std::string>& command);
// The absolute path of `name` on PATH, "" when not there.
std::string FindOnPath(const std::string& name);

struct Folders {
    std::string dataHome;    // $XDG_DATA_HOME
    std::string configHome;  // $XDG_CONFIG_HOME
};
// $XDG_DATA_HOME and $XDG_CONFIG_HOME when absolute, else under $HOME.
Folders UserFolders();

struct Outcome {
    std::vector<std::string> written;  // files written because missing or changed
    std::vector<std::string> failed;   // "<file>: <reason>"
    bool mimeRefreshed = false;
    bool desktopRefreshed = false;
};

// Writes, for each of `returnTypes` (the installed ones), its MIME package
// and desktop entry when missing or different, and the type's default
// application when the user has none; then refreshes the MIME database and
// the desktop entry database with their tools when those exist and
// something changed (or their caches are missing).
Outcome RegisterReturnFileTypes(const Folders& folders, const std::string& program, const std::vector<int>& returnTypes,
                                const ToolRunner& run = RunDetached);

}  // namespace FileTypes
