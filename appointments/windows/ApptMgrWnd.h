// The appointment manager: the practice's calendar as a generated page in
// a browser, with the day, week and month views, the links of the page
// turned into navigation and editing, and the add, edit, delete and print
// commands. Its view and date are kept in the settings section "APPTMGR".
#pragma once

#include <QWidget>
#include <ctime>
#include <functional>
#include <string>

#include "html/browser/AppointmentCalendar.h"
#include "platform/ui/Window.h"

class CAddAppointment;
class CTaxBrowser;

class ApptMgrWnd : public QWidget, public platform::ui::Window, public IAppointmentCalendar {
    Q_OBJECT

public:
    static constexpr int kControlId = 381;
    static constexpr int kBrowserId = 379;
    static constexpr int kAddCommand = 3560;
    static constexpr int kEditCommand = 3563;
    static constexpr int kDeleteCommand = 3564;
    static constexpr const char* kDeleteQuestion = "Are you sure you want to delete this Appointment?";

    // `now` gives today (local); the program's clock when empty.
    explicit ApptMgrWnd(QWidget* parent = nullptr, std::function<std::time_t()> now = {});
    ~ApptMgrWnd() override;

    // Builds the page of a view (1 day, 2 week, 3 month) at a date a link
    // may carry one step outside its month, stores the view and the settled
    // date, and shows the page unless `buildOnly`. The page text.
    std::string GetView(int view, int day, int month, int year, const std::string& location, bool buildOnly);
    void ShowView(int view);
    void RefreshView() override;
    void PrintCalendar();
    void OnAddAppt();
    void OnRClickEditAppt();
    void OnRClickDeleteAppt();
    // 1: the window took the navigation over (the browser cancels it).
    int OnBrowserNavigate(const std::string& address);

    // How the appointment dialog is run; exec() when empty (tests answer it).
    void SetDialogRunner(std::function<int(CAddAppointment&)> run) { runDialog_ = std::move(run); }
    CTaxBrowser* Browser() const { return browser_; }
    // The page last built (shown or for printing).
    const std::string& LastPage() const { return lastPage_; }

    platform::ui::LRESULT WindowProc(unsigned int message, platform::ui::WPARAM wParam,
                                     platform::ui::LPARAM lParam) override;

signals:
    // The print command ended; the path of the PDF, empty when nothing printed.
    void printed(const QString& path, bool ok);

private:
    void OnEditAppt(const std::string& fileName, const std::string& type, const std::string& notes,
                    const std::string& subject, const std::string& reminder, const std::string& email,
                    const std::string& phone1, const std::string& phone2, const std::string& preparerName,
                    const std::string& id);
    int RunDialog(CAddAppointment& dialog);
    void Today(int& day, int& month, int& year) const;
    int StoredView() const;

    std::function<std::time_t()> now_;
    std::function<int(CAddAppointment&)> runDialog_;
    CTaxBrowser* browser_ = nullptr;
    int fromSmallCalendar_ = 0;
    std::string startTime_ = "8:00am";
    std::string lastPage_;
};
