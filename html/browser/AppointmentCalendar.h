// What a browser does for the appointment calendar's pages: the switches
// of what the calendar shows, saved with the settings, and the menu of a
// calendar cell.
#pragma once

#include <QPoint>
#include <functional>
#include <string>

#include "html/browser/PageState.h"

class QWidget;

// Implemented by a window that shows the appointment calendar, so that a
// calendar page's switches redraw it.
class IAppointmentCalendar {
public:
    virtual void RefreshView() = 0;

protected:
    ~IAppointmentCalendar() = default;
};

namespace HtmlBrowser {

// The calendar's switches (nonzero: shown).
struct CalendarSwitches {
    int& appointments;
    int& birthdays;
    int& general;
};

// "1", "2", "3" toggle the appointments, birthdays and general entries;
// the three switches are saved each time.
void ToggleCalendarType(const std::string& which, CalendarSwitches switches);

// The appointment menu for the calendar cell `element` ("EDIT:…" an empty
// cell, "HREFEDIT:…" an appointment; nothing for any other element): the
// cell is saved as where an appointment goes, and the command chosen goes
// to `command`.
void ShowAppointmentMenu(QWidget* owner, const QPoint& screenPoint, const PageElement& element,
                         const std::function<void(int command)>& command);

}  // namespace HtmlBrowser
