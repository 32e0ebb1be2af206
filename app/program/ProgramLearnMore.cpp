/*
 * Shows a Learn More topic in a pop-up owned by the window that asks. Show takes the link's place
 * from its caller, while ShowForPage works it out from the page; both then go through Popup and
 * LearnMoreLink. No list of pop-ups is kept, because each is found again as a child of its owner.
 */
#include "app/program/ProgramLearnMore.h"

#include <QRect>
#include <QWidget>

#include "app/core/CTaxApp.h"
#include "app/frame/CTaxView.h"
#include "foundation/strings/StrHelpers.h"
#include "help/learnmore/CLearnMoreWnd.h"
#include "interview/pages/qrml/QRMLInterviewBrowser.h"
#include "platform/ui/FrameWindow.h"

namespace ProgramLearnMore {

namespace {

// The pop-up stays inside the main window; without one, inside the owner's window.
QRect Bounds(const QWidget& owner)
{
    auto* app = dynamic_cast<CTaxApp*>(platform::ui::Application::Instance());
    const QWidget* main = app != nullptr ? app->GetMainWnd() : nullptr;
    return (main != nullptr ? main : owner.window())->frameGeometry();
}

// "learn more/<topic>" lower-cased, from a page link or a bare topic.
std::string LearnMoreLink(const std::string& link)
{
    std::string lower = AsciiLower(link);
    // "Book/Learn More/IRA" and a bare "IRA" both end as "learn more/ira".
    const std::size_t book = lower.find("learn more/");
    if (book != std::string::npos) return lower.substr(book);
    return "learn more/" + lower;
}

}  // namespace

CLearnMoreWnd* PopupOf(const QWidget& owner)
{
    // Looking at direct children only keeps the pop-up of a nested widget from being taken for the
    // owner's.
    return owner.findChild<CLearnMoreWnd*>(QString(), Qt::FindDirectChildrenOnly);
}

namespace {

CLearnMoreWnd& Popup(QWidget& owner, const QRect& anchor)
{
    CLearnMoreWnd* popup = PopupOf(owner);
    // The bounds are given once, at creation; the anchor is set on every call.
    if (popup == nullptr) popup = new CLearnMoreWnd(&owner, Bounds(owner));
    popup->SetAnchorRect(anchor);
    return *popup;
}

}  // namespace

void Show(QWidget& owner, const QRect& anchor, const std::string& link)
{
    CLearnMoreWnd& popup = Popup(owner, anchor);
    popup.ShowTopic(LearnMoreLink(link), 0);
    popup.show();
}

void ShowForPage(CTaxView& view, const std::string& link)
{
    QRect anchor(view.mapToGlobal(QPoint(0, 0)), QSize(1, 1));
    if (QRMLInterviewBrowser* browser = view.PageHost().Browser()) {
        // The link just clicked is the page's focused element.
        const HtmlBrowser::PageElement& element = browser->GetPageState().focused;
        // A side of 0 becomes 1, since Qt treats a rectangle without width or height as empty.
        anchor = QRect(browser->mapToGlobal(QPoint(element.left, element.top)),
                       QSize(std::max(element.width, 1), std::max(element.height, 1)));
    }
    CLearnMoreWnd& popup = Popup(view, anchor);
    popup.SetFormContext(view.ViewFormRec());
    popup.ShowTopic(LearnMoreLink(link), 0);
    popup.show();
}

}  // namespace ProgramLearnMore
