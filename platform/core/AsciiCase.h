#pragma once

#include <cstddef>
#include <string_view>

// ASCII case of the platform layer's names (settings, INI sections and keys,
// file patterns, recent files). The platform links nothing else of the
// program, so not the text toolkit (foundation/strings); these follow its
// rules: only 'A'-'Z' fold, every other byte (UTF-8 included) is itself.
namespace platform {

constexpr char AsciiFoldLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

constexpr bool EqualNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (AsciiFoldLower(a[i]) != AsciiFoldLower(b[i])) return false;
    return true;
}

// Byte order of the lower-case forms (unsigned), a text before every longer
// text it begins.
constexpr bool LessNoCase(std::string_view a, std::string_view b)
{
    const std::size_t common = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < common; ++i) {
        const auto x = static_cast<unsigned char>(AsciiFoldLower(a[i]));
        const auto y = static_cast<unsigned char>(AsciiFoldLower(b[i]));
        if (x != y) return x < y;
    }
    return a.size() < b.size();
}

}  // namespace platform
