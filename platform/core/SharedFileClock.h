// The clock a waiting writer's request for a turn lapses by (SharedFile).
#pragma once

#include <ctime>
#include <functional>

namespace platform {

// Tests only: the seconds SharedFile reads instead of the system clock, so a
// test moves time on by hand; an empty one brings the system clock back.
// Set it while no other thread opens a SharedFile; the function itself may be
// called from any thread that opens one.
void SetSharedFileClock(std::function<std::time_t()> clock);

}  // namespace platform
