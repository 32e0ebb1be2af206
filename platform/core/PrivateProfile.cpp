// INI files read and edited line by line, keeping untouched lines, with the Windows lookup rules.
#include "platform/core/PrivateProfile.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <vector>

#include "platform/core/AsciiCase.h"
#include "platform/core/FileOps.h"
#include "platform/core/Folders.h"
#include "platform/core/FolderLock.h"
#include "platform/core/ReplaceFile.h"

namespace platform {

namespace {

std::mutex g_folderMutex;
std::string g_windowsDirectoryOverride;
std::atomic<std::uint64_t> g_reads{0};

// An INI line's own blanks (spaces and tabs; lines are split already).
// platform_core links nothing else of the program, so not the text toolkit.
std::string_view Trim(std::string_view text)
{
    const char* blanks = " \t";
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    const std::size_t last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

bool HasLineBreak(std::string_view text)
{
    return text.find_first_of("\r\n") != std::string_view::npos;
}

std::string ResolvePath(const std::string& file)
{
    if (file.find('/') != std::string::npos) return file;
    return WindowsDirectory() + file;
}

// The file as lines. Each line keeps the bytes that ended it, so a line no
// edit touches is written back byte for byte (a lone '\r', CRLF, LF, or no
// ending at all on the last line); lines an edit adds end as the file's first
// line does.
struct IniText {
    struct Line {
        std::string text;    // without its ending and one '\r' before it
        std::string ending;  // "\r\n", "\n", "\r" or ""
    };
    std::vector<Line> lines;
    bool crlf = false;
    bool byteOrderMark = false;

    static IniText Read(const std::string& path)
    {
        IniText ini;
        g_reads.fetch_add(1, std::memory_order_relaxed);
        std::optional<std::string> data = ReadWholeFile(path);
        if (!data) return ini;
        std::string_view text = *data;
        ini.byteOrderMark = text.substr(0, 3) == "\xEF\xBB\xBF";
        if (ini.byteOrderMark) text.remove_prefix(3);
        const std::size_t firstBreak = text.find('\n');
        ini.crlf = firstBreak != std::string_view::npos && firstBreak > 0 && text[firstBreak - 1] == '\r';
        std::size_t pos = 0;
        while (pos < text.size()) {
            std::size_t end = text.find('\n', pos);
            const bool broken = end != std::string_view::npos;
            if (!broken) end = text.size();
            std::string_view line = text.substr(pos, end - pos);
            const bool carriageReturn = !line.empty() && line.back() == '\r';
            if (carriageReturn) line.remove_suffix(1);
            const char* ending = carriageReturn ? (broken ? "\r\n" : "\r") : (broken ? "\n" : "");
            ini.lines.push_back(Line{std::string(line), ending});
            pos = end + 1;
        }
        return ini;
    }

    std::string Newline() const { return crlf ? "\r\n" : "\n"; }

    // A line an edit adds or rewrites.
    Line NewLine(std::string text) const { return Line{std::move(text), Newline()}; }

    std::string Text() const
    {
        std::string out = byteOrderMark ? "\xEF\xBB\xBF" : "";
        for (std::size_t i = 0; i < lines.size(); ++i) {
            out += lines[i].text;
            out += lines[i].ending;
            // A last line without a line feed that is no longer last gets one.
            const bool broken = !lines[i].ending.empty() && lines[i].ending.back() == '\n';
            if (!broken && i + 1 < lines.size()) out += lines[i].ending.empty() ? Newline() : "\n";
        }
        return out;
    }

    // The section name of a section line.
    static std::optional<std::string_view> SectionName(std::string_view line)
    {
        line = Trim(line);
        if (line.empty() || line.front() != '[') return std::nullopt;
        line.remove_prefix(1);
        const std::size_t close = line.find(']');
        return Trim(close == std::string_view::npos ? line : line.substr(0, close));
    }

    // Index of the first line of the section's header, or none.
    std::optional<std::size_t> FindSection(std::string_view section) const
    {
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const auto name = SectionName(lines[i].text);
            if (name && EqualNoCase(*name, section)) return i;
        }
        return std::nullopt;
    }

    // One past the section's last line.
    std::size_t SectionEnd(std::size_t header) const
    {
        std::size_t i = header + 1;
        while (i < lines.size() && !SectionName(lines[i].text)) ++i;
        return i;
    }

    // A key line's key and value, trimmed; none for a comment or a line
    // without '='.
    static std::optional<std::pair<std::string_view, std::string_view>> KeyAndValue(std::string_view line)
    {
        const std::string_view trimmed = Trim(line);
        if (trimmed.empty() || trimmed.front() == ';') return std::nullopt;
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) return std::nullopt;
        return std::pair{Trim(line.substr(0, equals)), Trim(line.substr(equals + 1))};
    }

