// The Appointment Manager in the running program of the preparer edition,
// over a practice kept on this computer with two clients (one born
// 5/14/1970): the client manager's Appointment Manager page on today's
// month, an appointment added (an empty subject refused first) and seen in
// the month, day and week views, the client's birthday in May, the
// appointment moved by a click and deleted by the right-click menu, the
// calendar printed, and the main frame's reminder listing a due appointment
// until it is dismissed.
#include <gtest/gtest.h>

#include <QListWidget>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "app/frame/CMainFrame.h"
#include "appointments/calendar/CalendarOps.h"
#include "appointments/store/AppointmentDataMan.h"
#include "appointments/windows/AppointmentForm.h"
#include "appointments/windows/ApptMgrWnd.h"
#include "appointments/windows/CAddAppointment.h"
#include "appointments/windows/CApptReminder.h"
#include "clientmgr/master/PrepPreferences.h"
#include "clientmgr/master/PrepPreferencesBrowserDlg.h"
#include "clientmgr/view/CClientManager.h"
#include "foundation/constants/CommandIds.h"
#include "foundation/misc/Misc.h"
#include "html/browser/CTaxBrowser.h"
#include "platform/core/PrivateProfile.h"
#include "practice/records/PreferenceRecords.h"
#include "practice/services/Appointments.h"
#include "prepdata/prefs/LocalDataFactory.h"
#include "prepdata/prefs/LocalDataMan.h"
#include "tests/support/DialogScript.h"
#include "print/view/CTaxPrinterDlg.h"
#include "tests/app/core/InterviewProgram.h"
#include "tests/app/core/SeededPractice.h"
#include "tests/html/browser/BrowserTestSupport.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/PdfTools.h"
#include "tests/support/PromptScript.h"
#include "tests/support/TestEnvironment.h"

namespace {

using InterviewProgramTest::InterviewProgram;

constexpr const char* kPractice = R"({
  "preparers": [{"FullName": "Ann B. Preparer", "current": true, "Efin": "111111"},
                {"FullName": "Carl D. Preparer", "Efin": "111111"}],
  "clients": [
    {"file": "Smith", "FirstName": "Lee", "LastName": "Smith", "ReturnType": 1, "PreparerID": 1,
     "DateOfBirth": "5/14/1970"},
    {"file": "Adams", "FirstName": "Amy", "LastName": "Adams", "ReturnType": 1, "PreparerID": 2}
  ]})";

std::string Today(int& day, int& month, int& year)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    day = local.tm_mday;
    month = local.tm_mon + 1;
    year = local.tm_year + 1900;
    return std::to_string(month) + "/" + std::to_string(day) + "/" + std::to_string(year);
}

std::vector<Tax::AppointmentRec> All()
{
    std::vector<Tax::AppointmentRec> list;
    Tax::CreateAppointmentDataMan(2, "test", false)->getAppointments(list);
    return list;
}

bool IsDialog(QWidget& window, const char* name) { return window.objectName() == QLatin1String(name); }

// An appointment `lead` seconds from now with a 15-minute reminder.
Tax::AppointmentRec DueSoon(const char* subject, std::time_t lead)
{
    const std::time_t soon = std::time(nullptr) + lead;
    std::tm local{};
    localtime_r(&soon, &local);
    Tax::AppointmentRec due;
    due.subject = subject;
    due.type = "General Event";
    due.startDate = std::to_string(local.tm_mon + 1) + "/" + std::to_string(local.tm_mday) + "/" +
                    std::to_string(local.tm_year + 1900);
    const int hour12 = local.tm_hour % 12 == 0 ? 12 : local.tm_hour % 12;
    char minutes[3];
    std::snprintf(minutes, sizeof minutes, "%02d", local.tm_min);
    due.startTime = std::to_string(hour12) + ":" + minutes + (local.tm_hour < 12 ? "am" : "pm");
    due.duration = "30 Minutes";
    due.reminder = "15 Minutes";
    return due;
}

class AppointmentsInProgram : public InterviewProgram {
protected:
    static void SetUpTestSuite() { BrowserTest::EnsureBrowserApplication(); }

