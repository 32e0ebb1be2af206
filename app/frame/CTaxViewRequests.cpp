// What the interview page asks of the main view by navigating: page buttons
// (message 0x81F), every other navigation (0x840) and the links handed on
// (0x821). The view only passes them to the handlers the program installs.
#include <QPushButton>
#include <QTimer>

#include "app/frame/CTaxView.h"
#include "foundation/constants/CommandIds.h"
#include "foundation/constants/WindowMessages.h"
#include "foundation/log/ILogger.h"
#include "html/browser/BrowserMessage.h"
#include "html/browser/CTaxBrowser.h"
#include "interview/pages/qrml/QRMLInterviewBrowser.h"
#include "interview/scripts/Question.h"

using platform::ui::LPARAM;
using platform::ui::LRESULT;
using platform::ui::WPARAM;

namespace {

// One installed handler of each kind, process-wide.
template <class Handler>
Handler& Installed()
{
    static Handler handler;
    return handler;
}

template <class Handler>
Handler Replace(Handler handler)
{
    Handler previous = std::move(Installed<Handler>());
    Installed<Handler>() = std::move(handler);
    return previous;
}

}  // namespace

CTaxView::PageNavigationHandler CTaxView::SetPageNavigationHandler(PageNavigationHandler handler)
{
    return Replace(std::move(handler));
}

CTaxView::PageLinkHandler CTaxView::SetPageLinkHandler(PageLinkHandler handler)
{
    return Replace(std::move(handler));
}

CTaxView::ViewCommandHandler CTaxView::SetViewCommandHandler(ViewCommandHandler handler)
{
    return Replace(std::move(handler));
}

bool CTaxView::OnViewCommand(int command)
{
    if (OnMoreViewCommand(command)) return true;
    switch (command) {
    case ProgramCommand::Continue: Continue(); return true;
    // Keys consumed while the view is active.
    case 3391:
    case 3392:
    case 3421:
    case 3425:
    case 59143: return true;
    case 3394:  // Alt+C
        if (manager_ != nullptr && !shownQuestion_.empty()) Continue();
        return true;
    case 3422:  // Alt+B
        if (backButton_->isEnabled()) Back();
        return true;
    default: break;
    }
    const ViewCommandHandler handler = Installed<ViewCommandHandler>();
    return handler && handler(*this, command);
}

int CTaxView::OnPageNavigation(const std::string& url, bool inFrame)
{
    const PageNavigationHandler handler = Installed<PageNavigationHandler>();
    return handler ? handler(*this, url, inFrame) : 0;
}

int CTaxView::OnPageLink(const std::string& link)
{
    const PageLinkHandler handler = Installed<PageLinkHandler>();
    if (handler) return handler(*this, link);
    Tax::Log(2, ("CTaxView::OnPageLink has no handler for " + link).c_str());
    return 0;
}

void CTaxView::PostPageLink(const std::string& link)
{
    QTimer::singleShot(0, this, [this, link] { OnPageLink(link); });
}

void CTaxView::GoToQuestion(const std::string& script, const std::string& question, int flags)
{
    stQuestion request = MakeQuestionRequest(script, question);
    SendMessage(WindowMessage::StartQuestion, static_cast<WPARAM>(flags), reinterpret_cast<LPARAM>(&request));
}

std::string CTaxView::PageAddress() const
{
    if (browser_ == nullptr || browser_->PageFileName().empty()) return {};
    return std::string("quorin://app/") + browser_->PageFileName();
}

// The browser keeps the name and script until its next button.
LRESULT CTaxView::OnButtonMessage(WPARAM wParam, LPARAM lParam)
{
    const auto* name = reinterpret_cast<const std::string*>(wParam);
    const auto* script = reinterpret_cast<const std::string*>(lParam);
    if (name == nullptr) return 1;
    OnHtmlButton(*name, script != nullptr ? *script : std::string());
    return 1;
}

LRESULT CTaxView::OnBeforeNavigateMessage(WPARAM wParam, LPARAM lParam)
{
    const auto* url = reinterpret_cast<const std::string*>(wParam);
    return url != nullptr ? OnPageNavigation(*url, lParam != 0) : 0;
}

LRESULT CTaxView::OnPageLinkMessage(WPARAM wParam, LPARAM)
{
    const auto* link = reinterpret_cast<const char*>(wParam);
    return link != nullptr ? OnPageLink(link) : 1;
}
