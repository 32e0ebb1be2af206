/*
 * Opens a popup month calendar for a date field and carries the clicked date back to it. The two
 * show methods record the anchor and the mode, check that the field is in view and that opening is
 * allowed, read the field's date, and only then build, preset and show the window. After that the
 * mode decides where OnSelect writes, what the keys caught by eventFilter do and which anchor
 * Reposition follows. A non-null window_ is what counts as open, even while the window is hidden.
 */
#include "view/controls/CCalendarWnd.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QDate>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>

#include "foundation/constants/WindowMessages.h"
#include "platform/ui/Window.h"
#include "view/controls/CalendarDateText.h"
#include "view/controls/IControlsHost.h"

namespace {

// A window's rectangle on the screen.
QRect ScreenRect(const QWidget* window)
{
    return QRect(window->mapToGlobal(QPoint(0, 0)), window->size());
}

// Screen y of a window's bottom edge (one past its last row, as the
// anchor rules count it).
int ScreenBottom(const QWidget* window)
{
    return window->mapToGlobal(QPoint(0, 0)).y() + window->height();
}

QPoint BottomLeft(const QWidget* window)
{
    return window->mapToGlobal(QPoint(0, window->height()));
}

QString Rgb(Controls::COLORREF colour)
{
    return QStringLiteral("rgb(%1, %2, %3)")
        .arg(Controls::GetRValue(colour))
        .arg(Controls::GetGValue(colour))
        .arg(Controls::GetBValue(colour));
}

}  // namespace

CCalendarWnd::CCalendarWnd(QObject* parent)
    : QObject(parent)
{
}

CCalendarWnd::~CCalendarWnd()
{
    // The popup's Qt parent is some other window, so nothing else ties its life to this object. If
    // that parent has already destroyed it, the QPointer is null and the delete does nothing.
    delete window_.data();
}

bool CCalendarWnd::WithinVertically(int y, const QRect& screenRect)
{
    // With top 100 and height 50, a y of 150 still passes, although QRect::bottom() would give
    // 149.
    return y >= screenRect.top() && y <= screenRect.top() + screenRect.height();
}

bool CCalendarWnd::MayOpen(bool force) const
{
    // force overrides the calendar setting only; it opens nothing while a calendar is open or
    // suppression is on.
    if (IsOpen() || suppress_)
        return false;
    return force || ControlsHost().IsCalendarEnabled();
}

bool CCalendarWnd::OwnerParentIsMainView() const
{
    return owner_ && ControlsHost().IsMainView(owner_->parentWidget());
}

bool CCalendarWnd::OwnerInFormsView() const
{
    return owner_ && ControlsHost().IsFormsView(owner_->parentWidget());
}

QWidget* CCalendarWnd::PopupParent() const
{
    // The first window found becomes the popup's Qt parent. The field's own window is used only
    // when there is neither a main window nor an active one.
    if (QWidget* main = ControlsHost().MainWindow())
        return main;
    if (QWidget* active = QApplication::activeWindow())
        return active;
    if (mode_ == Mode::Edit && owner_)
        return owner_->window();
    if (mode_ == Mode::Page && page_)
        return page_->window();
    return nullptr;
}

void CCalendarWnd::ShowForEdit(QWidget* owner, QLineEdit* edit, bool force)
{
    // The anchor and mode are stored before any check, so they change even when the call opens
    // nothing. If a calendar is already open, its clicks and Reposition work on the new edit from
    // here on.
    owner_ = owner;
    edit_ = edit;
    page_ = nullptr;
    mode_ = Mode::Edit;
    if (!owner || !edit)
        return;
    if (!WithinVertically(ScreenBottom(edit), ScreenRect(owner)))
        return;
    if (!MayOpen(force))
        return;
    // Read the date first: a refused month or day opens nothing at all.
    const auto reading = CalendarDateText::ReadEditText(edit->text().toStdString());
    if (reading.outcome == CalendarDateText::Outcome::Refused)
        return;
    std::optional<Controls::COLORREF> month;
    if (OwnerParentIsMainView())
        month = kPageMonthBackground;
    if (!MakeWindow(BottomLeft(edit), month))
        return;
    // Any outcome other than Refused and Date opens the calendar with its default selection,
    // today. The date is set before showing, so the window first appears on the right month.
    if (reading.outcome == CalendarDateText::Outcome::Date)
        SelectDate(reading.month, reading.day, reading.year);
    ShowWithoutActivation();
}

