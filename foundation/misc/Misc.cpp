#include "foundation/misc/Misc.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "foundation/constants/GlobalConstants.h"
#include "foundation/misc/MiscDesktop.h"
#include "foundation/services/AppServices.h"
#include "foundation/strings/StrHelpers.h"
#include "platform/core/FileOps.h"
#include "platform/core/Folders.h"
#include "platform/core/Prompt.h"

std::string CurrentLocalUserName;

namespace Misc {

namespace {

const char* const ProgramTitle = "Quorin 2016";

// Stored form of the program's data folder in the user's documents.
std::string DataDirectoryStored()
{
    return Tax::MyDocumentsPlaceholder + "/Quorin 2016/";
}

// Every folder the program makes holds the user's tax data or logs.
constexpr mode_t PrivateFolderMode = platform::kPrivateFolderMode;

bool IsFolder(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// One level, like the system call it stands for. A file of that name is not
// a folder and counts as a failure. A new folder gets `mode` exactly, whatever
// the umask; an existing one keeps its own.
bool MakeFolder(const std::string& path, mode_t mode)
{
    if (path.empty()) return false;
    if (::mkdir(path.c_str(), mode) == 0) {
        ::chmod(path.c_str(), mode);
        return true;
    }
    return errno == EEXIST && IsFolder(path);
}

int CreateFolder(std::string& path, const std::string& displayName, bool showMessage, bool fallback, mode_t mode)
{
    if (MakeFolder(path, mode)) return 1;
    if (showMessage) {
        platform::MessageBox("Unable to create " + displayName + " directory.\nPlease verify you have room on your drive.",
                             ProgramTitle, platform::MB_OK);
    }
    if (!fallback) return 0;

    std::string moved = path;
    for (char& c : moved)
        if (c == '\\') c = '/';
    if (!moved.empty() && moved.back() == '/') moved.pop_back();
    const std::string::size_type slash = moved.rfind('/');
    const std::string last = slash == std::string::npos ? moved : moved.substr(slash + 1);
    GetProgramDirectory(path);
    path += last + "/";
    return MakeFolder(path, mode) ? 1 : 0;
}

// A folder the program made for its temporary files stays private even when
// an earlier run or the umask left it open.
void MakePrivate(const std::string& folder)
{
    struct stat info {};
    if (::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() &&
        (info.st_mode & 07777) != PrivateFolderMode)
        ::chmod(folder.c_str(), PrivateFolderMode);
}

// %NAME% as the system expands it: an unknown name stays as written. Names
// are tried as written, then in upper case (the system ignores their case).
std::string ExpandEnvironment(const std::string& text)
{
    std::string result;
    std::string::size_type pos = 0;
    while (pos < text.size()) {
        const std::string::size_type open = text.find('%', pos);
        if (open == std::string::npos) break;
        result.append(text, pos, open - pos);
        const std::string::size_type close = text.find('%', open + 1);
        if (close == std::string::npos) {
            pos = open;
            break;
        }
        const std::string name = text.substr(open + 1, close - open - 1);
        const char* value = name.empty() ? nullptr : std::getenv(name.c_str());
        if (!value && !name.empty()) value = std::getenv(AsciiUpper(name).c_str());
        if (value) {
            result += value;
            pos = close + 1;
        } else {
            // The closing sign may open the next name.
            result += '%';
            result += name;
            pos = close;
        }
    }
    result.append(text, pos, std::string::npos);
    return result;
}

}  // namespace

std::string& GetProgramDirectory(std::string& out)
{
    out = platform::ProgramDirectory();
    return out;
}

std::string& GetClientDataPath(std::string& out, int ignored, bool defaultOnly)
{
    return MiscDesktop::GetClientDataPath(out, ignored, defaultOnly);
}

std::string& GetUntitledReturnPath(std::string& out, int /*returnType*/)
{
    GetClientDataPath(out, 0, false);
    out += "Untitled";
    return out;
}

std::string& SplitFileName(const char* path, std::string& out, bool withExtension)
{
    if (!path || !*path) return out;
    return SplitFileName(std::string(path), out, withExtension);
}

std::string& SplitFileName(const std::string& path, std::string& out, bool withExtension)
{
    if (path.empty()) return out;
    out = GetFileNameFromPath(path.c_str(), withExtension);
    return out;
}

std::string& ExpandDocumentsPath(std::string& out, const std::string& path)
{
    // Only the placeholder is matched in upper case: the rest of the path
    // keeps its case, which matters on a case-sensitive file system.
    std::string text = path;
    const std::string& placeholder = Tax::MyDocumentsPlaceholder;
    const std::string upper = AsciiUpper(path);
    if (upper.find(placeholder) != std::string::npos) {
        const std::string documents = platform::DocumentsDirectory(true);
        std::string replaced;
        std::string::size_type pos = 0;
        for (std::string::size_type hit = upper.find(placeholder); hit != std::string::npos;
             hit = upper.find(placeholder, pos)) {
            replaced.append(text, pos, hit - pos);
            replaced += documents.empty() ? placeholder : documents;
            pos = hit + placeholder.size();
        }
        replaced.append(text, pos, std::string::npos);
        text = std::move(replaced);
    }
    out = ExpandEnvironment(text);
    return out;
}

std::string& GetTempDirectorySetting(std::string& out, int /*flag*/)
{
    std::string setting = Tax::AppServices().GetProfileString("MASTERFORM", "PrepTempPath", "");
    if (!setting.empty()) {
        for (char& c : setting)
            if (c == '\\') c = '/';
        if (setting.back() != '/') setting += '/';
        std::string expanded;
        ExpandDocumentsPath(expanded, setting);
        if (MakeFolder(expanded, PrivateFolderMode)) {
            out = setting;
            return out;
        }
    }

    // The data folder itself comes with the e-filing folders; until then its
    // stored default is made here.
    std::string stored = DataDirectoryStored() + "tmp/";
    std::string expanded;
    ExpandDocumentsPath(expanded, stored);
    if (expanded.find(Tax::MyDocumentsPlaceholder) != std::string::npos) {
        // No documents folder: never create a relative "%MY DOCUMENTS%" folder.
        GetProgramDirectory(expanded);
        expanded += "tmp/";
        MakeFolder(expanded, PrivateFolderMode);
        MakePrivate(expanded);
        out = expanded;
        return out;
    }
    std::string dataFolder;
    ExpandDocumentsPath(dataFolder, DataDirectoryStored());
    MakeFolder(dataFolder, PrivateFolderMode);
    const std::string inPlace = expanded;
    CreateFolder(expanded, "temp", false, true, PrivateFolderMode);
    MakePrivate(expanded);
    // When the folder had to move beside the program, hand out the folder
    // that exists rather than the one that could not be made.
    out = expanded == inPlace ? stored : expanded;
    return out;
}

std::string& GetTempDirectory(std::string& out)
{
    std::string stored;
    GetTempDirectorySetting(stored, 0);
    return ExpandDocumentsPath(out, stored);
}

int CreateDirectoryWithMessage(std::string& path, const std::string& displayName, bool showMessage, bool fallback)
{
    return CreateFolder(path, displayName, showMessage, fallback, PrivateFolderMode);
}

std::string& GetUserIdentity(std::string& out)
{
    Tax::IAppServices& services = Tax::AppServices();
    if (services.IsPrepOnline()) {
        out = services.GetPrepUserName();
        return out;
    }
    std::string identity = CurrentLocalUserName;
    if (identity.empty()) {
        std::string computer = platform::ComputerName();
        if (!computer.empty()) {
            computer = StrTrimmedRight(computer);
            identity = computer + "\\";
        }
        identity += platform::UserName();
    }
    identity = StrTrimmedRight(identity);
    AsciiMakeLower(identity);
    out = identity;
    return out;
}

}  // namespace Misc

bool IsUntitledFileName(const std::string& path)
{
    if (path.empty()) return false;
    std::string name;
    Misc::SplitFileName(path, name, false);
    return AsciiUpper(name) == "UNTITLED";
}