    static bool IsKeyLine(std::string_view line, std::string_view key, std::string_view* value)
    {
        const auto entry = KeyAndValue(line);
        if (!entry || !EqualNoCase(entry->first, key)) return false;
        if (value) *value = entry->second;
        return true;
    }

    std::optional<std::size_t> FindKey(std::size_t header, std::string_view key, std::string_view* value) const
    {
        const std::size_t end = SectionEnd(header);
        for (std::size_t i = header + 1; i < end; ++i)
            if (IsKeyLine(lines[i].text, key, value)) return i;
        return std::nullopt;
    }
};

// A value in matching quotes loses them.
std::string Unquoted(std::string_view value)
{
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return std::string(value);
}

std::optional<std::string> Lookup(const std::string& section, const std::string& key, const std::string& file)
{
    const IniText ini = IniText::Read(ResolvePath(file));
    const auto header = ini.FindSection(section);
    if (!header) return std::nullopt;
    std::string_view value;
    if (!ini.FindKey(*header, key, &value)) return std::nullopt;
    return Unquoted(value);
}

// Reads, changes and writes the file under the folder's lock. `change`
// returns false when nothing needs writing.
template <typename Change>
bool Edit(const std::string& file, Change change, bool durable = true)
{
    const std::string path = ResolvePath(file);
    const std::string folder = path.substr(0, path.rfind('/') + 1);
    if (file.find('/') == std::string::npos)
        MakePrivateFolders(folder);
    FolderLock lock(folder);
    IniText ini = IniText::Read(path);
    if (!change(ini)) return true;
    ReplaceOptions options;
    options.mode = kPrivateFileMode;
    options.keepExistingMode = true;
    options.durable = durable;
    return ReplaceFile(path, ini.Text(), options).ok;
}

// False when a name or value cannot be kept in an INI line.
bool Storable(const std::string& section, const std::string& key, const std::string& value)
{
    return !HasLineBreak(section) && !HasLineBreak(key) && !HasLineBreak(value) &&
           section.find(']') == std::string::npos && key.find('=') == std::string::npos && !Trim(key).empty() &&
           Trim(key).front() != ';' && Trim(key).front() != '[';
}

// Sets one key in the text; false when it already had the value.
bool SetKey(IniText& ini, const std::string& section, const std::string& key, const std::string& value)
{
    const std::string line = std::string(Trim(key)) + "=" + value;
    const auto header = ini.FindSection(section);
    if (!header) {
        ini.lines.push_back(ini.NewLine("[" + section + "]"));
        ini.lines.push_back(ini.NewLine(line));
        return true;
    }
    if (const auto existing = ini.FindKey(*header, key, nullptr)) {
        // Keep the spelling the key was first written with, and the line's ending.
        std::string& old = ini.lines[*existing].text;
        const std::string replaced = std::string(Trim(old.substr(0, old.find('=')))) + "=" + value;
        if (replaced == old) return false;
        old = replaced;
        return true;
    }
    std::size_t insertAt = ini.SectionEnd(*header);
    while (insertAt > *header + 1 && Trim(ini.lines[insertAt - 1].text).empty()) --insertAt;
    ini.lines.insert(ini.lines.begin() + static_cast<std::ptrdiff_t>(insertAt), ini.NewLine(line));
    return true;
}

}  // namespace

