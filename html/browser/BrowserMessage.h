// The private messages a browser sends or posts to its parent window. Every
// owner of a browser (HTML dialogs, views) handles them under these numbers.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/StandardIds.h"

namespace BrowserMessage {

// Posted: a page button was pressed. wParam: const std::string* the button
// name, lParam: const std::string* its script; both are the browser's own
// texts and stay valid until the next button press in that browser.
constexpr unsigned int kButtonPressed = 0x81F;
// Posted: the top-level document has finished loading (wParam, lParam 0).
constexpr unsigned int kDocumentComplete = 0x83E;
// Sent: the page wants to navigate. wParam: const std::string* the URL
// (valid during the call), lParam: 0 top level, 1 a frame. Answer 1 to
// cancel; anything else lets the navigation go on.
constexpr unsigned int kBeforeNavigate = 0x840;
// Posted: an "[async]" posted form has been handled. wParam: a
// PendingNavigation* the receiver owns (take it with TakePendingNavigation)
// and navigates with (CTaxBrowser::Navigate2), lParam: 0.
constexpr unsigned int kPostFormDone = 0x853;

}  // namespace BrowserMessage

// The navigation to repeat after an "[async]" post, without its post data.
struct PendingNavigation {
    std::string url;
    int flags = 0;
    std::string targetFrame;
    std::string headers;
};

// The receiver's side of kPostFormDone: takes ownership of the record.
inline std::unique_ptr<PendingNavigation> TakePendingNavigation(platform::ui::WPARAM wParam)
{
    return std::unique_ptr<PendingNavigation>(reinterpret_cast<PendingNavigation*>(wParam));
}
