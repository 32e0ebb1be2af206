// A posted form written as fuzz input: one "key=value" a line; a line
// without '=' is no field.
#pragma once

#include <map>
#include <string>

namespace FuzzInput {

inline std::map<std::string, std::string> PostedLines(const std::string& text)
{
    std::map<std::string, std::string> posted;
    std::size_t from = 0;
    while (from < text.size()) {
        std::size_t end = text.find('\n', from);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(from, end - from);
        const std::size_t equals = line.find('=');
        if (equals != std::string::npos)
            posted[line.substr(0, equals)] = line.substr(equals + 1);
        from = end + 1;
    }
    return posted;
}

}  // namespace FuzzInput
