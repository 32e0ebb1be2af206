/*
 * Sizes the pop-up by trial, since only the caller's callback can tell whether the text still
 * scrolls, and keeps the links shown as a list with a cursor. Stepping back or forward only moves
 * the cursor, while a new link cuts the list after it. A last test reads from a link's text
 * whether it leaves the pop-up.
 */
#include "help/learnmore/LearnMoreRules.h"

#include "foundation/strings/StrHelpers.h"

namespace LearnMore {

Box FitToContent(const Box& anchor, const Box& bounds, const std::function<bool(const Box&)>& placeAndScrolls)
{
    Box box{anchor.Right(), anchor.top, kStartWidth, kStartHeight};
    for (;;) {
        if (anchor.Right() + box.width > bounds.Right()) {
            // Left of the link when that stays inside, else against the right edge.
            box.left = anchor.left - box.width >= bounds.left ? anchor.left - box.width : bounds.Right() - box.width;
        } else {
            box.left = anchor.Right();
        }
        box.top = anchor.top + box.height > bounds.Bottom() ? bounds.Bottom() - box.height : anchor.top;
        const Box placed = box;
        if (!placeAndScrolls(placed)) return placed;
        box.width += kGrowStep;
        box.height += kGrowStep;
        // The height passes 500 first, so the largest box placed is 450 by 500.
        if (box.width > kLargest || box.height > kLargest) return placed;
    }
}

void LinkHistory::Record(const std::string& link, int direction)
{
    if (direction == -1) {
        if (position_ > 0) --position_;
        return;
    }
    if (direction == 1) {
        if (CanGoForward()) ++position_;
        return;
    }
    // With A, B, C recorded and B on screen, a new D leaves A, B, D.
    ++position_;
    entries_.resize(static_cast<std::size_t>(position_));
    entries_.push_back(link);
}

std::string LinkHistory::Previous() const
{
    return position_ > 0 ? entries_[static_cast<std::size_t>(position_ - 1)] : std::string();
}

std::string LinkHistory::Next() const
{
    return CanGoForward() ? entries_[static_cast<std::size_t>(position_ + 1)] : std::string();
}

bool LeavesPopup(const std::string& link)
{
    const std::string lower = AsciiLower(link);
    return StrContains(lower, "/") && !StrContains(lower, "learn more/");
}

}  // namespace LearnMore
