/*
 * Gives a viewer a private temporary folder named after the running process, and later removes the
 * folders whose process is gone. MakeViewerFolder writes the name, ViewerFolderProcess reads the
 * process number back out of it, and SweepViewerFolders acts only on names that parse accepts. A
 * change to the form of the name must therefore be made in both places.
 */
#include "attachments/docmanager/ViewerFolders.h"

#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <vector>

#include "foundation/log/ILogger.h"

namespace Attachments {

namespace {

constexpr std::string_view kPrefix = "qr-docmgr-";
// mkdtemp's six letters and digits.
constexpr std::size_t kUniqueLength = 6;

bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

bool IsAsciiAlnum(char c) { return IsAsciiDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

std::string MakeViewerFolder(const std::string& temp)
{
    std::string pattern = temp + std::string(kPrefix) + std::to_string(::getpid()) + "-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
        Tax::Log(2, ("Attachments::MakeViewerFolder - no folder for the viewer's copies in " + temp).c_str());
        return {};
    }
    return pattern + "/";
}

long ViewerFolderProcess(std::string_view name)
{
    if (name.substr(0, kPrefix.size()) != kPrefix)
        return 0;
    name.remove_prefix(kPrefix.size());
    // For "qr-docmgr-1234-a1B2c3" the rest is "1234-a1B2c3": dash is 4 and the size must be 4 + 1
    // + 6 = 11.
    const std::size_t dash = name.find('-');
    // At most nine digits: a process number, never one that overflows.
    if (dash == 0 || dash == std::string_view::npos || dash > 9 || name.size() != dash + 1 + kUniqueLength)
        return 0;
    long process = 0;
    for (std::size_t i = 0; i < dash; ++i) {
        if (!IsAsciiDigit(name[i]))
            return 0;
        process = process * 10 + (name[i] - '0');
    }
    for (std::size_t i = dash + 1; i < name.size(); ++i)
        if (!IsAsciiAlnum(name[i]))
            return 0;
    return process;
}

int SweepViewerFolders(const std::string& temp)
{
    namespace fs = std::filesystem;
    // Collected first and removed after the walk, as it is unspecified what a directory iterator
    // shows of entries deleted meanwhile.
    std::vector<fs::path> left;
    std::error_code error;
    for (fs::directory_iterator it(temp, error), end; !error && it != end; it.increment(error)) {
        const long process = ViewerFolderProcess(it->path().filename().string());
        // To kill, 0 and negative numbers mean process groups, so they must not get that far.
        if (process <= 0 || process == static_cast<long>(::getpid()))
            continue;
        std::error_code statusError;
        // The entry itself: a link to a folder is not a viewer folder.
        if (!fs::is_directory(it->symlink_status(statusError)))
            continue;
        // Signal 0 sends nothing and only tests whether the process exists; EPERM means it runs
        // under another user, so its folder stays.
        if (::kill(static_cast<pid_t>(process), 0) == 0 || errno == EPERM)
            continue;
        left.push_back(it->path());
    }
    int removed = 0;
    for (const fs::path& folder : left) {
        std::error_code removeError;
        fs::remove_all(folder, removeError);
        if (!removeError)
            ++removed;
        else
            Tax::Log(2, ("Attachments::SweepViewerFolders - could not remove " + folder.string()).c_str());
    }
    return removed;
}

}  // namespace Attachments