    void BeforeStart() override
    {
        ASSERT_EQ(SeededPracticeTest::SeedBeforeStart(*app, kPractice, false), "");
        startTip = SeededPracticeTest::CancelStartTip();
        app->WriteProfileInt("SETTINGS", "CHECKFORUPDATES", 0);
    }

    CClientManager* Manager()
    {
        if (auto* manager = dynamic_cast<CClientManager*>(Frame()->GetActiveView())) return manager;
        Frame()->SendMessage(platform::ui::WM_COMMAND, ProgramCommand::ClientManager);
        Pump();
        return dynamic_cast<CClientManager*>(Frame()->GetActiveView());
    }

    // The appointment pane's calendar, shown in the month view; null when
    // the client manager has none.
    ApptMgrWnd* MonthCalendar()
    {
        CClientManager* manager = Manager();
        if (manager == nullptr) return nullptr;
        Click(manager->AppointmentsTab());
        ApptMgrWnd* calendar = manager->GetAppointmentManager();
        if (calendar != nullptr) Click(manager->AppointmentButton(4));  // Month
        return calendar;
    }

    std::unique_ptr<TestSupport::DialogScript> startTip;
};

TEST_F(AppointmentsInProgram, AddSeeMoveDeletePrintAndBeReminded)
{
    int day = 0, month = 0, year = 0;
    const std::string today = Today(day, month, year);
    CClientManager* manager = Manager();
    ASSERT_NE(manager, nullptr);
    ASSERT_TRUE(manager->AppointmentsTab()->isVisible());
    Click(manager->AppointmentsTab());
    ApptMgrWnd* calendar = manager->GetAppointmentManager();
    ASSERT_NE(calendar, nullptr);
    Click(manager->AppointmentButton(4));  // Month
    EXPECT_NE(calendar->LastPage().find("<h1>" + Tax::CalendarOps::GetMonthName(month) + ", " + std::to_string(year)),
              std::string::npos);

    // Add Appointment for Lee Smith at 2:00pm for an hour; an empty subject first.
    {
        TestSupport::ModalAnswer answer([](QWidget& w) { return IsDialog(w, "AddAppointment"); }, [](QWidget& w) {
            auto& dialog = static_cast<CAddAppointment&>(w);
            {
                TestSupport::PromptScript prompts;
                prompts.Expect("You must enter a subject!", platform::IDOK);
                dialog.SubjectEdit()->clear();
                dialog.OnOk();
            }
            const QList<QListWidgetItem*> smith = dialog.ClientList()->findItems(QStringLiteral("Smith"), Qt::MatchContains);
            ASSERT_EQ(smith.size(), 1);
            smith.front()->setCheckState(Qt::Checked);
            dialog.SubjectEdit()->setText(QStringLiteral("Review"));
            dialog.StartTimeList()->setCurrentText(QStringLiteral("2:00pm"));
            dialog.DurationList()->setCurrentText(QStringLiteral("1 Hour"));
            dialog.ReminderList()->setCurrentText(QStringLiteral("15 Minutes"));
            // No reminder appears in this edition: the dialog says so.
            EXPECT_TRUE(dialog.ReminderNote()->isVisibleTo(&dialog));
            EXPECT_EQ(dialog.ReminderNote()->text().toStdString(), CAddAppointment::kNoRemindersNote);
            dialog.OnOk();
            if (dialog.isVisible()) dialog.reject();
        });
        Click(manager->AppointmentButton(0));
        EXPECT_TRUE(answer.Answered());
    }
    std::vector<Tax::AppointmentRec> list = All();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_NE(list[0].fileName.find("Smith"), std::string::npos);
    EXPECT_EQ(list[0].startDate, today);
    EXPECT_EQ(list[0].startTime, "2:00pm");
    EXPECT_EQ(list[0].duration, "1 Hour");
    EXPECT_EQ(list[0].reminder, "15 Minutes");
    EXPECT_EQ(list[0].subject, "Review");
    const std::string dayKey = "EDIT:|" + std::to_string(day) + "|" + std::to_string(month) + "|" + std::to_string(year) + "|";
    EXPECT_NE(calendar->LastPage().find(">Review</a>"), std::string::npos);

    Click(manager->AppointmentButton(2));  // Day: two half-hour rows
    EXPECT_NE(calendar->LastPage().find(dayKey + "2:00pm|\"><div"), std::string::npos);
    EXPECT_NE(calendar->LastPage().find(dayKey + "2:30pm|\"><div"), std::string::npos);
    Click(manager->AppointmentButton(3));  // Week
    EXPECT_NE(calendar->LastPage().find(">Review</a>"), std::string::npos);

    // May shows the client's birthday on the 14th.
    calendar->OnBrowserNavigate("reload:0%7C3%7C14%7C5%7C" + std::to_string(year) + "%7C");
    EXPECT_NE(calendar->LastPage().find("Lee  Smith - Birthday"), std::string::npos);

    // Back to today's month: a click on the entry, 3:00pm.
    calendar->OnBrowserNavigate("reload:0%7C3%7C" + std::to_string(day) + "%7C" + std::to_string(month) + "%7C" +
                                std::to_string(year) + "%7C");
    const std::string page = calendar->LastPage();
    const std::size_t href = page.find("href=\"APPT:");
    ASSERT_NE(href, std::string::npos);
    {
        TestSupport::ModalAnswer answer([](QWidget& w) { return IsDialog(w, "AddAppointment"); }, [](QWidget& w) {
            auto& dialog = static_cast<CAddAppointment&>(w);
            dialog.StartTimeList()->setCurrentText(QStringLiteral("3:00pm"));
            dialog.OnOk();
            if (dialog.isVisible()) dialog.reject();
        });
        calendar->OnBrowserNavigate(page.substr(href + 6, page.find('"', href + 6) - href - 6));
        EXPECT_TRUE(answer.Answered());
    }
    list = All();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].startTime, "3:00pm");

    // The page's Print button: the program's print dialog, "Print
    // Appointments", writes the calendar to a PDF.
    {
        const std::filesystem::path pdf = TestSupport::MakeTempDir("calendar") / "calendar.pdf";
        std::string title;
        const auto printed = TestSupport::AnswerModal<CTaxPrinterDlg>([&](CTaxPrinterDlg& dialog) {
            title = dialog.windowTitle().toStdString();
            dialog.findChild<QLineEdit*>("pdfPath")->setText(QString::fromStdString(pdf.string()));
            dialog.accept();
        });
        Click(manager->AppointmentButton(1));
        ASSERT_TRUE(BrowserTest::WaitFor([&] { return printed.Answered() && std::filesystem::exists(pdf); }, 30000));
        EXPECT_EQ(title, "Print Appointments");
        if (TestSupport::HavePopplerTools()) {
            const std::string text = TestSupport::PdfText(pdf.string());
            EXPECT_NE(text.find("Review"), std::string::npos) << text;
        }
    }

    // Right-click > Delete on the entry.
    const std::string shown = calendar->LastPage();
    const std::size_t at = shown.find("id=\"HREFEDIT:");
    ASSERT_NE(at, std::string::npos);
    app->WriteProfileString("APPTMGR", "APPTMGRADDLOCATION", shown.substr(at + 4, shown.find('"', at + 4) - at - 4));
    {
        TestSupport::PromptScript prompts;
        prompts.Expect(ApptMgrWnd::kDeleteQuestion, platform::IDYES);
        calendar->SendMessage(platform::ui::WM_COMMAND, ApptMgrWnd::kDeleteCommand, 0);
    }
    EXPECT_TRUE(All().empty());

    // An appointment ten minutes from now with a 15-minute reminder: the
    // preparer edition checks for none itself, so the check is run here.
    EXPECT_FALSE(Frame()->HasTimer(CMainFrame::kReminderTimer)) << "only the firm-wide tier checks for reminders";
    Tax::AppointmentRec soon = DueSoon("Soon", 600);
    ASSERT_TRUE(Tax::CreateAppointmentDataMan(2, "test", false)->addAppointment(soon));
    {
        std::string listed;
        TestSupport::ModalAnswer answer([](QWidget& w) { return IsDialog(w, "ApptReminder"); }, [&](QWidget& w) {
            auto& reminder = static_cast<CApptReminder&>(w);
            EXPECT_EQ(reminder.windowTitle(), QStringLiteral("Quorin Appointment Reminder"));
            if (reminder.List()->topLevelItemCount() > 0)
                listed = reminder.List()->topLevelItem(0)->text(0).toStdString();
            QTest::mouseClick(reminder.DismissButton(), Qt::LeftButton);
            if (reminder.isVisible()) reminder.reject();
        });
        Frame()->ReminderCheck();
        EXPECT_TRUE(answer.Answered());
        EXPECT_EQ(listed, "Soon");
    }
    std::string identity;
    Misc::GetUserIdentity(identity);
    ASSERT_EQ(All().size(), 1u);
    EXPECT_TRUE(Tax::IsDismissedBy(All()[0].dismissedBy, identity));
    {
        TestSupport::ModalAnswer again([](QWidget& w) { return IsDialog(w, "ApptReminder"); },
                                       [](QWidget& w) { static_cast<QDialog&>(w).reject(); });
        Frame()->ReminderCheck();
        EXPECT_FALSE(again.Answered());
    }
}

