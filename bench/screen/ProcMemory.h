// A process's memory as the kernel reports it under /proc: the totals of
// smaps_rollup, the mappings of smaps summed by what they map, and the
// parent of a process from its stat line. Text in, figures out; the files
// are read with a bound, since a process's maps can be long.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace OnScreen {

// Kibibytes, as the kernel writes them.
struct MemoryFigures {
    std::uint64_t rssKiB = 0;
    std::uint64_t pssKiB = 0;
    std::uint64_t privateKiB = 0;  // Private_Clean + Private_Dirty
    std::uint64_t swapKiB = 0;
};

// The totals of a smaps_rollup text; nothing when it holds no Rss line.
std::optional<MemoryFigures> ParseSmapsRollup(std::string_view text);

struct MappingMemory {
    std::string name;  // the mapped file, "[heap]", "[anon]" for unnamed memory
    MemoryFigures figures;
};

// The mappings of a smaps text summed by name, most private memory first.
std::vector<MappingMemory> ParseSmapsByName(std::string_view text);

// The parent's pid from a /proc/<pid>/stat line (the command name in it may
// hold blanks and parentheses); nothing when the line is not one.
std::optional<int> ParentPidFromStat(std::string_view text);

// At most `limit` bytes of a /proc file; nothing when it cannot be read.
std::optional<std::string> ReadProcText(const std::string& path, std::size_t limit = 16u << 20);

// The processes whose parent is `pid`, and theirs in turn.
std::vector<int> DescendantsOf(int pid);

}  // namespace OnScreen
