// A long client-manager command on the user-interface thread: one step per
// queued event under a window-modal progress window, so the window repaints
// and its Cancel is seen between steps; a step waits for an open sign-in of
// the online practice. A step's own questions and messages open over the
// progress window, never under it. Returns when the work is done.
#pragma once

#include <functional>
#include <string>

class QWidget;

namespace ClientMgr {

// A run shorter than this shows no progress window; a longer one shows it
// after the step that passed it, never while a step's own question is up.
inline constexpr int kProgressShowMs = 250;
// Steps queued back to back keep the window's own update waiting while each
// takes tens of milliseconds (a return saved): a step that ends this long or
// longer after the window's last paint paints it at once, so the window
// waits longer than a step only by this much.
inline constexpr int kProgressRepaintMs = 50;
// A step due while the online practice's sign-in is open (or queued to
// show) is looked at again this often until it ended: nothing the steps save
// runs under the prompt.
inline constexpr int kSignInRecheckMs = 100;

// `step` does one piece and answers whether more is left; `position` tells
// how far it got (0 to total). Cancel calls `cancel`, after which `step`
// is still asked until it answers false.
void RunQueuedSteps(QWidget* parent, const std::string& text, int total, const std::function<bool()>& step,
                    const std::function<int()>& position, const std::function<void()>& cancel);

}  // namespace ClientMgr
