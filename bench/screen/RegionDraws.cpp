/*
 * Reduces a time-ordered series of polls to the steady states a rectangle went through. Both
 * functions group neighbouring polls of equal hash into runs and pass over runs that are too
 * short; one then counts draws, the other looks for a caret's alternation at the end.
 */
#include "bench/screen/RegionDraws.h"

#include <cstddef>

namespace OnScreen {

RegionDraws CountRegionDraws(std::uint64_t before, const std::vector<RegionPoll>& polls, int steadyPolls)
{
    RegionDraws result;
    if (steadyPolls < 1) steadyPolls = 1;
    // The steady states in order, a run of equal polls making one state.
    std::uint64_t shown = before;
    bool shownBlank = false;
    std::size_t i = 0;
    while (i < polls.size()) {
        std::size_t end = i;
        while (end < polls.size() && polls[end].hash == polls[i].hash) ++end;
        // The last run counts however short it is, as no later poll can show whether it held.
        const bool steady = static_cast<int>(end - i) >= steadyPolls || end == polls.size();
        if (steady && (polls[i].hash != shown || polls[i].blank != shownBlank)) {
            if (!polls[i].blank && polls[i].hash != before) ++result.draws;
            result.finalNs = polls[i].ns;
            shown = polls[i].hash;
            shownBlank = polls[i].blank;
        }
        i = end;
    }
    result.finalHash = shown;
    // With `before` A, two steady polls needed and polls B B C D D, C is skipped, draws is 2 and
    // finalNs is D's first poll; ending on A again gives 0.
    if (shown == before) result.finalNs = 0;
    return result;
}

std::optional<std::int64_t> BlinkSettledAt(const std::vector<RegionPoll>& polls, int heldMs, int steadyPolls)
{
    struct State {
        std::uint64_t hash;
        bool blank;
        std::int64_t enteredNs;
    };
    std::vector<State> states;
    for (std::size_t i = 0; i < polls.size();) {
        std::size_t end = i;
        while (end < polls.size() && polls[end].hash == polls[i].hash) ++end;
        const bool steady = static_cast<int>(end - i) >= steadyPolls || end == polls.size();
        if (steady && (states.empty() || states.back().hash != polls[i].hash))
            states.push_back({polls[i].hash, polls[i].blank, polls[i].ns});
        i = end;
    }
    if (states.size() < 4) return std::nullopt;
    const std::size_t last = states.size() - 1;
    const std::uint64_t a = states[last].hash, b = states[last - 1].hash;
    const std::int64_t held = std::int64_t{heldMs} * 1000000;
    // The swap reaches back while the states alternate, each held long enough.
    std::size_t first = last;
    // States L, A, B, A, B entered at 0, 100, 600, 1100 and 1600 ms, with heldMs 300, reach back
    // to the first A and give 100 ms.
    while (first > 0 && states[first - 1].hash == ((last - (first - 1)) % 2 == 0 ? a : b) &&
           !states[first - 1].blank && states[first].enteredNs - states[first - 1].enteredNs >= held)
        --first;
    if (last - first < 3 || states[last].blank) return std::nullopt;
    return states[first].enteredNs;
}

}  // namespace OnScreen
