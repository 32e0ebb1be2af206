// The keyboard's lock keys as the status bar's CAP, NUM and SCRL indicators
// show them.
#pragma once

#include <functional>

namespace platform::ui {

enum class KeyLock { Caps, Num, Scroll };

// Whether the lock is on; false where the windowing system cannot tell
// (offscreen, Wayland).
bool IsKeyLockOn(KeyLock lock);

// Tests answer in place of the windowing system; empty restores it.
using KeyLockQuery = std::function<bool(KeyLock)>;
KeyLockQuery SetKeyLockQuery(KeyLockQuery query);

}  // namespace platform::ui
