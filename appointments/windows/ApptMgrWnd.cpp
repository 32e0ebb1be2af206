/*
 * Shows the calendar as a generated page and turns clicks on it into actions. A link reaches
 * WindowProc as a BeforeNavigate message, OnBrowserNavigate decodes it, and the result is either a
 * new page from GetView or the edit dialog. The view, the date and the add location live in the
 * settings, where the dialog and the right-click commands pick them up. The add location therefore
 * has to be written before a dialog opens or a page is rebuilt.
 */
#include "appointments/windows/ApptMgrWnd.h"

#include <QVBoxLayout>

#include "appointments/calendar/CalendarLinks.h"
#include "appointments/calendar/CalendarOps.h"
#include "appointments/calendar/CalendarPage.h"
#include "appointments/store/AppointmentDataMan.h"
#include "appointments/windows/CAddAppointment.h"
#include "appointments/windows/CalendarSources.h"
#include "foundation/services/AppServices.h"
#include "foundation/strings/StrHelpers.h"
#include "foundation/constants/WindowMessages.h"
#include "html/browser/BrowserPrinting.h"
#include "html/browser/CTaxBrowser.h"
#include "platform/core/Prompt.h"
#include "practice/records/ClientRec.h"
#include "prepdata/clients/ClientListData.h"
#include "prepdata/helpers/PreparerHelpers.h"

namespace {

constexpr const char* kSection = "APPTMGR";

// The browser of the calendar: its switches start from the settings, so the
// page's check boxes toggle what is shown.
class CalendarBrowser : public CTaxBrowser {
public:
    // A switch missing from the settings starts as 1, so a new user sees all three kinds of entry.
    void LoadSwitches()
    {
        Tax::IAppServices& app = Tax::AppServices();
        m_bShowAppts = app.GetProfileInt(kSection, "SHOWAPPTS", 1);
        m_bShowBirthdays = app.GetProfileInt(kSection, "SHOWBIRTHDAYS", 1);
        m_bShowGeneral = app.GetProfileInt(kSection, "SHOWGENERAL", 1);
    }
};

// The date the dialog stored ("m/d/yyyy"), where the calendar goes next.
struct DialogDate {
    int day = 0, month = 0, year = 0;
};
// Reorders month/day/year into day, month, year: "3/14/2025" gives 14, 3, 2025. A part that is
// missing becomes 0 instead of reading past the end of the vector.
DialogDate DateOf(const CAddAppointment& dialog)
{
    const std::vector<std::string> parts = StrSplit(dialog.m_date, '/');
    auto part = [&parts](std::size_t i) { return i < parts.size() ? Tax::CalendarLinks::ReadNumber(parts[i]) : 0; };
    return {part(1), part(0), part(2)};
}

}  // namespace

