#include "foundation/log/ErrorLogFile.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "foundation/log/LogTime.h"
#include "foundation/misc/Misc.h"
#include "platform/core/FileOps.h"

namespace Tax {

namespace {

constexpr const char* DatedNameFormat = "%Y-%m-%d.log";
constexpr const char* StampFormat = "%m/%d/%Y %A %I:%M:%S %p - ";

bool WriteAll(int fd, const std::string& bytes)
{
    const char* data = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        ssize_t written = ::write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        left -= static_cast<size_t>(written);
    }
    return true;
}

}  // namespace

ErrorLogFile::ErrorLogFile(int levelMask, const char* name, bool fixed, Clock clockFn)
    : clock(std::move(clockFn))
{
    std::string fileName;
    if (name) {
        fileName = name;
        fixedName = fixed;
    } else {
        fileName = FormatLogTime(Now(), DatedNameFormat);
    }

    std::string folder = GetLogDir();
    Misc::CreateDirectoryWithMessage(folder, "Logs", false, false);

    std::lock_guard<std::mutex> guard(lock);
    opened = OpenFile(fileName);
    mask = levelMask | 1;
}

ErrorLogFile::~ErrorLogFile()
{
    std::lock_guard<std::mutex> guard(lock);
    CloseFile();
}

std::string ErrorLogFile::GetLogDir()
{
    std::string folder;
    Misc::GetClientDataPath(folder);
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder + "Logs/";
}

void ErrorLogFile::Write(int level, const char* text, const std::string& fileName)
{
    {
        std::lock_guard<std::mutex> guard(lock);
        if (!opened)
            return;
    }
    if ((mask & level) != level && (mask & AllLevels) == 0)
        return;

    // Stamp and line are built before taking the lock so writers only queue
    // for the file itself.
    const std::time_t now = Now();
    const std::string target = fileName.empty() ? FormatLogTime(now, DatedNameFormat) : fileName;
    std::string line;
    if (level == 2 || level == 4)
        line = "*** ";
    line += FormatLogTime(now, StampFormat);
    line += text ? text : "";
    line += "\r\n";

    std::lock_guard<std::mutex> guard(lock);
    if (target != currentName && !fixedName) {
        CloseFile();
        opened = OpenFile(target);
    }
    if (opened && level != 0)
        WriteAll(fd, line);
}

bool ErrorLogFile::IsOpen() const
{
    std::lock_guard<std::mutex> guard(lock);
    return opened;
}

std::string ErrorLogFile::GetFilePath() const
{
    std::lock_guard<std::mutex> guard(lock);
    return currentPath;
}

bool ErrorLogFile::OpenFile(const std::string& name)
{
    currentName = name;
    currentPath = GetLogDir() + name;
    // O_APPEND puts every line at the end even when another object or
    // process writes the same file.
    fd = platform::OpenPrivate(currentPath, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC);
    return fd >= 0;
}

void ErrorLogFile::CloseFile()
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

std::time_t ErrorLogFile::Now() const
{
    return clock ? clock() : std::time(nullptr);
}

}  // namespace Tax
