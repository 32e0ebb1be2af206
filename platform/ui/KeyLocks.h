// The keyboard's lock keys as the status bar's CAP, NUM and SCRL indicators
// show them.
#pragma once

#include <array>
#include <functional>

namespace platform::ui {

enum class KeyLock { Caps, Num, Scroll };

// Whether each lock is on, in the order Caps, Num, Scroll; all off where the
// windowing system cannot tell (offscreen, Wayland). One request to the
// X server for all three, made again only after a lock key or the
// program's activation (the answer is kept in between).
std::array<bool, 3> ReadKeyLocks();

// Tests answer in place of the windowing system; empty restores it.
using KeyLockQuery = std::function<bool(KeyLock)>;
KeyLockQuery SetKeyLockQuery(KeyLockQuery query);

}  // namespace platform::ui