// The dialog's e-mail field takes only what the program takes anywhere:
// an address with two points in a row is refused with the dialog's message
// and nothing is stored; mended, it is stored.
TEST_F(AppointmentsInProgram, TheAppointmentDialogRefusesAnAddressTheProgramRefuses)
{
    CClientManager* manager = Manager();
    ASSERT_NE(manager, nullptr);
    Click(manager->AppointmentsTab());
    TestSupport::ModalAnswer answer([](QWidget& w) { return IsDialog(w, "AddAppointment"); }, [](QWidget& w) {
        auto& dialog = static_cast<CAddAppointment&>(w);
        QTest::keyClicks(dialog.SubjectEdit(), "Call back");
        QTest::keyClicks(dialog.EmailEdit(), "lee..smith@example.com");
        {
            TestSupport::PromptScript prompts;
            prompts.Expect(Tax::AppointmentForm::kBadEmail, platform::IDOK);
            QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
        }
        EXPECT_TRUE(dialog.isVisible()) << "the dialog stays open with the entries";
        EXPECT_TRUE(All().empty());
        dialog.EmailEdit()->selectAll();
        QTest::keyClicks(dialog.EmailEdit(), "lee.smith@example.com");
        QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
        if (dialog.isVisible()) dialog.reject();
    });
    Click(manager->AppointmentButton(0));
    ASSERT_TRUE(answer.Answered());
    const std::vector<Tax::AppointmentRec> list = All();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].email, "lee.smith@example.com");
}

