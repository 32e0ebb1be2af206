#include "foundation/strings/StrHelpers.h"

#include <cctype>
#include <cstring>
#include <string_view>

namespace {

bool InSet(char ch, const char* chars)
{
    return chars != nullptr && ch != '\0' && std::strchr(chars, ch) != nullptr;
}

}  // namespace

void StrMakeUpper(std::string& text)
{
    for (char& ch : text)
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
}

std::string AsciiUpper(std::string text)
{
    for (char& c : text) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

void StrMakeLower(std::string& text)
{
    for (char& ch : text)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
}

void StrTrimLeft(std::string& text, const char* chars)
{
    if (text.empty())
        return;
    std::size_t i = 0;
    while (i < text.size() && InSet(text[i], chars))
        ++i;
    text.erase(0, i);
}

void StrTrimRight(std::string& text, const char* chars)
{
    if (text.empty())
        return;
    std::size_t end = text.size();
    while (end > 0 && InSet(text[end - 1], chars))
        --end;
    text.erase(end);
}

void StrTrim(std::string& text, const char* chars)
{
    StrTrimLeft(text, chars);
    StrTrimRight(text, chars);
}

void StrGetField(std::string& out, const char* text, int n, char delimiter)
{
    out.clear();
    if (text == nullptr || n <= 0)
        return;
    bool inQuotes = false;
    int field = 1;
    for (const char* p = text; *p != '\0' && field <= n; ++p) {
        if (!inQuotes && *p == delimiter) {
            if (delimiter == ' ') {
                while (p[1] == ' ')
                    ++p;
            }
            ++field;
        } else if (*p == '"') {
            inQuotes = !inQuotes;
        } else if (field == n) {
            out += *p;
        }
    }
}

void StrGetArgument(std::string& out, const char* text, int n)
{
    out.clear();
    if (text == nullptr)
        return;
    const char* p = std::strchr(text, '(');
    if (p == nullptr)
        return;
    ++p;
    int arg = 1;
    int depth = 0;
    bool inQuotes = false;
    for (; *p != '\0' && arg <= n; ++p) {
        const char ch = *p;
        if (!inQuotes && ch == ')' && depth <= 0)
            break;
        if (!inQuotes && depth == 0 && ch == ',')
            ++arg;
        else if (ch == '"')
            inQuotes = !inQuotes;
        else if (arg == n)
            out += ch;
        if (!inQuotes) {
            if (ch == '(')
                ++depth;
            else if (ch == ')')
                --depth;
        }
    }
    StrTrim(out, " \t\r\n");
}

std::string GetFileNameFromPath(const char* path, bool withExtension)
{
    if (path == nullptr)
        return std::string();
    std::string_view whole(path);
    // A drive prefix ("C:") belongs to no file name.
    if (whole.size() >= 2 && whole[1] == ':' && std::isalpha(static_cast<unsigned char>(whole[0])))
        whole.remove_prefix(2);
    const std::size_t slash = whole.find_last_of("/\\");
    std::string_view name = slash == std::string_view::npos ? whole : whole.substr(slash + 1);
    if (!withExtension) {
        const std::size_t dot = name.rfind('.');
        if (dot != std::string_view::npos)
            name = name.substr(0, dot);
    }
    return std::string(name);
}