void CCalendarWnd::ShowForPage(QWidget* page, int x, int y, const std::string& dateText, bool force)
{
    page_ = page;
    owner_ = nullptr;
    edit_ = nullptr;
    mode_ = Mode::Page;
    if (!page || !WithinVertically(y, ScreenRect(page)))
        return;
    if (!MayOpen(force))
        return;
    const auto reading = CalendarDateText::ReadPageText(dateText);
    if (reading.outcome == CalendarDateText::Outcome::Refused)
        return;
    if (!MakeWindow(QPoint(x, y), kPageMonthBackground))
        return;
    if (reading.outcome == CalendarDateText::Outcome::Date)
        SelectDate(reading.month, reading.day, reading.year);
    ShowWithoutActivation();
}

bool CCalendarWnd::MakeWindow(const QPoint& screenPoint, std::optional<Controls::COLORREF> monthBackground)
{
    auto* window = new QCalendarWidget(PopupParent());
    // Qt::Tool makes the calendar a window of its own despite its parent, so move() below takes
    // screen coordinates.
    window->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    // Keeps the activation where it is, so the user can go on typing in the field while the
    // calendar is up.
    window->setAttribute(Qt::WA_ShowWithoutActivating);
    window->setObjectName(QStringLiteral("calendar"));
    window->setWindowTitle(QStringLiteral("calendar"));
    window->setGridVisible(false);
    window->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    // A one-pixel border around the month.
    window->setContentsMargins(1, 1, 1, 1);
    QString style = QStringLiteral("QWidget#qt_calendar_navigationbar { background-color: %1; }")
                        .arg(Rgb(kTitleBackground));
    if (monthBackground) {
        style += QStringLiteral(" QAbstractItemView#qt_calendar_calendarview { background-color: %1; }")
                     .arg(Rgb(*monthBackground));
    }
    window->setStyleSheet(style);
    monthBackground_ = monthBackground;
    window->installEventFilter(this);
    // Key events go to the child that has the focus, such as the day grid, so a filter on the
    // calendar widget alone would miss them.
    for (QWidget* child : window->findChildren<QWidget*>())
        child->installEventFilter(this);
    // clicked comes from the mouse only. Presetting a date with setSelectedDate does not emit it,
    // so SelectDate and SetSelectionPart write nothing back to the field.
    connect(window, &QCalendarWidget::clicked, this, [this](QDate) { OnSelect(); });
    window->resize(window->sizeHint());
    window->move(screenPoint);
    window_ = window;
    return true;
}

void CCalendarWnd::ShowWithoutActivation()
{
    if (window_)
        window_->show();
}

void CCalendarWnd::SelectDate(int month, int day, int year)
{
    // A date the control refuses leaves today selected.
    const QDate date(year, month, day);
    // For example, month 2 with day 30 is not a valid date and is skipped.
    if (date.isValid())
        window_->setSelectedDate(date);
}

void CCalendarWnd::Dismiss()
{
    if (!window_)
        return;
    QCalendarWidget* window = window_.data();
    // Cleared before hide(), so whatever hiding sets off already finds the calendar closed, and a
    // new one can be made while this one waits for its deletion.
    window_ = nullptr;
    monthBackground_.reset();
    window->hide();
    // Esc dismisses from inside the window's own key handling.
    window->deleteLater();
}

TaxDate CCalendarWnd::GetSelection() const
{
    if (!window_)
        return TaxDate();
    const QDate date = window_->selectedDate();
    return TaxDate(date.day(), date.month(), date.year());
}

void CCalendarWnd::SetSelectionPart(const std::string& text, int part)
{
    if (!window_)
        return;
    // When WithPart yields no date, the selection stays as it was.
    if (const auto date = CalendarDateText::WithPart(GetSelection(), text, part))
        window_->setSelectedDate(QDate(date->GetYear(), date->GetMonth(), date->GetDay()));
}