// However the reminder ends, the calendar shown behind it is drawn again:
// with the close box (which dismisses the selected row) and with Escape
// (which dismisses nothing), as after the last row's Dismiss.
TEST_F(AppointmentsInProgram, EveryEndOfTheReminderRedrawsTheCalendar)
{
    int day = 0, month = 0, year = 0;
    const std::string today = Today(day, month, year);
    ApptMgrWnd* calendar = MonthCalendar();
    ASSERT_NE(calendar, nullptr);

    const struct {
        const char* end;
        std::function<void(CApptReminder&)> finish;
        std::size_t dismissed;
    } ends[] = {
        {"close box", [](CApptReminder& dialog) { dialog.close(); }, 1},
        {"Escape", [](CApptReminder& dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); }, 0},
    };
    std::string identity;
    Misc::GetUserIdentity(identity);
    for (const auto& end : ends) {
        SCOPED_TRACE(end.end);
        Tax::CreateAppointmentDataMan(2, "test", false)->saveAppointments({});
        for (const char* subject : {"First due", "Second due"}) {
            Tax::AppointmentRec due = DueSoon(subject, 600);
            ASSERT_TRUE(Tax::CreateAppointmentDataMan(2, "test", false)->addAppointment(due));
        }
        Pump();
        // Booked while the reminder stands: only a redraw shows it.
        const std::string booked = std::string("Booked behind the ") + end.end;
        TestSupport::ModalAnswer answer([](QWidget& w) { return IsDialog(w, "ApptReminder"); }, [&](QWidget& w) {
            Tax::AppointmentRec other;
            other.subject = booked;
            other.type = "General Event";
            other.startDate = today;
            other.startTime = "7:00am";
            other.duration = "30 Minutes";
            other.reminder = "-1";
            EXPECT_TRUE(Tax::CreateAppointmentDataMan(2, "test", false)->addAppointment(other));
            auto& dialog = static_cast<CApptReminder&>(w);
            end.finish(dialog);
            if (dialog.isVisible()) dialog.reject();
        });
        Frame()->ReminderCheck();
        ASSERT_TRUE(answer.Answered());
        EXPECT_EQ(calendar->LastPage().find(booked), std::string::npos) << "not drawn before the reminder ended";
        Pump();
        EXPECT_NE(calendar->LastPage().find(booked), std::string::npos);
        std::size_t dismissed = 0;
        for (const Tax::AppointmentRec& rec : All()) dismissed += Tax::IsDismissedBy(rec.dismissedBy, identity) ? 1 : 0;
        EXPECT_EQ(dismissed, end.dismissed);
    }
}

