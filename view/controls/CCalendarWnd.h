// The one popup month calendar of the program: it opens under a date field
// (an edit control, or an input field of the interview page) and writes the
// date the user clicks back into it.
#pragma once

#include <QCalendarWidget>
#include <QLineEdit>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QtGlobal>
#include <optional>
#include <string>

#include "foundation/constants/WindowMessages.h"
#include "foundation/dates/TaxDate.h"
#include "view/controls/ColorRef.h"


class CCalendarWnd : public QObject {
    Q_OBJECT

public:
    // Tells the owner of the edit to move on (WindowMessage::GoToItem, lParam
    // the edit) and that it changed the edit's text (CommitEntry).

    static constexpr Controls::COLORREF kTitleBackground = Controls::RGB(7, 90, 175);
    static constexpr Controls::COLORREF kPageMonthBackground = Controls::RGB(235, 246, 255);

    enum class Mode { None, Edit, Page };

    explicit CCalendarWnd(QObject* parent = nullptr);
    ~CCalendarWnd() override;
    CCalendarWnd(const CCalendarWnd&) = delete;
    CCalendarWnd& operator=(const CCalendarWnd&) = delete;

    // Opens the calendar under an edit of an owner window (a form window, a
    // dialog), on the edit's date. force opens it even with the calendar
    // setting off.
    void ShowForEdit(QWidget* owner, QLineEdit* edit, bool force);
    // Opens the calendar at the screen point (x, y) under a date field of
    // the interview page; only a 10-character date text selects a date.
    void ShowForPage(QWidget* page, int x, int y, const std::string& dateText, bool force);
    // Closes the calendar window when it is open.
    void Dismiss();
    // Follows the anchor after it moved: moves, shows, hides or dismisses.
    void Reposition();
    // Replaces the month (part 1), day (2) or year (3) of the selection from
    // an mm/dd/yyyy text.
    void SetSelectionPart(const std::string& text, int part);

    // While set, no show request opens the calendar (the main view sets it
    // while it moves to another question).
    void SetSuppress(bool on) { suppress_ = on; }
    bool IsSuppressed() const { return suppress_; }

    bool IsOpen() const { return !window_.isNull(); }
    Mode GetMode() const { return mode_; }
    // The calendar window while it is open, else null.
    QCalendarWidget* Window() const { return window_.data(); }
    // The selected date of the open calendar; blank when closed.
    TaxDate GetSelection() const;
    // The month background of the open window; nothing for the default.
    std::optional<Controls::COLORREF> MonthBackground() const { return monthBackground_; }

    // The user picked the selected date (a click on a day).
    void OnSelect();

    // Anchor rules: a bottom edge at y lies within top..bottom, both included
    // (bottom being top + height).
    static bool WithinVertically(int y, const QRect& screenRect);

signals:
    // A message to the owner window, sent synchronously; an owner that is a
    // framework window gets it through its message map as well.
    void messageToOwner(QWidget* owner, unsigned int message, quintptr wParam, qintptr lParam);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool MayOpen(bool force) const;
    bool MakeWindow(const QPoint& screenPoint, std::optional<Controls::COLORREF> monthBackground);
    void ShowWithoutActivation();
    void SelectDate(int month, int day, int year);
    bool OwnerParentIsMainView() const;
    bool OwnerInFormsView() const;
    void SendToOwner(unsigned int message, quintptr wParam, qintptr lParam);
    QWidget* PopupParent() const;

    QPointer<QWidget> owner_;
    QPointer<QLineEdit> edit_;
    QPointer<QWidget> page_;
    bool suppress_ = false;
    Mode mode_ = Mode::None;
    QPointer<QCalendarWidget> window_;
    std::optional<Controls::COLORREF> monthBackground_;
};
