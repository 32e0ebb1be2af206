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
    if (shown == before) result.finalNs = 0;
    return result;
}

}  // namespace OnScreen
