// What a watched rectangle of the screen went through after an input: the
// states it showed, each seen in enough polls in a row to be a drawn state
// rather than a frame caught while the server was writing it.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace OnScreen {

// One poll of the rectangle: when (CLOCK_MONOTONIC, ns), a hash of its
// pixels, and whether it was all one colour (nothing drawn in it).
struct RegionPoll {
    std::int64_t ns = 0;
    std::uint64_t hash = 0;
    bool blank = false;
};

struct RegionDraws {
    // Entries into a non-blank state other than the one shown before the
    // input: 1 when the new content was drawn once; 2 or more when it showed
    // at another place or in another form first, or went away and came back.
    int draws = 0;
    // When the rectangle entered its final state for the last time; 0 when it
    // never left the state before the input.
    std::int64_t finalNs = 0;
    std::uint64_t finalHash = 0;
};

// `before` is the rectangle's hash before the input; `polls` in time order.
// A state counts once it is seen in `steadyPolls` polls in a row.
RegionDraws CountRegionDraws(std::uint64_t before, const std::vector<RegionPoll>& polls, int steadyPolls = 2);

// A drawn page with a blinking caret never stands still: its last states
// only swap two pictures, each held at least `heldMs`. When the last four
// steady states (seen in `steadyPolls` polls in a row) are such a swap, the
// time the swap began (the first of its pictures entered); else nothing.
std::optional<std::int64_t> BlinkSettledAt(const std::vector<RegionPoll>& polls, int heldMs, int steadyPolls = 2);

}  // namespace OnScreen