void CCalendarWnd::SendToOwner(unsigned int message, quintptr wParam, qintptr lParam)
{
    if (!owner_)
        return;
    // Handling the message may destroy the owner or point owner_ at another window. The local
    // QPointer keeps the signal going to the window that got the message, or drops it if that
    // window is gone.
    const QPointer<QWidget> owner = owner_;
    if (auto* window = platform::ui::Window::FromWidget(owner.data()))
        platform::ui::SendMessage(window, message, static_cast<platform::ui::WPARAM>(wParam),
                                  static_cast<platform::ui::LPARAM>(lParam));
    if (owner)
        emit messageToOwner(owner.data(), message, wParam, lParam);
}

void CCalendarWnd::OnSelect()
{
    if (!window_)
        return;
    const std::string text = CalendarDateText::Format(GetSelection());
    // The calendar stays open after writing to an edit or a page; the Dismiss at the end is
    // reached only when the target no longer exists.
    if (mode_ == Mode::Edit && edit_) {
        edit_->setText(QString::fromStdString(text));
        // setText clears the modified flag, so it is set again afterwards, and before CommitEntry,
        // so that the owner finds both the new text and the flag in place.
        edit_->setModified(true);
        SendToOwner(WindowMessage::CommitEntry, 0, 0);
        return;
    }
    if (mode_ == Mode::Page && page_) {
        ControlsHost().SetPageDateText(text);
        page_->setFocus(Qt::OtherFocusReason);
        return;
    }
    Dismiss();
}

bool CCalendarWnd::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !window_)
        return QObject::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const bool shift = (key->modifiers() & Qt::ShiftModifier) != 0;
    switch (key->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        // Shift+Tab can arrive as Key_Backtab or as Tab with the shift modifier; both mean
        // backward and send wParam 1.
        const bool backward = key->key() == Qt::Key_Backtab || (key->key() == Qt::Key_Tab && shift);
        if (mode_ == Mode::Edit && edit_) {
            // The edit gets the focus first, so the owner starts its move from the edit and not
            // from the calendar.
            edit_->setFocus(Qt::OtherFocusReason);
            SendToOwner(WindowMessage::GoToItem, backward ? 1 : 0, reinterpret_cast<qintptr>(edit_.data()));
        }
        // The focus left the calendar; its own focus chain must not run.
        return true;
    }
    case Qt::Key_Escape:
        if (OwnerParentIsMainView() && edit_)
            edit_->setFocus(Qt::OtherFocusReason);
        Dismiss();
        return true;
    default:
        return QObject::eventFilter(watched, event);
    }
}

void CCalendarWnd::Reposition()
{
    if (!window_)
        return;
    if (mode_ == Mode::Page) {
        const auto anchor = ControlsHost().PageDateAnchor();
        if (!page_ || !anchor) {
            // Hidden and not dismissed: the window keeps its selection and comes back on a later
            // call, once the anchor is in view again.
            window_->hide();
            return;
        }
        const QRect screen(page_->mapToGlobal(anchor->topLeft()), anchor->size());
        // Top plus height, to match WithinVertically: an anchor at 200 with height 20 gives 220,
        // where QRect::bottom() would give 219.
        const int bottom = screen.top() + screen.height();
        if (!WithinVertically(bottom, ScreenRect(page_))) {
            window_->hide();
            return;
        }
        window_->move(screen.left(), bottom);
        ShowWithoutActivation();
        return;
    }
    const bool formsOwner = OwnerInFormsView();
    if (formsOwner && owner_ && edit_) {
        if (!WithinVertically(ScreenBottom(edit_), ScreenRect(owner_))) {
            window_->hide();
        } else {
            ShowWithoutActivation();
            edit_->setFocus(Qt::OtherFocusReason);
        }
    }
    // An edit scrolled out of its owner still counts as visible to Qt, so a calendar hidden just
    // above is moved along too. Under the main view even an invisible edit keeps the calendar;
    // otherwise a hidden or destroyed edit ends it.
    if (edit_ && (edit_->isVisible() || OwnerParentIsMainView())) {
        window_->move(BottomLeft(edit_));
        if (formsOwner)
            edit_->setFocus(Qt::OtherFocusReason);
        return;
    }
    Dismiss();
}
