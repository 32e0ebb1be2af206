// The lines the program writes on its output when started with
// --benchmark-marks, read back by the benchmarks. One line a mark:
//   mark=page-shown ns=<CLOCK_MONOTONIC> question=<name> heading=<x>,<y>,<w>,<h>
//        [continue=<x>,<y>,<w>,<h>] [back=<x>,<y>,<w>,<h>]
//   mark=refund-drawn ns=<CLOCK_MONOTONIC> value=<text without blanks>
//   mark=input-work ns=<CLOCK_MONOTONIC> us=<busy microseconds>
// Fields are `key=value` separated by one blank; unknown keys are passed
// over, so a later field does not break an older reader.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Marks {

struct ScreenRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

struct Mark {
    enum class Kind { PageShown, RefundDrawn, InputWork };
    Kind kind = Kind::PageShown;
    std::int64_t ns = 0;
    std::string question;  // page-shown
    ScreenRect heading;    // page-shown, in screen pixels
    // page-shown, the page's buttons where it has them
    std::optional<ScreenRect> continueButton;
    std::optional<ScreenRect> backButton;
    std::string value;     // refund-drawn
    std::int64_t us = 0;   // input-work
};

// "x,y,w,h" in pixels (width and height not negative); false when the text
// is not one.
bool ParseScreenRect(std::string_view text, ScreenRect& rect);

// Nothing when the line is no mark, or a mark without its fields.
std::optional<Mark> ParseMarkLine(std::string_view line);

// The line for `mark`, as the program writes it (no newline); blanks,
// controls and '=' in the question or value become '_'.
std::string FormatMarkLine(const Mark& mark);

}  // namespace Marks
