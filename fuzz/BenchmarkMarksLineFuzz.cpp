// A line of a program's output read as a benchmark mark: whatever is
// accepted writes back to a line that reads the same.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/core/BenchmarkMarkLine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    const auto mark = Marks::ParseMarkLine(line);
    if (!mark) return 0;
    const auto again = Marks::ParseMarkLine(Marks::FormatMarkLine(*mark));
    if (!again || again->kind != mark->kind || again->ns != mark->ns || again->us != mark->us ||
        again->heading.x != mark->heading.x || again->heading.height != mark->heading.height)
        __builtin_trap();
    return 0;
}
