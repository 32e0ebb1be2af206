/*
 * Normalises path texts, guards file copies and tests file names. The existence test looks at the
 * file system afresh on each call, and the copy and the path walk both rest on it. The send folder
 * is built from the data folder, which comes from the client data setting.
 */
#include "foundation/misc/DesktopFiles.h"

#include <sys/stat.h>

#include "foundation/misc/Misc.h"
#include "platform/core/FileOps.h"

namespace {

bool IsSeparator(char c)
{
    return c == '/' || c == '\\';
}

bool Exists(const std::string& path)
{
    struct stat info{};
    // lstat does not follow links, so a link whose target is gone still counts as existing.
    return ::lstat(path.c_str(), &info) == 0;
}

}  // namespace

namespace MiscDesktop {

void SetTrailingBackslash(std::string& path, bool strip)
{
    if (strip) {
        while (!path.empty() && IsSeparator(path.back()))
            path.pop_back();
    } else if (path.empty() || !IsSeparator(path.back())) {
        path += '/';
    }
}

bool CopyFileChecked(const std::string& source, const std::string& destination, bool failIfExists, bool overwrite,
                     std::optional<unsigned int> mode)
{
    // Tested first, so a missing source fails even when an existing destination would have given
    // true.
    if (!Exists(source))
        return false;
    if (!overwrite && Exists(destination))
        return !failIfExists;
    return platform::CopyFileKeepingTime(source, destination, false, mode);
}

bool GetLongPathName(const std::string& path, std::string& out)
{
    if (path.empty())
        return false;
    // Built apart from out, which must stay untouched when a component is missing.
    std::string built;
    std::size_t start = 0;
    if (IsSeparator(path[0])) {
        built = "/";
        start = 1;
    }
    // Empty components are skipped, so "a//b\" comes out as "a/b/" when a and a/b exist.
    while (start < path.size()) {
        std::size_t end = start;
        while (end < path.size() && !IsSeparator(path[end]))
            ++end;
        const std::string component = path.substr(start, end - start);
        if (!component.empty()) {
            if (!built.empty() && built.back() != '/')
                built += '/';
            built += component;
            if (!Exists(built))
                return false;
        }
        if (end < path.size() && end + 1 == path.size())
            built += '/';
        start = end + 1;
    }
    out = built;
    return true;
}

std::string GetDataFolder(bool /*alternative*/)
{
    std::string folder;
    Misc::GetClientDataPath(folder);
    return folder;
}

std::string GetSendFolder(bool fullPath)
{
    if (!fullPath) return "SEND/";
    std::string folder = GetDataFolder(false);
    SetTrailingBackslash(folder, false);
    return folder + "SEND/";
}

bool IsPdfFile(const std::string& name)
{
    // The size test comes first because size() - 4 would wrap around on a shorter name.
    return name.size() >= 4 && name.compare(name.size() - 4, 4, ".pdf") == 0;
}

bool IsPlainFileName(std::string_view name)
{
    if (name.empty() || name.size() > 255 || name == "." || name == "..")
        return false;
    // Without the cast, bytes from 0x80 up would be negative where char is signed, and UTF-8 names
    // would be refused as control characters.
    for (const char c : name)
        if (IsSeparator(c) || static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            return false;
    return true;
}

}  // namespace MiscDesktop
