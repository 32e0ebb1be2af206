// A long client-manager command on the user-interface thread: one step per
// queued event under a window-modal progress window, so the window repaints
// and its Cancel is seen between steps. Returns when the work is done.
#pragma once

#include <functional>
#include <string>

class QWidget;

namespace ClientMgr {

// Steps queued back to back keep the window's own update waiting while each
// takes tens of milliseconds (a return saved): a step that ends this long or
// longer after the window's last paint paints it at once, so the window
// waits longer than a step only by this much.
inline constexpr int kProgressRepaintMs = 50;

// `step` does one piece and answers whether more is left; `position` tells
// how far it got (0 to total). Cancel calls `cancel`, after which `step`
// is still asked until it answers false.
void RunQueuedSteps(QWidget* parent, const std::string& text, int total, const std::function<bool()>& step,
                    const std::function<int()>& position, const std::function<void()>& cancel);

}  // namespace ClientMgr
