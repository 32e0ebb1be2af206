#include "foundation/misc/MiscDesktop.h"

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <mutex>

#include "foundation/misc/Misc.h"
#include "foundation/services/AppServices.h"
#include "foundation/strings/StrHelpers.h"
#include "platform/core/FileOps.h"
#include "platform/core/Folders.h"

namespace MiscDesktop {

namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// The returns, their backups, PDFs and logs are the user's, in either
// edition: under the documents folder, never beside the program (an
// installed program's folder is shared by every user, a build tree's is not
// the user's). The folder holding them is made (0700) here, so callers make
// "Client Data" itself as before.
// Every path of a return asks for it, dozens of times in a start-up: the
// folders are made once and, while the folder is still there, only looked at.
std::string DefaultClientDataPath()
{
    static std::mutex mutex;
    static std::string made;
    const std::string documents = platform::DocumentsDirectory(false);
    {
        std::lock_guard lock(mutex);
        struct stat info {};
        if (!made.empty() && made == documents + "/Quorin 2016/" && ::stat(made.c_str(), &info) == 0 &&
            S_ISDIR(info.st_mode))
            return made + "Client Data/";
    }
    const std::string madeDocuments = platform::DocumentsDirectory(true);
    std::string data = madeDocuments.empty() ? platform::HomeDirectory() + "/Quorin 2016 Documents/"
                                             : madeDocuments + "/Quorin 2016/";
    if (Misc::CreateDirectoryWithMessage(data, "data", false, false) != 0 && !madeDocuments.empty()) {
        std::lock_guard lock(mutex);
        made = data;
    }
    return data + "Client Data/";
}

}  // namespace

std::string& GetClientDataPath(std::string& out, int /*ignored*/, bool defaultOnly)
{
    const std::string defaultPath = DefaultClientDataPath();
    out = defaultOnly ? defaultPath : Tax::AppServices().GetProfileString("MASTERFORM", "PREPDATAPATH", defaultPath);
    // An emptied setting would put returns and backups in the working folder.
    if (out.empty()) out = defaultPath;
    return out;
}

void ForgetFormsExplorerSelection()
{
    for (const char* value : {"ExpMod", "ExpCat", "ExpForm", "ExpCopy", "ExpField"})
        Tax::AppServices().DeleteProfileValue("FORMSTREE", value);
}

std::string& GetPathDirectory(const std::string& path, std::string& out)
{
    if (path.empty()) return out;
    std::string::size_type end = (path.size() >= 2 && path[1] == ':') ? 2 : 0;
    for (std::string::size_type i = end; i < path.size(); ++i)
        if (IsSeparator(path[i])) end = i + 1;
    out = path.substr(0, end);
    return out;
}

std::string GetFileTitle(const std::string& path)
{
    return std::filesystem::path(path).stem().string();
}

bool FileExists(const std::string& path)
{
    if (path.empty() || IsSeparator(path.back())) return false;
    if (path.find_first_of("*?") != std::string::npos) return !platform::FindFiles(path).empty();
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

bool IsImageFile(const std::string& name)
{
    static const std::array<const char*, 7> extensions = {".jpg", ".jpeg", ".jpe", ".jfif", ".gif", ".png", ".bmp"};
    const std::string::size_type dot = name.rfind('.');
    std::string ext = dot == std::string::npos ? name : name.substr(dot);
    AsciiMakeLower(ext);
    return std::any_of(extensions.begin(), extensions.end(), [&](const char* e) { return ext == e; });
}

bool ClearReadOnly(const std::string& path)
{
    const std::optional<bool> readOnly = platform::IsReadOnly(path);
    if (!readOnly || !*readOnly) return true;
    platform::SetReadOnly(path, false);
    const std::optional<bool> after = platform::IsReadOnly(path);
    return !after || !*after;
}

}  // namespace MiscDesktop