std::string WindowsDirectory()
{
    {
        std::lock_guard lock(g_folderMutex);
        if (!g_windowsDirectoryOverride.empty()) return g_windowsDirectoryOverride;
    }
    return ConfigHome() + "/Quorin/windows/";
}

void SetWindowsDirectory(const std::string& folder)
{
    std::lock_guard lock(g_folderMutex);
    g_windowsDirectoryOverride = folder;
    if (!folder.empty() && folder.back() != '/') g_windowsDirectoryOverride += '/';
}

std::string GetPrivateProfileString(const std::string& section, const std::string& key,
                                    const std::string& defaultValue, const std::string& file)
{
    return Lookup(section, key, file).value_or(defaultValue);
}

std::vector<std::pair<std::string, std::string>> GetPrivateProfileSection(const std::string& section,
                                                                          const std::string& file)
{
    std::vector<std::pair<std::string, std::string>> entries;
    const IniText ini = IniText::Read(ResolvePath(file));
    const auto header = ini.FindSection(section);
    if (!header) return entries;
    const std::size_t end = ini.SectionEnd(*header);
    for (std::size_t i = *header + 1; i < end; ++i) {
        const auto entry = IniText::KeyAndValue(ini.lines[i].text);
        if (!entry) continue;
        const bool named = std::any_of(entries.begin(), entries.end(),
                                       [&](const auto& earlier) { return EqualNoCase(earlier.first, entry->first); });
        if (!named) entries.emplace_back(std::string(entry->first), Unquoted(entry->second));
    }
    return entries;
}

std::uint64_t PrivateProfileReadCount()
{
    return g_reads.load(std::memory_order_relaxed);
}

int GetPrivateProfileInt(const std::string& section, const std::string& key, int defaultValue,
                         const std::string& file)
{
    const std::optional<std::string> value = Lookup(section, key, file);
    if (!value || value->empty()) return defaultValue;
    std::size_t i = 0;
    bool negative = false;
    if ((*value)[i] == '-' || (*value)[i] == '+') negative = (*value)[i++] == '-';
    std::uint32_t number = 0;  // wraps like the 32-bit original
    while (i < value->size() && (*value)[i] >= '0' && (*value)[i] <= '9')
        number = number * 10 + static_cast<std::uint32_t>((*value)[i++] - '0');
    if (negative) number = 0u - number;
    return static_cast<int>(number);
}

bool WritePrivateProfileString(const std::string& section, const std::string& key, const std::string& value,
                               const std::string& file)
{
    if (file.empty() || !Storable(section, key, value)) return false;
    return Edit(file, [&](IniText& ini) { return SetKey(ini, section, key, value); });
}

bool WritePrivateProfileStrings(const std::string& section,
                                const std::vector<std::pair<std::string, std::string>>& entries,
                                const std::string& file, bool durable)
{
    if (file.empty()) return false;
    for (const auto& [key, value] : entries)
        if (!Storable(section, key, value)) return false;
    return Edit(
        file,
        [&](IniText& ini) {
            bool changed = false;
            for (const auto& [key, value] : entries) changed = SetKey(ini, section, key, value) || changed;
            return changed;
        },
        durable);
}

bool DeletePrivateProfileKey(const std::string& section, const std::string& key, const std::string& file)
{
    if (file.empty()) return false;
    return Edit(file, [&](IniText& ini) {
        const auto header = ini.FindSection(section);
        if (!header) return false;
        const auto line = ini.FindKey(*header, key, nullptr);
        if (!line) return false;
        ini.lines.erase(ini.lines.begin() + static_cast<std::ptrdiff_t>(*line));
        return true;
    });
}

bool DeletePrivateProfileSection(const std::string& section, const std::string& file)
{
    if (file.empty()) return false;
    return Edit(file, [&](IniText& ini) {
        const auto header = ini.FindSection(section);
        if (!header) return false;
        const std::size_t end = ini.SectionEnd(*header);
        ini.lines.erase(ini.lines.begin() + static_cast<std::ptrdiff_t>(*header),
                        ini.lines.begin() + static_cast<std::ptrdiff_t>(end));
        return true;
    });
}

}  // namespace platform
