/*
 * Flips one of three calendar switches at a page's request, and opens the menu of a clicked cell.
 * The switches are references to the caller's integers, so the caller sees a change at once. The
 * cell's id is saved before the menu appears, so it is already stored when the chosen command
 * reaches the callback.
 */
#include "html/browser/AppointmentCalendar.h"

#include <QMenu>
#include <utility>

#include "foundation/services/AppServices.h"

namespace HtmlBrowser {

namespace {

constexpr int kAddAppointment = 3560;
constexpr int kEditAppointment = 3563;
constexpr int kDeleteAppointment = 3564;

void Toggle(int& value)
{
    value = value ? 0 : 1;
}

}  // namespace

void ToggleCalendarType(const std::string& which, CalendarSwitches switches)
{
    // Any other text flips nothing, but the three values are still written below.
    if (which == "1") Toggle(switches.appointments);
    if (which == "2") Toggle(switches.birthdays);
    if (which == "3") Toggle(switches.general);
    Tax::AppServices().WriteProfileInt("APPTMGR", "SHOWAPPTS", switches.appointments);
    Tax::AppServices().WriteProfileInt("APPTMGR", "SHOWBIRTHDAYS", switches.birthdays);
    Tax::AppServices().WriteProfileInt("APPTMGR", "SHOWGENERAL", switches.general);
}

void ShowAppointmentMenu(QWidget* owner, const QPoint& screenPoint, const PageElement& element,
                         const std::function<void(int command)>& command)
{
    const bool emptyCell = element.id.rfind("EDIT:", 0) == 0;
    // Both tests look only at the start of the id, so "HREFEDIT:3" is not taken for an "EDIT:"
    // cell.
    if (!emptyCell && element.id.rfind("HREFEDIT:", 0) != 0) return;
    Tax::AppServices().WriteProfileString("APPTMGR", "APPTMGRADDLOCATION", element.id);
    auto* menu = new QMenu(owner);
    menu->setObjectName(QStringLiteral("AppointmentMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const std::pair<const char*, int> items[] = {
        {"&Add Appointment", kAddAppointment}, {"&Edit Appointment", kEditAppointment},
        {"De&lete Appointment", kDeleteAppointment}};
    for (const auto& [label, id] : items) {
        QAction* action = menu->addAction(QString::fromUtf8(label));
        action->setData(id);
        action->setEnabled(!(emptyCell && id != kAddAppointment));
        const int chosen = id;
        // popup() returns before anything is chosen, so the lambda holds copies: the caller's
        // function object may be gone by then.
        QObject::connect(action, &QAction::triggered, owner, [command, chosen] { command(chosen); });
    }
    menu->popup(screenPoint);
}

}  // namespace HtmlBrowser
