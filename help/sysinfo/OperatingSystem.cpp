/*
 * Finds the system's display name in an os-release file: GetOperatingSystemName loads the text,
 * ParseOsRelease splits it into keys and values, and Unquote cleans each value. Nothing is kept
 * between calls, so each call reads the files anew.
 */
#include "help/sysinfo/OperatingSystem.h"

#include <fstream>
#include <map>

namespace SysInfo {

namespace {

// The file is a few hundred bytes; a larger one is not read past this.
constexpr std::size_t kMaxFileSize = 64 * 1024;

std::string Unquote(std::string_view value)
{
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        // The character after a backslash is kept literally, so \$5 becomes $5; a lone backslash
        // at the end stays.
        if (value[i] == '\\' && i + 1 < value.size()) ++i;
        out += value[i];
    }
    return out;
}

}  // namespace

std::optional<std::string> ParseOsRelease(std::string_view text)
{
    std::map<std::string, std::string> values;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A last line without a newline gives npos, and npos + 1 wraps to 0, which would keep the
        // same text for ever.
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const std::size_t equals = line.find('=');
        if (line.empty() || line.front() == '#' || equals == std::string_view::npos) continue;
        // A repeated key overwrites its earlier value, so the last one counts.
        values[std::string(line.substr(0, equals))] = Unquote(line.substr(equals + 1));
    }
    if (const auto pretty = values.find("PRETTY_NAME"); pretty != values.end() && !pretty->second.empty())
        return pretty->second;
    const auto name = values.find("NAME");
    if (name == values.end() || name->second.empty()) return std::nullopt;
    const auto version = values.find("VERSION");
    if (version == values.end() || version->second.empty()) return name->second;
    return name->second + " " + version->second;
}

std::optional<std::string> GetOperatingSystemName()
{
    for (const char* path : {"/etc/os-release", "/usr/lib/os-release"}) {
        std::ifstream file(path, std::ios::binary);
        if (!file) continue;
        std::string text(kMaxFileSize, '\0');
        file.read(text.data(), static_cast<std::streamsize>(text.size()));
        // Cut to the bytes read, or the zero padding would be parsed as text.
        text.resize(static_cast<std::size_t>(file.gcount()));
        // A file that opens but gives no name does not end the search.
        if (auto name = ParseOsRelease(text)) return name;
    }
    return std::nullopt;
}

}  // namespace SysInfo