// The calendar follows the preferences: changed through the pane's own
// Preferences button (the preparer preferences on their appointment tab),
// or elsewhere while another tab was shown. Add Appointment lists only the
// clients the client manager's filter shows.
TEST_F(AppointmentsInProgram, TheCalendarFollowsThePreferencesAndTheFilter)
{
    CClientManager* manager = Manager();
    ASSERT_NE(manager, nullptr);
    Click(manager->AppointmentsTab());
    ApptMgrWnd* calendar = manager->GetAppointmentManager();
    ASSERT_NE(calendar, nullptr);
    Tax::AppointmentRec meeting = DueSoon("Meeting", 24 * 3600);
    meeting.type = "Appointment";
    ASSERT_TRUE(Tax::CreateAppointmentDataMan(2, "test", false)->addAppointment(meeting));
    Click(manager->AppointmentButton(4));  // Month
    EXPECT_NE(calendar->LastPage().find("PaleGreen"), std::string::npos) << "the default colour";

    const auto colour = [](const char* name) {
        Tax::ApptMgrPrefsRec prefs;
        auto store = Tax::CreateLocalDataMan(2, "test", false);
        ASSERT_TRUE(store->GetApptMgrPrefs(prefs));
        prefs.apptColor = name;
        ASSERT_TRUE(store->SaveApptMgrPrefs(prefs));
    };
    QPushButton* preferences = manager->AppointmentPreferencesButton();
    ASSERT_NE(preferences, nullptr);
    ASSERT_TRUE(preferences->isVisible());
    int tab = -1;
    {
        TestSupport::DialogScript dialogs;
        dialogs.ExpectType<MasterPrefs::PrepPreferencesBrowserDlg>(
            platform::IDOK, [&](MasterPrefs::PrepPreferencesBrowserDlg& dialog) {
                tab = dialog.Preferences().InitialFrame();
                // Stored, as the page's OK stores what it shows.
                colour("Purple");
                dialog.EndDialog(platform::IDOK);
            });
        Click(preferences);
        EXPECT_EQ(dialogs.Pending(), 0u);
    }
    EXPECT_EQ(tab, MasterPrefs::kAppointmentTab);
    EXPECT_NE(calendar->LastPage().find("Purple"), std::string::npos) << "shown at once";

    // Changed while the client list showed: the calendar shows it on return.
    Click(manager->findChild<QPushButton*>("ClientListTab"));
    colour("Gold");
    Click(manager->AppointmentsTab());
    EXPECT_NE(calendar->LastPage().find("Gold"), std::string::npos);

    // The client manager filtered to the second preparer's clients.
    {
        Tax::ClientMgrPrefsRec prefs;
        auto store = Tax::CreateLocalDataMan(2, "test", false);
        ASSERT_TRUE(store->GetClientMgrPrefs(prefs));
        prefs.NonEFSelectedPreparerID = 2;
        ASSERT_TRUE(store->SaveClientMgrPrefs(prefs));
    }
    std::vector<std::string> offered;
    TestSupport::ModalAnswer add([](QWidget& w) { return IsDialog(w, "AddAppointment"); }, [&](QWidget& w) {
        auto& dialog = static_cast<CAddAppointment&>(w);
        for (int row = 0; row < dialog.ClientList()->count(); ++row)
            offered.push_back(dialog.ClientList()->item(row)->text().toStdString());
        dialog.reject();
    });
    Click(manager->AppointmentButton(0));
    EXPECT_TRUE(add.Answered());
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_NE(offered[0].find("Adams"), std::string::npos) << offered[0];
}

