/*
 * Checks that a separate program exists in the given folder, starts it with one text as its single
 * argument and returns at once, logging the outcome.
 */
#include "online/updates/UpdateLauncher.h"

#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "foundation/log/ILogger.h"
#include "online/updates/UpdateCodes.h"

extern char** environ;

namespace Updates {

bool StartUpdateProgram(const std::string& programDirectory, const std::string& arguments)
{
    // Folder and name are joined as they stand, so `programDirectory` must end with "/":
    // "/opt/app" would give "/opt/appquorin-updater".
    const std::string path = programDirectory + kUpdateProgramName;
    const std::string text = arguments.empty() ? std::string(kEmptyUpdateArguments) : arguments;
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || ::access(path.c_str(), X_OK) != 0) {
        Tax::Log(2, ("Updates::StartUpdateProgram no update program at " + path).c_str());
        return false;
    }
    // posix_spawn takes argv as pointers to non-const char, so both texts are copied into writable
    // buffers, each ended by hand with the '\0' a vector does not add.
    std::vector<char> program(path.begin(), path.end());
    program.push_back('\0');
    std::vector<char> argument(text.begin(), text.end());
    argument.push_back('\0');
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t child = 0;
    // The error number is the return value; errno is not used.
    const int error = ::posix_spawn(&child, path.c_str(), nullptr, nullptr, argv, environ);
    if (error != 0) {
        Tax::Log(2, ("Updates::StartUpdateProgram unable to start " + path + ": " + std::strerror(error)).c_str());
        return false;
    }
    Tax::Log(1, ("Updates::StartUpdateProgram started " + path).c_str());
    return true;
}

}  // namespace Updates
