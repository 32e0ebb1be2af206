#include "foundation/misc/OperatingSystemName.h"

#include <fstream>
#include <map>
#include <sstream>

namespace Misc {

namespace {

// The file is a few hundred bytes; a larger one is read only this far.
constexpr std::streamsize kMaxBytes = 64 * 1024;

// A value as the shell would read it: quotes removed, a backslash keeping
// the character after it.
std::string Unquote(const std::string& raw)
{
    if (raw.size() < 2 || (raw.front() != '"' && raw.front() != '\'') || raw.back() != raw.front()) return raw;
    const char quote = raw.front();
    std::string value;
    for (std::size_t i = 1; i + 1 < raw.size(); ++i) {
        if (quote == '"' && raw[i] == '\\' && i + 2 < raw.size()) ++i;
        value += raw[i];
    }
    return value;
}

std::map<std::string, std::string> ReadAssignments(std::string_view text)
{
    std::map<std::string, std::string> values;
    std::istringstream lines{std::string(text)};
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::size_t equals = line.find('=');
        if (line.empty() || line.front() == '#' || equals == std::string::npos || equals == 0) continue;
        values[line.substr(0, equals)] = Unquote(line.substr(equals + 1));
    }
    return values;
}

}  // namespace

bool ParseOperatingSystemName(std::string_view text, std::string& out)
{
    std::map<std::string, std::string> values = ReadAssignments(text);
    if (!values["PRETTY_NAME"].empty()) {
        out = values["PRETTY_NAME"];
        return true;
    }
    const std::string& name = values["NAME"];
    if (name.empty()) return false;
    const std::string& version = values["VERSION"];
    out = version.empty() ? name : name + " " + version;
    return true;
}

bool GetOperatingSystemName(std::string& out, const std::string& osRelease)
{
    std::ifstream in(osRelease, std::ios::binary);
    if (!in) return false;
    std::string text(static_cast<std::size_t>(kMaxBytes), '\0');
    in.read(text.data(), kMaxBytes);
    text.resize(static_cast<std::size_t>(in.gcount()));
    return ParseOperatingSystemName(text, out);
}

}  // namespace Misc