// The small month calendars beside the views give every day room: no two
// day numbers of a week touch.
TEST_F(AppointmentsInProgram, TheSmallCalendarsDaysStandApart)
{
    ApptMgrWnd* calendar = MonthCalendar();
    ASSERT_NE(calendar, nullptr);
    CTaxBrowser& page = *calendar->Browser();
    const auto run = [&page](const char* script) { return BrowserTest::RunScript(page, script).toString().toStdString(); };
    ASSERT_TRUE(BrowserTest::WaitFor([&] {
        return run("String(document.querySelectorAll('.smallCalendar td a').length >= 56)") == "true";
    })) << "the small calendars never showed";
    // The narrowest gap between two day numbers side by side, in pixels.
    const std::string gap = run(
        "(function () { var least = 1000; var rows = document.querySelectorAll('.smallCalendar tr');"
        " for (var r = 0; r < rows.length; ++r) { var days = rows[r].querySelectorAll('td a');"
        "  for (var i = 1; i < days.length; ++i) {"
        "   var left = days[i - 1].getBoundingClientRect(), right = days[i].getBoundingClientRect();"
        "   least = Math.min(least, right.left - left.right); } }"
        " return String(Math.floor(least)); })()");
    EXPECT_GE(std::stoi(gap), 4) << "day numbers " << gap << " pixels apart";
}

// A firm-wide installation: its module information records the edition,
// the program runs the firm-wide tier, and an appointment due soon brings
// the reminder window up by itself once the program has started.
class FirmwideAppointments : public AppointmentsInProgram {
protected:
    void BeforeStart() override
    {
        AppointmentsInProgram::BeforeStart();
        ASSERT_TRUE(platform::WritePrivateProfileString("VersionInfo", "1040PREP_EDITION", "PROF",
                                                        (program / "1040PrepModuleInfo16.ini").string()));
        Tax::AppointmentRec due = DueSoon("Call the Smiths", 600);
        ASSERT_TRUE(Tax::CreateAppointmentDataMan(2, "test", false)->addAppointment(due));
        reminder = std::make_unique<TestSupport::ModalAnswer>(
            [](QWidget& w) { return IsDialog(w, "ApptReminder"); },
            [this](QWidget& w) {
                auto& dialog = static_cast<CApptReminder&>(w);
                if (dialog.List()->topLevelItemCount() > 0)
                    listed = dialog.List()->topLevelItem(0)->text(0).toStdString();
                QTest::mouseClick(dialog.DismissButton(), Qt::LeftButton);
                if (dialog.isVisible()) dialog.reject();
            });
    }

    std::unique_ptr<TestSupport::ModalAnswer> reminder;
    std::string listed;
};

TEST_F(FirmwideAppointments, TheReminderOfAnAppointmentDueSoonAppearsByItself)
{
    ASSERT_TRUE(theModuleManager.GetProductInfo()->isEdition(6));
    EXPECT_EQ(app->ProductTitle(CTaxApp::k1040), "Quorin 2016 Preparer 1040 - Firmwide Edition");
    ASSERT_TRUE(BrowserTest::WaitFor([&] { return reminder->Answered(); }, 30000))
        << "no reminder after the program started";
    EXPECT_EQ(listed, "Call the Smiths");
    EXPECT_TRUE(Frame()->HasTimer(CMainFrame::kReminderTimer)) << "later ones come every 20 seconds";
    std::string identity;
    Misc::GetUserIdentity(identity);
    ASSERT_EQ(All().size(), 1u);
    EXPECT_TRUE(Tax::IsDismissedBy(All()[0].dismissedBy, identity));

    // The firm-wide tier shows reminders: the dialog has nothing to warn of.
    CClientManager* manager = Manager();
    ASSERT_NE(manager, nullptr);
    Click(manager->AppointmentsTab());
    bool noteShown = true;
    TestSupport::ModalAnswer add([](QWidget& w) { return IsDialog(w, "AddAppointment"); }, [&](QWidget& w) {
        auto& dialog = static_cast<CAddAppointment&>(w);
        noteShown = dialog.ReminderNote()->isVisibleTo(&dialog);
        dialog.reject();
    });
    Click(manager->AppointmentButton(0));
    EXPECT_TRUE(add.Answered());
    EXPECT_FALSE(noteShown);
}

}  // namespace
