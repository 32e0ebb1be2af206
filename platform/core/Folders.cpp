// Folder and name lookups on Linux in place of the Windows shell-folder and system-information calls.
#include "platform/core/Folders.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

std::mutex g_mutex;
std::string g_programDirectoryOverride;

std::string WithSlash(std::string folder)
{
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

std::string Env(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

bool MakeFolders(const std::string& folder)
{
    std::string partial;
    std::size_t pos = 0;
    while (pos <= folder.size()) {
        std::size_t next = folder.find('/', pos);
        if (next == std::string::npos) next = folder.size();
        partial = folder.substr(0, next);
        if (!partial.empty() && mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST) return false;
        pos = next + 1;
    }
    struct stat st{};
    return stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Reads XDG_DOCUMENTS_DIR="$HOME/Documents" from user-dirs.dirs.
std::string DocumentsFromUserDirs()
{
    std::ifstream in(ConfigHome() + "/user-dirs.dirs");
    std::string line;
    while (std::getline(in, line)) {
        static const std::string prefix = "XDG_DOCUMENTS_DIR=";
        if (line.compare(0, prefix.size(), prefix) != 0) continue;
        std::string value = line.substr(prefix.size());
        if (value.size() < 2 || value.front() != '"' || value.back() != '"') return {};
        value = value.substr(1, value.size() - 2);
        if (value.compare(0, 5, "$HOME") == 0) value = HomeDirectory() + value.substr(5);
        if (value.empty() || value.front() != '/') return {};
        while (value.size() > 1 && value.back() == '/') value.pop_back();
        // xdg-user-dirs writes the home folder itself for a disabled entry.
        if (value == HomeDirectory()) return {};
        return value;
    }
    return {};
}

// Checks that `folder` is a real directory owned by us and closes it to
// others; a folder someone else made or a link is never used.
bool IsPrivateFolder(const std::string& folder)
{
    struct stat st{};
    if (lstat(folder.c_str(), &st) != 0) return false;
    if (!S_ISDIR(st.st_mode) || st.st_uid != geteuid()) return false;
    if ((st.st_mode & 0077) != 0 && chmod(folder.c_str(), 0700) != 0) return false;
    return true;
}

}  // namespace

std::string ProgramDirectory()
{
    {
        std::lock_guard lock(g_mutex);
        if (!g_programDirectoryOverride.empty()) return g_programDirectoryOverride;
    }
    std::vector<char> buffer(PATH_MAX + 1);
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (length <= 0) return {};
    std::string path(buffer.data(), static_cast<std::size_t>(length));
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(0, slash + 1);
}

void SetProgramDirectory(const std::string& folder)
{
    std::lock_guard lock(g_mutex);
    g_programDirectoryOverride = WithSlash(folder);
}

std::string HomeDirectory()
{
    std::string home = Env("HOME");
    if (home.empty()) {
        std::vector<char> buffer(16384);
        struct passwd pw{};
        struct passwd* result = nullptr;
        if (getpwuid_r(geteuid(), &pw, buffer.data(), buffer.size(), &result) == 0 && result && result->pw_dir)
            home = result->pw_dir;
    }
    while (home.size() > 1 && home.back() == '/') home.pop_back();
    return home;
}

std::string ConfigHome()
{
    std::string config = Env("XDG_CONFIG_HOME");
    if (config.empty() || config.front() != '/') config = HomeDirectory() + "/.config";
    while (config.size() > 1 && config.back() == '/') config.pop_back();
    return config;
}

std::string DataHome()
{
    std::string data = Env("XDG_DATA_HOME");
    if (data.empty() || data.front() != '/') data = HomeDirectory() + "/.local/share";
    while (data.size() > 1 && data.back() == '/') data.pop_back();
    return data;
}

std::string DocumentsDirectory(bool create)
{
    std::string folder = DocumentsFromUserDirs();
    if (folder.empty()) folder = HomeDirectory() + "/Documents";
    if (create && !MakeFolders(folder)) return {};
    return folder;
}

std::string TempDirectoryBase()
{
    std::string base = Env("TMPDIR");
    if (base.empty() || base.front() != '/') base = "/tmp";
    while (base.size() > 1 && base.back() == '/') base.pop_back();

    const std::string folder = base + "/quorin-" + std::to_string(geteuid());
    const bool made = mkdir(folder.c_str(), 0700) == 0;
    // The umask may have narrowed a new folder's mode.
    if (made) chmod(folder.c_str(), 0700);
    if (made || errno == EEXIST) {
        if (IsPrivateFolder(folder)) return folder + "/";
    }
    // The usual name is taken by someone else: a fresh folder for this process.
    static std::mutex fallbackMutex;
    static std::string fallback;
    std::lock_guard lock(fallbackMutex);
    if (fallback.empty() || !IsPrivateFolder(fallback)) {
        std::string pattern = folder + "-XXXXXX";
        fallback = mkdtemp(pattern.data()) ? pattern : std::string();
        if (fallback.empty()) return {};
    }
    return fallback + "/";
}

std::string ComputerName()
{
    char name[HOST_NAME_MAX + 1] = {};
    if (gethostname(name, sizeof name - 1) != 0) return {};
    return name;
}

std::string UserName()
{
    std::vector<char> buffer(16384);
    struct passwd pw{};
    struct passwd* result = nullptr;
    if (getpwuid_r(geteuid(), &pw, buffer.data(), buffer.size(), &result) == 0 && result && result->pw_name)
        return result->pw_name;
    std::string name = Env("USER");
    return name.empty() ? Env("LOGNAME") : name;
}

}  // namespace platform
