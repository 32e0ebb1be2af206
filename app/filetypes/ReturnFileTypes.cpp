#include "app/filetypes/ReturnFileTypes.h"

#include <cerrno>
#include <fcntl.h>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "foundation/log/ILogger.h"
#include "foundation/strings/StrHelpers.h"
#include "platform/core/Folders.h"
#include "platform/core/ReplaceFile.h"

extern char** environ;

namespace FileTypes {

namespace {

// Bigger files than this under our names are not ours to read.
constexpr std::uintmax_t kMaxReadBytes = 1024 * 1024;

// The whole of a small file; false when it is missing, too big or unreadable.
bool ReadSmallFile(const std::string& path, std::string& text)
{
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error || size > kMaxReadBytes) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    text.assign(std::istreambuf_iterator<char>(in), {});
    return true;
}

}  // namespace

const std::vector<ReturnFileType>& ReturnFileTypes()
{
    static const std::vector<ReturnFileType> types = {
        {1, "qa6", "Quorin16Return", "Individual Tax Return"},
        {4, "qp6", "Quorin16PartnershipReturn", "Partnership Tax Return"},
        {3, "qc6", "Quorin16CCorporationReturn", "C Corporation Tax Return"},
        {2, "qs6", "Quorin16SCorporationReturn", "S Corporation Tax Return"},
        {6, "qx6", "Quorin16ExemptOrgReturn", "Exempt Organization Tax Return"},
        {5, "qe6", "Quorin16EstatesReturn", "Estates and Trusts Tax Return"},
    };
    return types;
}

std::string MimeTypeOf(const ReturnFileType& type)
{
    return "application/x-" + AsciiLower(type.typeId);
}

std::string MimePackageFileName(const ReturnFileType& type)
{
    return AsciiLower(type.typeId) + ".xml";
}

std::string DesktopEntryFileName(const ReturnFileType& type)
{
    return AsciiLower(type.typeId) + ".desktop";
}

std::string MimePackageText(const ReturnFileType& type)
{
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
                       "  <mime-type type=\"") +
           MimeTypeOf(type) + "\">\n    <comment>" + type.typeName + "</comment>\n    <glob pattern=\"*." +
           type.extension + "\"/>\n  </mime-type>\n</mime-info>\n";
}

std::string ExecArgument(const std::string& argument)
{
    static const char* const kReserved = " \t\n\"'\\><~|&;$*?#()`";
    std::string quoted;
    const bool quote = argument.empty() || argument.find_first_of(kReserved) != std::string::npos;
    if (quote) quoted += '"';
    for (const char c : argument) {
        if (quote && (c == '"' || c == '`' || c == '$' || c == '\\')) quoted += '\\';
        if (c == '%') quoted += '%';
        quoted += c;
    }
    if (quote) quoted += '"';
    // The Exec value is a string value: its backslashes are escaped again.
    std::string value;
    for (const char c : quoted) {
        if (c == '\\') value += '\\';
        value += c;
    }
    return value;
}

std::string DesktopEntryText(const ReturnFileType& type, const std::string& program)
{
    return std::string("[Desktop Entry]\n"
                       "Type=Application\n"
                       "Name=Quorin 2016\n"
                       "GenericName=") +
           type.typeName + "\nComment=Opens " + type.typeName + " files (." + type.extension +
           ")\nExec=" + ExecArgument(program) + " %f\nIcon=quorin16\nMimeType=" + MimeTypeOf(type) +
           ";\nNoDisplay=true\nTerminal=false\n";
}

std::string WithDefaultApplications(const std::string& mimeappsText,
                                    const std::vector<std::pair<std::string, std::string>>& defaults)
{
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < mimeappsText.size();) {
        const std::size_t end = mimeappsText.find('\n', start);
        lines.push_back(mimeappsText.substr(start, end == std::string::npos ? std::string::npos : end - start));
        start = end == std::string::npos ? mimeappsText.size() : end + 1;
    }
    // The section's lines: from its header to the next header.
    std::size_t sectionStart = lines.size();
    std::size_t sectionEnd = lines.size();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string line = StrTrimmed(lines[i]);
        if (line.empty() || line.front() != '[') continue;
        if (sectionStart != lines.size()) {
            sectionEnd = i;
            break;
        }
        if (line == "[Default Applications]") sectionStart = i;
    }
    std::vector<std::string> added;
    for (const auto& [mime, entry] : defaults) {
        bool present = false;
        for (std::size_t i = sectionStart + 1; i < sectionEnd && sectionStart != lines.size(); ++i) {
            const std::string line = StrTrimmed(lines[i]);
            const std::size_t equals = line.find('=');
            if (equals != std::string::npos && StrTrimmed(line.substr(0, equals)) == mime) present = true;
        }
        if (!present) added.push_back(mime + "=" + entry + ";");
    }
    if (added.empty()) return mimeappsText;
    if (sectionStart == lines.size()) {
        if (!lines.empty() && !StrTrimmed(lines.back()).empty()) lines.emplace_back();
        lines.emplace_back("[Default Applications]");
        sectionEnd = lines.size();
    } else {
        // Before the blank lines that end the section.
        while (sectionEnd > sectionStart + 1 && StrTrimmed(lines[sectionEnd - 1]).empty()) --sectionEnd;
    }
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(sectionEnd), added.begin(), added.end());
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

