// A line of a program's output read as a benchmark mark: whatever is
// accepted writes back to a line that reads as the same mark. Only the
// fields its kind carries are written (a page-shown mark's heading, a
// refund's value and box, the input work's microseconds), so the two marks
// are compared through their written lines.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/core/BenchmarkMarkLine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    const auto mark = Marks::ParseMarkLine(line);
    if (!mark) return 0;
    const std::string written = Marks::FormatMarkLine(*mark);
    const auto again = Marks::ParseMarkLine(written);
    if (!again || again->kind != mark->kind || again->ns != mark->ns || Marks::FormatMarkLine(*again) != written)
        __builtin_trap();
    switch (mark->kind) {
    case Marks::Mark::Kind::PageShown:
        if (again->heading.x != mark->heading.x || again->heading.height != mark->heading.height ||
            again->continueButton.has_value() != mark->continueButton.has_value() ||
            again->backButton.has_value() != mark->backButton.has_value())
            __builtin_trap();
        break;
    case Marks::Mark::Kind::RefundDrawn:
        if (again->box.has_value() != mark->box.has_value()) __builtin_trap();
        break;
    case Marks::Mark::Kind::InputWork:
        if (again->us != mark->us) __builtin_trap();
        break;
    }
    return 0;
}
