// The Learn More pop-up's rules without a window: where it stands beside
// the link that opened it and how far it grows, the links it has shown,
// and which links leave it. Pure logic.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace LearnMore {

struct Box {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    int Right() const { return left + width; }
    int Bottom() const { return top + height; }
    bool operator==(const Box&) const = default;
};

inline constexpr int kStartWidth = 200;
inline constexpr int kStartHeight = 250;
inline constexpr int kGrowStep = 10;
inline constexpr int kLargest = 500;

// Places the pop-up beside `anchor` inside `bounds` (the main window),
// 200 by 250 first, growing by 10 each way while `placeAndScrolls` (which
// moves the window there) says the text still scrolls, up to 500. Returns
// the last box placed.
Box FitToContent(const Box& anchor, const Box& bounds, const std::function<bool(const Box&)>& placeAndScrolls);

// The links shown, oldest first, and the one on screen.
class LinkHistory {
public:
    // direction -1: a step back; +1: a step forward; else a new link, which
    // drops every entry after the one on screen.
    void Record(const std::string& link, int direction);
    bool CanGoBack() const { return entries_.size() >= 2 && position_ > 0; }
    bool CanGoForward() const { return position_ + 1 < static_cast<int>(entries_.size()); }
    // The entries before and after the one on screen; empty when none.
    std::string Previous() const;
    std::string Next() const;
    int Position() const { return position_; }
    const std::vector<std::string>& Entries() const { return entries_; }

private:
    std::vector<std::string> entries_;
    int position_ = -1;
};

// A link clicked in the pop-up leaves it for the help center when it names a
// book page ("/") of another book than Learn More's.
bool LeavesPopup(const std::string& link);

}  // namespace LearnMore
