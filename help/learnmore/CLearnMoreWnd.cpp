/*
 * Shows a help link in a small pop-up, sizes the window to the text and keeps a history of the
 * links shown. Buttons and commands from the view meet in OnCommand, and clicked links in OnLink;
 * both lead to ShowTopic unless the pop-up closes or there is no step to take. ShowTopic has the
 * installed help link handler render into the view, then fits the window and records the link. The
 * anchor rectangle must be set before ShowTopic, since the fit starts from it.
 */
#include "help/learnmore/CLearnMoreWnd.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>

#include "foundation/strings/StrHelpers.h"
#include "help/learnmore/HelpLinkSeam.h"
#include "html/renderer/CHTMLWnd.h"
#include "view/controls/WaitCursor.h"

namespace {

// Both the side of the square buttons and the height of the strip that holds them; the separator
// line is drawn at this y and the view starts one pixel below it.
constexpr int kBand = 18;

// Passes width and height because QRect's right() and bottom() are one less than left plus width
// and top plus height.
LearnMore::Box ToBox(const QRect& r)
{
    return {r.left(), r.top(), r.width(), r.height()};
}

}  // namespace

CLearnMoreWnd::CLearnMoreWnd(QWidget* owner, const QRect& bounds)
    // A pop-up: a click outside it closes it.
    : QWidget(owner, Qt::Popup | Qt::FramelessWindowHint), bounds_(bounds)
{
    setObjectName(QStringLiteral("LearnMore"));
    // Closing just hides the window, so the object and its history outlive close(), and OnLink can
    // go on after it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    auto makeButton = [this](const char* name, const QString& text, int command) {
        auto* button = new QToolButton(this);
        button->setObjectName(QString::fromLatin1(name));
        button->setText(text);
        button->setAutoRaise(true);
        button->setFixedSize(kBand, kBand);
        connect(button, &QToolButton::clicked, this, [this, command] { OnCommand(command); });
        return button;
    };
    close_ = makeButton("LearnMoreClose", QStringLiteral("\u00d7"), kCloseCommand);
    back_ = makeButton("LearnMoreBack", QStringLiteral("<"), kBackCommand);
    forward_ = makeButton("LearnMoreForward", QStringLiteral(">"), kForwardCommand);
    view_ = new Render::CHTMLWnd(this);
    view_->setObjectName(QStringLiteral("LearnMoreView"));
    view_->SetControlId(kViewId);
    connect(view_, &Render::CHTMLWnd::commandRequested, this, [this](int command) { OnCommand(command); });
    connect(view_, &Render::CHTMLWnd::linkActivated, this, [this](const QString& url) {
        // The view's signal returns first: the link may close the pop-up.
        const std::string link = url.toStdString();
        // The link is captured by value because the signal's argument may be gone when the timer
        // fires. With this object as context, the call is dropped if the pop-up is destroyed
        // first.
        QTimer::singleShot(0, this, [this, link] { OnLink(link); });
    });
    resize(LearnMore::kStartWidth, LearnMore::kStartHeight);
    // Called directly because a window not yet shown gets no resize event from the resize above.
    PlaceChildren();
}

CLearnMoreWnd::~CLearnMoreWnd() = default;

// Reduces the form copy to the three values that identify it for the view: module, form and copy
// number.
void CLearnMoreWnd::SetFormContext(const FormRec& copy)
{
    Render::PageFieldRef binding;
    binding.module = copy.moduleIndex;
    binding.formId = copy.formId;
    binding.copy = copy.copyNumber;
    view_->SetFieldRef(binding);
}

void CLearnMoreWnd::ShowTopic(const std::string& link, int direction)
{
    // Reading and laying out a help book's page can take a moment.
    const Controls::WaitCursor waiting;
    HelpLinks::Handler().ShowInView(link, *view_);
    FitToContent();
    // The page was scrolled to its anchor at the size it had before the fit.
    if (!view_->CurrentAnchor().empty()) view_->GoToAnchor(view_->CurrentAnchor());
    // Recorded after the fit, so the PlaceChildren calls made during the fit still saw the old
    // history. The call below is what brings the back and forward buttons up to date.
    history_.Record(link, direction);
    PlaceChildren();
}

void CLearnMoreWnd::FitToContent()
{
    // Without a valid main window rectangle, a 10000 by 10000 area starting at the anchor's corner
    // stands in, which in practice sets no limit to the right or below.
    const QRect bounds = bounds_.isValid() ? bounds_ : QRect(anchor_.topLeft(), QSize(10000, 10000));
    // The callback tries one box on the real window and answers whether the text still needs
    // scrolling there. It must leave the view fully laid out, as the answer is read from the
    // scroll bar's range.
    LearnMore::FitToContent(ToBox(anchor_), ToBox(bounds), [this](const LearnMore::Box& box) {
        setGeometry(box.left, box.top, box.width, box.height);
        PlaceChildren();
        // A hidden window gets its resize only when shown: the view lays
        // itself out for its new size now.
        if (view_->testAttribute(Qt::WA_PendingResizeEvent)) {
            QResizeEvent resized(view_->size(), QSize());
            QCoreApplication::sendEvent(view_, &resized);
            // Cleared because the event has just been delivered by hand; otherwise Qt would send
            // it again when the window is shown.
            view_->setAttribute(Qt::WA_PendingResizeEvent, false);
        }
        view_->RecalcLayout();
        return view_->verticalScrollBar()->maximum() > 0;
    });
}

// The view's commands use the same numbers as the buttons, so both take this path. A step with no
// history behind or ahead just gives the view the focus, and unknown commands are ignored.
void CLearnMoreWnd::OnCommand(int command)
{
    switch (command) {
    case kCloseCommand: close(); break;
    case kBackCommand:
        if (history_.CanGoBack()) ShowTopic(history_.Previous(), -1);
        else view_->setFocus();
        break;
    case kForwardCommand:
        if (history_.CanGoForward()) ShowTopic(history_.Next(), 1);
        else view_->setFocus();
        break;
    default: break;
    }
}

void CLearnMoreWnd::OnLink(const std::string& link)
{
    if (LearnMore::LeavesPopup(link)) {
        // Closed before the link is opened, because a pop-up window holds mouse and keyboard input
        // while it is up.
        close();
        HelpLinks::Handler().Open(link);
        return;
    }
    // Direction 0 marks a new link, as opposed to a step through the history.
    ShowTopic(AsciiLower(link), 0);
}

void CLearnMoreWnd::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void CLearnMoreWnd::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    PlaceChildren();
}

// Lays the buttons out from the right edge: at width 300 close stands at 282, forward at 264 and
// back at 246. Forward keeps its place when hidden, so back does not shift.
void CLearnMoreWnd::PlaceChildren()
{
    const int side = kBand;
    close_->move(width() - side, 0);
    forward_->move(width() - 2 * side, 0);
    forward_->setVisible(history_.CanGoForward());
    back_->move(width() - 3 * side, 0);
    back_->setVisible(history_.CanGoBack());
    view_->setGeometry(0, side + 1, width(), height() - side - 1);
}

void CLearnMoreWnd::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(235, 246, 255));
    painter.setPen(Qt::black);
    painter.drawLine(0, kBand, width(), kBand);
    // A one-pixel pen draws a rectangle one pixel wider and higher than its size; without the -1
    // the right and bottom edges would fall outside the window.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
