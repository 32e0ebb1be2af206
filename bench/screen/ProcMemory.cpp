/*
 * Turns the text of Linux /proc files into memory figures and process relations. The parsers work
 * on text alone; ReadProcText does the file reading, and DescendantsOf passes each stat text it
 * gets that way to ParentPidFromStat. Both smaps parsers split their text with ForEachLine and sum
 * lines through AddField, but only the by-name one also looks for mapping head lines, which decide
 * where the figures after them go. No state is kept between calls.
 */
#include "bench/screen/ProcMemory.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <map>
#include <utility>

namespace OnScreen {

namespace {

// "Name:   1234 kB" -> the number, when the line names `key`.
std::optional<std::uint64_t> KibLine(std::string_view line, std::string_view key)
{
    // The colon must follow the key at once, which keeps longer names apart: "SwapPss:" is not
    // taken for "Swap", nor "Pss_Anon:" for "Pss".
    if (line.size() <= key.size() || line.substr(0, key.size()) != key || line[key.size()] != ':')
        return std::nullopt;
    std::string_view rest = line.substr(key.size() + 1);
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
    std::uint64_t value = 0;
    // Parsing stops at the first non-digit, so the " kB" can stay; a number too large for 64 bits
    // makes the line no match.
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
    if (error != std::errc() || end == rest.data()) return std::nullopt;
    return value;
}

// Adds a field line to `figures`; false when the line is none of them.
bool AddField(std::string_view line, MemoryFigures& figures, bool& sawRss)
{
    if (const auto value = KibLine(line, "Rss")) {
        // Added, not assigned, so that one MemoryFigures can total many mappings.
        figures.rssKiB += *value;
        sawRss = true;
    } else if (const auto pss = KibLine(line, "Pss")) {
        figures.pssKiB += *pss;
    } else if (const auto clean = KibLine(line, "Private_Clean")) {
        figures.privateKiB += *clean;
    } else if (const auto dirty = KibLine(line, "Private_Dirty")) {
        figures.privateKiB += *dirty;
    } else if (const auto swap = KibLine(line, "Swap")) {
        figures.swapKiB += *swap;
    } else {
        return false;
    }
    return true;
}

template <typename Each>
void ForEachLine(std::string_view text, Each each)
{
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        // When the last line has no newline, `end` is npos and substr takes all that is left.
        each(text.substr(0, end));
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
}

bool IsHex(char c)
{
    // isxdigit is undefined for negative values, which a plain char can hold.
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

// A mapping's head line: "start-end perms offset dev inode [name]". Its name,
// "[anon]" when it has none; nothing when the line is not a head line.
std::optional<std::string> MappingName(std::string_view line)
{
    const std::size_t dash = line.find('-');
    // A field line such as "Rss: 12 kB" has no dash and drops out here; in a head line the first
    // dash ends the start address, so all before it must be hex digits.
    if (dash == 0 || dash == std::string_view::npos || !std::all_of(line.begin(), line.begin() + dash, IsHex))
        return std::nullopt;
    // Five fields before the name.
    std::size_t at = 0;
    for (int field = 0; field < 5; ++field) {
        at = line.find(' ', at);
        // No blank after the fifth field, the inode, means an unnamed mapping; running out of
        // blanks earlier means the line is no head line.
        if (at == std::string_view::npos) return field == 4 ? std::optional<std::string>("[anon]") : std::nullopt;
        while (at < line.size() && line[at] == ' ') ++at;
    }
    const std::string_view name = line.substr(at);
    return name.empty() ? std::string("[anon]") : std::string(name);
}

}  // namespace

std::optional<MemoryFigures> ParseSmapsRollup(std::string_view text)
{
    MemoryFigures figures;
    bool sawRss = false;
    ForEachLine(text, [&](std::string_view line) { AddField(line, figures, sawRss); });
    if (!sawRss) return std::nullopt;
    return figures;
}

std::vector<MappingMemory> ParseSmapsByName(std::string_view text)
{
    std::map<std::string, MemoryFigures> byName;
    MemoryFigures* current = nullptr;
    ForEachLine(text, [&](std::string_view line) {
        if (const auto name = MappingName(line)) {
            // Mappings of the same name share one entry. The pointer stays valid as more names
            // come in, since std::map does not move its elements.
            current = &byName[*name];
            return;
        }
        bool sawRss = false;
        // Field lines before the first head line belong to no mapping and are dropped.
        if (current != nullptr) AddField(line, *current, sawRss);
    });
    std::vector<MappingMemory> mappings;
    mappings.reserve(byName.size());
    for (auto& [name, figures] : byName) mappings.push_back({name, figures});
    // The map yields names in order and the sort is stable, so mappings with equal private memory
    // stay sorted by name.
    std::stable_sort(mappings.begin(), mappings.end(), [](const MappingMemory& a, const MappingMemory& b) {
        return a.figures.privateKiB > b.figures.privateKiB;
    });
    return mappings;
}

std::optional<int> ParentPidFromStat(std::string_view text)
{
    // "pid (comm) state ppid ...": the name ends at the last ')'.
    const std::size_t close = text.rfind(')');
    if (close == std::string_view::npos || text.find('(') == std::string_view::npos) return std::nullopt;
    std::string_view rest = text.substr(close + 1);
    // For "7 (a) b) S 1 0" the rest is " S 1 0": a blank, one state letter and a blank, so
    // dropping three characters leaves the parent's pid in front.
    if (rest.size() < 4 || rest[0] != ' ' || rest[2] != ' ') return std::nullopt;
    rest.remove_prefix(3);
    int parent = 0;
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), parent);
    if (error != std::errc() || end == rest.data() || parent < 0) return std::nullopt;
    return parent;
}

std::optional<std::string> ReadProcText(const std::string& path, std::size_t limit)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::string text;
    char buffer[8192];
    while (text.size() < limit) {
        // One read may return only part of a /proc file, so reading goes on until it returns 0 or
        // the limit is reached; text cut at the limit looks the same as a whole file.
        const ssize_t got = ::read(fd, buffer, std::min(sizeof buffer, limit - text.size()));
        if (got < 0) {
            ::close(fd);
            // A failed read discards what was already gathered rather than return part of it.
            return std::nullopt;
        }
        if (got == 0) break;
        text.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return text;
}

std::vector<int> DescendantsOf(int pid)
{
    std::vector<std::pair<int, int>> parents;  // (pid, parent)
    if (DIR* folder = ::opendir("/proc")) {
        while (const dirent* entry = ::readdir(folder)) {
            int child = 0;
            const std::string_view name = entry->d_name;
            const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), child);
            // The whole name must be a number, which leaves out entries such as "self" and
            // "meminfo".
            if (error != std::errc() || end != name.data() + name.size()) continue;
            const auto stat = ReadProcText("/proc/" + std::string(name) + "/stat", 4096);
            // A process may end between the listing and this read; it is then left out.
            if (!stat) continue;
            if (const auto parent = ParentPidFromStat(*stat)) parents.emplace_back(child, *parent);
        }
        ::closedir(folder);
    }
    std::vector<int> found;
    std::vector<int> pending{pid};
    // Walks down from `pid` over the parent pairs gathered above. A child already found is not
    // queued again, so the walk ends even if the pairs, read at different moments, form a loop.
    while (!pending.empty()) {
        const int parent = pending.back();
        pending.pop_back();
        for (const auto& [child, itsParent] : parents)
            if (itsParent == parent && std::find(found.begin(), found.end(), child) == found.end()) {
                found.push_back(child);
                pending.push_back(child);
            }
    }
    return found;
}

}  // namespace OnScreen