ApptMgrWnd::ApptMgrWnd(QWidget* parent, std::function<std::time_t()> now)
    : QWidget(parent), platform::ui::Window(this), now_(std::move(now))
{
    setObjectName(QStringLiteral("Appointment Manager"));
    auto* browser = new CalendarBrowser();
    // The switches are loaded before GetView below shows the first page.
    browser->LoadSwitches();
    browser_ = browser;
    browser_->Create(this, kBrowserId);
    browser_->setObjectName(QStringLiteral("AppointmentCalendar"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(browser_);
    fromSmallCalendar_ = 0;
    int day = 0, month = 0, year = 0;
    Today(day, month, year);
    const int view = StoredView();
    // A stored view outside 1 to 3 falls back to the day view. The first page is built here, so
    // the browser must already exist and be in the layout.
    GetView(view < 1 || view > 3 ? 1 : view, day, month, year, "", false);
}

ApptMgrWnd::~ApptMgrWnd() = default;

void ApptMgrWnd::Today(int& day, int& month, int& year) const
{
    // An empty now_ means the system clock; a supplied function lets the calendar open on a chosen
    // day.
    const std::time_t now = now_ ? now_() : std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    day = local.tm_mday;
    // tm counts months from 0 and years from 1900, so tm_mon 2 and tm_year 125 become 3 and 2025.
    month = local.tm_mon + 1;
    year = local.tm_year + 1900;
}

int ApptMgrWnd::StoredView() const
{
    return Tax::AppServices().GetProfileInt(kSection, "CALVIEW", 1);
}

// Each page passes through here, whether shown or printed. The settings are updated even with
// buildOnly; that flag only keeps the page from being loaded into the browser.
std::string ApptMgrWnd::GetView(int view, int day, int month, int year, const std::string& location, bool buildOnly)
{
    Tax::IAppServices& app = Tax::AppServices();
    // The date goes in as zeros because it is not settled yet; input gets its day, month and year
    // further down, before Build uses them.
    Tax::CalendarPage::Input input = Tax::CalendarSources::Read(view, 0, 0, 0, "ApptMgrWnd::GetView");
    startTime_ = input.startTime;
    // The add location a new appointment starts from, until a cell sets one.
    const std::string fallback = "EDIT:|" + std::to_string(day) + "|" + std::to_string(month) + "|" +
                                 std::to_string(year) + "|" + startTime_ + "|" + location + "|";
    // The fallback is used only when nothing is stored, so a cell the user picked earlier survives
    // a change of page. Its parts are day, month, year, start time and location, split by bars.
    app.WriteProfileString(kSection, "APPTMGRADDLOCATION", app.GetProfileString(kSection, "APPTMGRADDLOCATION", fallback));

    // StoredView() still gives the view in force before this call, because CALVIEW is written only
    // further down. Moving that write up would settle the date by the new view instead.
    const Tax::CalendarOps::SettledDate date =
        Tax::CalendarOps::SettleDate(day, month, year, StoredView(), fromSmallCalendar_ != 0);
    input.day = date.day;
    input.month = date.month;
    input.year = date.year;
    app.WriteProfileInt(kSection, "CALDAY", date.day);
    app.WriteProfileInt(kSection, "CALMONTH", date.month);
    app.WriteProfileInt(kSection, "CALYEAR", date.year);
    // An out-of-range view is not remembered, though the page is still built from the input read
    // for it.
    if (view >= 1 && view <= 3) app.WriteProfileInt(kSection, "CALVIEW", view);

    lastPage_ = Tax::CalendarPage::Build(input);
    if (!buildOnly) browser_->LoadHTML(lastPage_);
    return lastPage_;
}

// Switches the view but stays on the stored date; today fills in whichever part of the date has
// not been stored yet.
void ApptMgrWnd::ShowView(int view)
{
    int day = 0, month = 0, year = 0;
    Today(day, month, year);
    Tax::IAppServices& app = Tax::AppServices();
    GetView(view, app.GetProfileInt(kSection, "CALDAY", day), app.GetProfileInt(kSection, "CALMONTH", month),
            app.GetProfileInt(kSection, "CALYEAR", year), "", false);
}

void ApptMgrWnd::RefreshView()
{
    ShowView(StoredView());
}

void ApptMgrWnd::PrintCalendar()
{
    int day = 0, month = 0, year = 0;
    Today(day, month, year);
    Tax::IAppServices& app = Tax::AppServices();
    int view = StoredView();
    if (view < 1 || view > 3) view = 1;
    const std::string page =
        GetView(view, app.GetProfileInt(kSection, "CALDAY", day), app.GetProfileInt(kSection, "CALMONTH", month),
                app.GetProfileInt(kSection, "CALYEAR", year), "", true);
    HtmlBrowser::PrintPageText(this, "Appointments", Tax::CalendarPage::ForPrinting(page),
                               CTaxBrowser::MakePageFileName(kBrowserId),
                               [this](const QString& path, bool ok) { emit printed(path, ok); });
}

int ApptMgrWnd::RunDialog(CAddAppointment& dialog)
{
    // A runner set by SetDialogRunner replaces exec(), and with it the Prepare() call that exec()
    // makes, so a runner that needs filled fields has to call Prepare() itself.
    return runDialog_ ? runDialog_(dialog) : dialog.exec();
}

void ApptMgrWnd::OnAddAppt()
{
    CAddAppointment dialog(this);
    dialog.m_title = "Add Appointment";
    dialog.m_editMode = false;
    // No id yet; addAppointment assigns one when the record is stored.
    dialog.m_apptId = -1;
    if (RunDialog(dialog) != QDialog::Accepted) return;
    // Moves the calendar to the day just stored, which the user may have changed in the dialog.
    const DialogDate date = DateOf(dialog);
    GetView(StoredView(), date.day, date.month, date.year, dialog.m_reminder, false);
}

// Hands the texts of a link to the dialog. Date, start time and duration are not among them: the
// dialog reads those from the stored add location, so the caller must have that in place.
void ApptMgrWnd::OnEditAppt(const std::string& fileName, const std::string& type, const std::string& notes,
                            const std::string& subject, const std::string& reminder, const std::string& email,
                            const std::string& phone1, const std::string& phone2, const std::string& preparerName,
                            const std::string& id)
{
    CAddAppointment dialog(this);
    dialog.m_title = "Edit Appointment";
    dialog.m_editMode = true;
    dialog.m_type = type;
    dialog.m_notes = notes;
    dialog.m_phone1 = phone1;
    dialog.m_phone2 = phone2;
    dialog.m_email = email;
    dialog.m_subject = subject;
    dialog.m_reminder = reminder;
    dialog.m_preparerName = preparerName;
    dialog.m_fileName = fileName;
    dialog.m_apptId = Tax::CalendarLinks::ReadNumber(id);
    // The client's preparer now, when the client has one.
    std::vector<Tax::ClientRec> clients;
    if (const auto list = Tax::CreateClientListData("ApptMgrWnd::OnEditAppt"); list && list->accessAllClients(clients)) {
        // -1 stands for no preparer found; the name from the link is then kept. Otherwise the
        // client's current preparer replaces it, since the link may carry an older one.
        int preparer = -1;
        for (const Tax::ClientRec& client : clients)
            if (client.getFileName() == fileName) preparer = client.getPreparerID();
        if (preparer != -1) dialog.m_preparerName = PrepHelpers::GetPrepName(preparer, false);
    }
    if (RunDialog(dialog) != QDialog::Accepted) return;
    const DialogDate date = DateOf(dialog);
    GetView(StoredView(), date.day, date.month, date.year, "", false);
}

void ApptMgrWnd::OnRClickEditAppt()
{
    const Tax::CalendarLinks::AddLocation location = Tax::CalendarLinks::ReadAddLocation(
        Tax::AppServices().GetProfileString(kSection, "APPTMGRADDLOCATION", ""));
    // The add location can also name a bare calendar cell, which has nothing to edit.
    if (!location.appointment) return;
    const auto& f = location.fields;
    // The positions are fixed by the link format: 0 file name, 1 type, 2 notes, 3 subject, 4
    // e-mail, 5 and 6 phones, 12 reminder, 13 preparer, 14 id. The order here follows OnEditAppt's
    // parameters, not the positions.
    OnEditAppt(f[0], f[1], f[2], f[3], f[12], f[4], f[5], f[6], f[13], f[14]);
}

void ApptMgrWnd::OnRClickDeleteAppt()
{
    // MB_DEFBUTTON2 makes No the default, so pressing Enter by habit deletes nothing.
    if (platform::MessageBox(kDeleteQuestion, "Appointment Manager",
                             platform::MB_YESNO | platform::MB_ICONQUESTION | platform::MB_DEFBUTTON2) != platform::IDYES)
        return;
    const Tax::CalendarLinks::AddLocation location = Tax::CalendarLinks::ReadAddLocation(
        Tax::AppServices().GetProfileString(kSection, "APPTMGRADDLOCATION", ""));
    if (!location.appointment) return;
    const auto& f = location.fields;
    // deleteAppointment compares texts exactly, so the date is put together from the link's own
    // texts in month/day/year order without passing through numbers.
    const std::string startDate = location.month + "/" + location.day + "/" + location.year;
    Tax::CreateAppointmentDataMan(2, "ApptMgrWnd::OnRClickDeleteAppt", false)
        ->deleteAppointment(startDate, f[10], f[2], f[1], f[0]);
    GetView(StoredView(), Tax::CalendarLinks::ReadNumber(location.day), Tax::CalendarLinks::ReadNumber(location.month),
            Tax::CalendarLinks::ReadNumber(location.year), "", false);
}

// Decides what a click in the page does. Returning 0 lets the browser follow the address itself.
int ApptMgrWnd::OnBrowserNavigate(const std::string& address)
{
    using Kind = Tax::CalendarLinks::Navigation::Kind;
    const Tax::CalendarLinks::Navigation nav =
        Tax::CalendarLinks::ReadNavigation(address, browser_->PageFilePath(), startTime_);
    switch (nav.kind) {
    case Kind::LetThrough: return 0;
    case Kind::Reload:
        // Both writes must come before GetView, which keeps a stored add location as it is and
        // passes fromSmallCalendar_ on to SettleDate. The flag then holds until the next Reload
        // link.
        Tax::AppServices().WriteProfileString(kSection, "APPTMGRADDLOCATION", nav.addLocation);
        fromSmallCalendar_ = nav.fromSmallCalendar;
        GetView(nav.view, nav.day, nav.month, nav.year, "", false);
        return 1;
    case Kind::Appointment: {
        // The dialog that OnEditAppt opens takes its date, time and duration from this setting, so
        // it must be written first.
        Tax::AppServices().WriteProfileString(kSection, "APPTMGRADDLOCATION", nav.addLocation);
        const auto& f = nav.fields;
        OnEditAppt(f[0], f[1], f[2], f[3], f[12], f[4], f[5], f[6], f[13], f[14]);
        return 1;
    }
    // Unlike a reload, this leaves the add location and the small-calendar flag as they were.
    case Kind::DayView: GetView(1, nav.day, nav.month, nav.year, "", false); return 1;
    case Kind::Ignored: return 1;
    }
    return 1;
}

platform::ui::LRESULT ApptMgrWnd::WindowProc(unsigned int message, platform::ui::WPARAM wParam,
                                             platform::ui::LPARAM lParam)
{
    if (message == WindowMessage::BeforeNavigate) {
        // For this message wParam carries a pointer to the address text; a null one is answered
        // with 0, which lets the navigation go on.
        const auto* url = reinterpret_cast<const std::string*>(wParam);
        return url ? OnBrowserNavigate(*url) : 0;
    }
    if (message == platform::ui::WM_COMMAND) {
        // The command id sits in the low 16 bits; for example 0x10DE8 is cut to 0x0DE8, which is
        // 3560, the add command.
        switch (static_cast<int>(wParam & 0xFFFF)) {
        case kAddCommand: OnAddAppt(); return 0;
        case kEditCommand: OnRClickEditAppt(); return 0;
        case kDeleteCommand: OnRClickDeleteAppt(); return 0;
        default: break;
        }
    }
    return Window::WindowProc(message, wParam, lParam);
}
