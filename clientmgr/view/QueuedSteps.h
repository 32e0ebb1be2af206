// A long client-manager command on the user-interface thread: one step per
// queued event under a window-modal progress window, so the window repaints
// and its Cancel is seen between steps. Returns when the work is done.
#pragma once

#include <functional>
#include <string>

class QWidget;

namespace ClientMgr {

// `step` does one piece and answers whether more is left; `position` tells
// how far it got (0 to total). Cancel calls `cancel`, after which `step`
// is still asked until it answers false.
void RunQueuedSteps(QWidget* parent, const std::string& text, int total, const std::function<bool()>& step,
                    const std::function<int()>& position, const std::function<void()>& cancel);

}  // namespace ClientMgr
