// What a browser hands its parent with its messages (numbers in
// foundation/constants/WindowMessages.h).
#pragma once

#include <memory>
#include <string>

#include "platform/ui/StandardIds.h"

// The navigation to repeat after an "[async]" post, without its post data.
struct PendingNavigation {
    std::string url;
    int flags = 0;
    std::string targetFrame;
    std::string headers;
};

// The receiver's side of WindowMessage::PostFormDone: takes ownership of the
// record.
inline std::unique_ptr<PendingNavigation> TakePendingNavigation(platform::ui::WPARAM wParam)
{
    return std::unique_ptr<PendingNavigation>(reinterpret_cast<PendingNavigation*>(wParam));
}