std::string FindOnPath(const std::string& name)
{
    const char* path = std::getenv("PATH");
    const std::string folders = path ? path : "/usr/bin:/bin";
    for (std::size_t start = 0; start <= folders.size();) {
        std::size_t end = folders.find(':', start);
        if (end == std::string::npos) end = folders.size();
        const std::string folder = folders.substr(start, end - start);
        // Only absolute folders: never the working folder.
        if (!folder.empty() && folder.front() == '/') {
            const std::string candidate = folder + "/" + name;
            if (::access(candidate.c_str(), X_OK) == 0) return candidate;
        }
        start = end + 1;
    }
    return {};
}

bool RunDetached(const std::vector<std::string>& command)
{
    if (command.empty() || command.front().empty() || command.front().front() != '/') return false;
    std::vector<char*> argv;
    for (const std::string& argument : command) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The tools' output is of no use to the user.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return false;
    // Reaped in the background so start-up does not wait for it.
    std::thread([child] {
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

Folders UserFolders()
{
    return {platform::DataHome(), platform::ConfigHome()};
}

Outcome RegisterReturnFileTypes(const Folders& folders, const std::string& program, const std::vector<int>& returnTypes,
                                const ToolRunner& run)
{
    Outcome outcome;
    const std::string mimeFolder = folders.dataHome + "/mime";
    const std::string packages = mimeFolder + "/packages";
    const std::string applications = folders.dataHome + "/applications";
    std::error_code error;
    std::filesystem::create_directories(packages, error);
    std::filesystem::create_directories(applications, error);

    // Files the program makes again each start: no need to wait for the disk.
    platform::ReplaceOptions options;
    options.mode = 0644;
    options.durable = false;
    const auto writeIfChanged = [&](const std::string& path, const std::string& text, unsigned mode) {
        std::string present;
        if (ReadSmallFile(path, present) && present == text) return false;
        options.mode = mode;
        const platform::ReplaceResult result = platform::ReplaceFile(path, text, options);
        if (!result.ok) {
            outcome.failed.push_back(path + ": " + result.message);
            Tax::Log(2, ("FileTypes::RegisterReturnFileTypes " + result.message).c_str());
            return false;
        }
        outcome.written.push_back(path);
        return true;
    };

    bool mimeChanged = false;
    bool desktopChanged = false;
    std::vector<std::pair<std::string, std::string>> defaults;
    for (const ReturnFileType& type : ReturnFileTypes()) {
        bool installed = false;
        for (const int wanted : returnTypes) installed = installed || wanted == type.returnType;
        if (!installed) continue;
        mimeChanged |= writeIfChanged(packages + "/" + MimePackageFileName(type), MimePackageText(type), 0644);
        // A desktop entry that starts a program is the user's own file.
        desktopChanged |=
            writeIfChanged(applications + "/" + DesktopEntryFileName(type), DesktopEntryText(type, program), 0644);
        defaults.emplace_back(MimeTypeOf(type), DesktopEntryFileName(type));
    }
    if (defaults.empty()) return outcome;

    const std::string mimeapps = folders.configHome + "/mimeapps.list";
    std::string present;
    const bool exists = std::filesystem::exists(mimeapps, error);
    if (!exists || ReadSmallFile(mimeapps, present)) {
        const std::string wanted = WithDefaultApplications(present, defaults);
        if (!exists || wanted != present) {
            std::filesystem::create_directories(folders.configHome, error);
            platform::ReplaceOptions keep;
            keep.mode = 0644;
            keep.keepExistingMode = true;
            keep.replaceLinkedFile = true;
            const platform::ReplaceResult result = platform::ReplaceFile(mimeapps, wanted, keep);
            if (result.ok)
                outcome.written.push_back(mimeapps);
            else
                outcome.failed.push_back(mimeapps + ": " + result.message);
        }
    } else {
        Tax::Log(2, ("FileTypes::RegisterReturnFileTypes leaves " + mimeapps + ": it cannot be read").c_str());
    }

    if (mimeChanged || !std::filesystem::exists(mimeFolder + "/globs2", error)) {
        const std::string tool = FindOnPath("update-mime-database");
        outcome.mimeRefreshed = !tool.empty() && run({tool, mimeFolder});
    }
    if (desktopChanged || !std::filesystem::exists(applications + "/mimeinfo.cache", error)) {
        const std::string tool = FindOnPath("update-desktop-database");
        outcome.desktopRefreshed = !tool.empty() && run({tool, applications});
    }
    return outcome;
}

}  // namespace FileTypes
