/*
 * Works out where the program keeps its documents and PDF files, and manages lists of temporary
 * files. Folder functions fall back to a default when the preferred place is unset or cannot be
 * made, and may create folders on the way. A list, or manifest, is a text file in the temporary
 * folder with one file name per line: AppendTempListLine adds names, and UpdateTempList deletes
 * the named files and rewrites the list. Names with a path in them are refused, which keeps
 * deletions inside that folder.
 */
#include "efile/misc/ProgramFolders.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <system_error>
#include <vector>

#include "foundation/constants/GlobalConstants.h"
#include "foundation/misc/DesktopFiles.h"
#include "foundation/misc/Misc.h"
#include "foundation/services/AppServices.h"
#include "foundation/strings/StrHelpers.h"
#include "modules/host/CTaxModule.h"
#include "platform/core/Prompt.h"
#include "platform/core/ReplaceFile.h"

namespace Misc {

namespace {

constexpr const char* kFallbackName = "Quorin 2016 Documents/";
constexpr const char* kTitle = "Quorin 2016";

bool FolderExists(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string WithoutTrailingSlash(std::string path)
{
    // Removes one slash at most, so "/" becomes empty.
    if (!path.empty() && path.back() == '/')
        path.pop_back();
    return path;
}

}  // namespace

std::string GetPDFFolder(bool defaultOnly)
{
    std::string folder = MiscDesktop::GetDataFolder(false);
    MiscDesktop::SetTrailingBackslash(folder, false);
    const std::string fallback = folder + "PDF/";
    // This way out creates nothing on its own; only the path is wanted.
    if (defaultOnly) return fallback;
    folder = Tax::AppServices().GetProfileString("MASTERFORM", "PrepPDFPath", fallback);
    if (folder.empty()) folder = fallback;
    // Only the program's own folder is made here, and never beside the
    // program: a folder the user chose is theirs to make.
    if (!FolderExists(folder) && StrEqualNoCase(folder, fallback))
        CreateDirectoryWithMessage(folder, "PDF", false, false);
    return folder;
}

std::string GetDataDirectory()
{
    // The placeholder form is what gets returned, so a stored path still holds if the documents
    // folder moves. GetExpandedDataFolder gives the real path.
    const std::string stored = Tax::MyDocumentsPlaceholder + "/Quorin 2016/";
    std::string expanded;
    ExpandDocumentsPath(expanded, stored);
    // A text that still begins with the placeholder was not expanded, and creating it would make a
    // folder with the placeholder as its name.
    if (expanded.rfind(Tax::MyDocumentsPlaceholder, 0) != 0) {
        if (FolderExists(expanded) || CreateDirectoryWithMessage(expanded, "data", false, false) == 1)
            return stored;
    }
    const char* home = std::getenv("HOME");
    std::string fallback = std::string(home != nullptr && *home != '\0' ? home : ".") + "/" + kFallbackName;
    if (FolderExists(fallback))
        return fallback;
    // The message appears only when the folder has just been made. On later calls it exists and is
    // returned above without a message.
    if (CreateDirectoryWithMessage(fallback, "data", false, true) == 1) {
        platform::MessageBox("Unable to create the " + WithoutTrailingSlash(stored) + " directory.\r\n" +
                                 "The new data directory is located in " + WithoutTrailingSlash(fallback) + ".",
                             kTitle, platform::MB_OK | platform::MB_ICONEXCLAMATION);
    }
    return fallback;
}

std::string GetExpandedDataFolder()
{
    std::string expanded;
    return ExpandDocumentsPath(expanded, GetDataDirectory());
}

std::string GetDisplayDataPath(const std::string& path)
{
    if (StrStartsWithNoCase(path, Tax::MyDocumentsPlaceholder))
        return Tax::MyDocumentsWord + path.substr(Tax::MyDocumentsPlaceholder.size());
    return path;
}

std::string MakeDocumentsRelative(const std::string& path)
{
    const std::string& word = Tax::MyDocumentsWord;
    // The word must end the path or be followed by a separator, so a folder whose name merely
    // begins with it is left alone.
    if (StrStartsWithNoCase(path, word) &&
        (path.size() == word.size() || path[word.size()] == '/' || path[word.size()] == '\\'))
        return Tax::MyDocumentsPlaceholder + path.substr(word.size());
    return path;
}

bool IsCommandLineFileAccepted(const std::string& path)
{
    struct stat info {};
    // Follows links and accepts regular files only, so folders and pipes are refused.
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}


std::string GetOverrideScriptPath(CTaxModule* module)
{
    if (module == nullptr)
        return {};
    const std::string name = module->GetName().c_str();
    std::string folder;
    GetTempDirectory(folder);
    // FEDERAL gives "AD_USOverrides.ivs" and NY gives "AD_NYOverrides.ivs".
    return folder + "AD_" + (name == "FEDERAL" ? std::string("US") : name) + "Overrides.ivs";
}

bool AppendTempListLine(const std::string& manifest, const std::string& line)
{
    if (!MiscDesktop::IsPlainFileName(manifest) || !MiscDesktop::IsPlainFileName(line))
        return false;
    std::string folder;
    GetTempDirectory(folder);
    const std::string path = folder + manifest;
    // Append mode puts each write at the current end of the file, so earlier lines are not
    // overwritten. A new list is readable by its owner only.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const std::string text = line + "\n";
    // A partial write counts as a failure.
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    return written;
}

void UpdateTempList(const std::string& manifest, const std::string& entry, bool all)
{
    if (!MiscDesktop::IsPlainFileName(manifest))
        return;
    std::string folder;
    GetTempDirectory(folder);
    const std::string path = folder + manifest;
    std::ifstream in(path);
    if (!in)
        return;
    // The set drops duplicates and sorts the names, so the original order is lost on rewriting.
    std::set<std::string> kept;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        if ((all || line == entry) && MiscDesktop::IsPlainFileName(line)) {
            // A file already gone counts as deleted. After any other failure the name stays
            // listed, so a later call can try again.
            if (::unlink((folder + line).c_str()) == 0 || errno == ENOENT)
                continue;
        }
        kept.insert(line);
    }
    in.close();
    // A list with no names left is removed instead of being kept empty.
    if (kept.empty()) {
        ::unlink(path.c_str());
        return;
    }
    std::string text;
    for (const std::string& name : kept)
        text += name + "\n";
    platform::ReplaceOptions options;
    options.durable = false;
    platform::ReplaceFile(path, text, options);
}

void ClearTempList(const std::string& manifest)
{
    UpdateTempList(manifest, {}, true);
}

void RemoveFromTempLists(const std::string& entry)
{
    std::string folder;
    GetTempDirectory(folder);
    // The names are gathered first because UpdateTempList removes or replaces files in the very
    // folder being walked.
    std::vector<std::string> manifests;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (it->path().extension() == ".mf")
            manifests.push_back(it->path().filename().string());
    }
    for (const std::string& manifest : manifests)
        UpdateTempList(manifest, entry, false);
}

}  // namespace Misc
