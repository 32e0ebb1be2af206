// The appointment manager's windows on a practice folder of the test's own:
// the dialog's checks and what it stores, the reminder's Dismiss and Remind
// Later, and the calendar window's links, right-click commands and printing.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTreeWidget>
#include <fstream>

#include "appointments/calendar/CalendarLinks.h"
#include "appointments/calendar/PageResourceIds.h"
#include "appointments/store/AppointmentDataMan.h"
#include "appointments/windows/ApptMgrWnd.h"
#include "appointments/windows/CAddAppointment.h"
#include "appointments/windows/CApptReminder.h"
#include "appointments/windows/ReminderActions.h"
#include "html/browser/CTaxBrowser.h"
#include "html/browser/PageResources.h"
#include "html/browser/ResourceReferences.h"
#include "html/browser/SharedPageIds.h"
#include "prepdata/base/DataMaster.h"
#include "tests/prepdata/support/PrepDataTest.h"
#include "tests/support/LocalTime.h"
#include "tests/support/PromptScript.h"
#include "tests/html/browser/BrowserTestSupport.h"
#include "tests/support/QtApp.h"

namespace {

using namespace Tax;

// Gives a test a practice folder from PrepDataFolder and two helpers that reach the stored list
// without going through a window. A test can so set up entries, drive a window, and compare what
// the window did with what the data really holds. Both helpers make their own data manager with
// the same arguments on each call, so nothing is carried over from one read to the next.
class AppointmentWindows : public PrepDataTest::PrepDataFolder {
protected:
    // Qt needs its application object before the first widget is built, so it is ensured ahead of
    // anything a test does. The override must still call the base, which makes the folder the
    // helpers work on.
    void SetUp() override
    {
        BrowserTest::EnsureBrowserApplication();
        PrepDataFolder::SetUp();
    }
    // Reads the list afresh, so the result shows what has reached the store and not what a window
    // holds in memory. Tests index into it in the order the entries were added.
    static std::vector<AppointmentRec> All()
    {
        std::vector<AppointmentRec> list;
        CreateAppointmentDataMan(2, "test", false)->getAppointments(list);
        return list;
    }
    // Adds an entry directly, without the dialog's checks, and marks the test failed if the store
    // refuses it. The record is returned after addAppointment has seen it, because tests go on to
    // use the id it then carries.
    static AppointmentRec Stored(const char* subject, const char* date, const char* time, const char* duration,
                                 const char* reminder = "15 Minutes")
    {
        AppointmentRec rec;
        rec.fileName = "SMITHJ01";
        rec.type = "Appointment";
        rec.subject = subject;
        rec.startDate = date;
        rec.startTime = time;
        rec.duration = duration;
        rec.reminder = reminder;
        EXPECT_TRUE(CreateAppointmentDataMan(2, "test", false)->addAppointment(rec));
        return rec;
    }
};

TEST_F(AppointmentWindows, TheDialogRefusesAnEmptySubjectAndStoresWhatIsComplete)
{
    // The location has the day first: 5|1|2017 is January 5, which the date box shows month first
    // as 1/5/2017. It must be set before Prepare, which fills the controls from it.
    app.Set("APPTMGR", "APPTMGRADDLOCATION", "EDIT:|5|1|2017|2:00pm|");
    CAddAppointment dialog;
    dialog.Prepare();
    EXPECT_EQ(dialog.DateEdit()->text(), QStringLiteral("1/5/2017"));
    EXPECT_EQ(dialog.StartTimeList()->currentText(), QStringLiteral("2:00pm"));
    // The location names neither a duration nor a reminder, so these two are the dialog's own
    // defaults.
    EXPECT_EQ(dialog.DurationList()->currentText(), QStringLiteral("30 Minutes"));
    EXPECT_EQ(dialog.ReminderList()->currentText(), QStringLiteral("15 Minutes"));
    {
        // The script lives for this block alone. The second OnOk below runs outside it, as a
        // complete entry is to be stored without a question.
        TestSupport::PromptScript prompts;
        prompts.Expect("You must enter a subject!", platform::IDOK);
        dialog.OnOk();
    }
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(All().empty());

    // The same dialog goes on after the refusal: the date, time and reminder it already had must
    // survive, and just the subject and duration are changed.
    dialog.SubjectEdit()->setText(QStringLiteral("Review"));
    dialog.DurationList()->setCurrentText(QStringLiteral("1 Hour"));
    dialog.OnOk();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.m_date, "1/5/2017");
    const std::vector<AppointmentRec> list = All();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].subject, "Review");
    EXPECT_EQ(list[0].startDate, "1/5/2017");
    EXPECT_EQ(list[0].startTime, "2:00pm");
    EXPECT_EQ(list[0].duration, "1 Hour");
    EXPECT_EQ(list[0].reminder, "15 Minutes");
    EXPECT_EQ(list[0].type, "Appointment");
    EXPECT_EQ(list[0].id, 1);
}

TEST_F(AppointmentWindows, AllDayFixesTheStartAndNothingStoredKeepsTheDialogOpen)
{
    // The time field between the last two bars is empty. That is what turns the entry into an
    // all-day one and locks the start time, where 2:00pm in the same place would give a timed
    // entry.
    app.Set("APPTMGR", "APPTMGRADDLOCATION", "EDIT:|5|1|2017||");
    CAddAppointment dialog;
    dialog.Prepare();
    EXPECT_EQ(dialog.DurationList()->currentText(), QStringLiteral("All Day"));
    EXPECT_FALSE(dialog.StartTimeList()->isEnabled());

    // A damaged list is not replaced: the dialog says so and stays open.
    {
        // Writes below the appointment manager, straight into the setting that holds the list,
        // because adding entries the normal way could not leave a damaged one. The block ends this
        // object's life before OnOk goes to the same file.
        DataMaster raw;
        raw.Open(PathOf("pr16master.dat"), 2, PrepFileSlot::Master, false);
        raw.setData("APPOINTMENTS", std::vector<unsigned char>{9, 0, 0, 0, 5});
    }
    // With a subject filled in, the refusal that follows cannot come from the empty-subject check;
    // it has to come from storing.
    dialog.SubjectEdit()->setText(QStringLiteral("Holiday"));
    TestSupport::PromptScript prompts;
    prompts.Expect("could not be stored", platform::IDOK);
    dialog.OnOk();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
}

TEST_F(AppointmentWindows, DismissIsPerUserAndRemindLaterLowersTheLead)
{
    Stored("Review", "1/5/2017", "2:00pm", "1 Hour");
    Stored("Review", "1/5/2017", "2:00pm", "1 Hour");  // a copy: one row stands for both
    Stored("Call", "1/5/2017", "2:15pm", "30 Minutes");
    // The lists run in parallel: subject and time text at the same index make one row. The rows
    // carry no id, so two stored entries with equal subject, date and time cannot be told apart,
    // and an action on their row has to reach both.
    CApptReminder reminder({"Review", "Call"}, {"2:00pm on 1/5/2017", "2:15pm on 1/5/2017"}, "pc1\\user12");
    ASSERT_EQ(reminder.List()->topLevelItemCount(), 2);
    EXPECT_EQ(reminder.windowTitle(), QStringLiteral("Quorin Appointment Reminder"));

    reminder.OnDismiss();
    std::vector<AppointmentRec> list = All();
    // Users are kept with a bar on both sides of the name. The bars make the later check for user1
    // fail: the bare name is a prefix of user12, but with its closing bar it no longer matches.
    EXPECT_EQ(list[0].dismissedBy, "|pc1\\user12|");
    EXPECT_EQ(list[1].dismissedBy, "|pc1\\user12|");
    EXPECT_EQ(list[2].dismissedBy, "");
    EXPECT_FALSE(IsDismissedBy(list[0].dismissedBy, "pc1\\user1"));
    ASSERT_EQ(reminder.List()->topLevelItemCount(), 1);

    reminder.Choices()->setCurrentIndex(1);  // 5 minutes before
    reminder.OnRemindLater();
    // Read again, since the earlier copy does not follow the store. The entry for Call is at index
    // 2, behind the two copies of Review.
    list = All();
    EXPECT_EQ(list[2].reminder, "5 minutes");
    // The last row handled closes it as a change, so the calendar is shown anew.
    EXPECT_EQ(reminder.result(), QDialog::Accepted);
    EXPECT_TRUE(reminder.Changed());
    EXPECT_EQ(reminder.List()->topLevelItemCount(), 0);

    // The main frame's check reads the list through the practice's role.
    ReminderActions::PracticeAppointments practice([] { return true; });
    EXPECT_TRUE(practice.RemindersAppear());
    std::vector<Appointment> due;
    ASSERT_TRUE(practice.GetAppointments(due));
    // Dismissed entries come back too. The role does not filter by user; it passes dismissedBy
    // along with the entry.
    ASSERT_EQ(due.size(), 3u);
    EXPECT_EQ(due[2].reminder, "5 minutes");
    EXPECT_EQ(due[0].dismissedBy, "|pc1\\user12|");
}

// Adds a calendar window whose clock stands still. The window has its page built by the time Open
// returns, so tests set CALVIEW and store their entries before calling it.
class CalendarWindow : public AppointmentWindows {
protected:
    // The clock is handed in as a function, which fixes today at January 5, 2017 whenever the test
    // runs. Entries stored for 1/5/2017 therefore fall on the day the window opens on.
    std::unique_ptr<ApptMgrWnd> Open()
    {
        // Thursday, January 5, 2017, 1:00pm.
        return std::make_unique<ApptMgrWnd>(nullptr, [] { return TestSupport::LocalTime(2017, 1, 5, 13, 0); });
    }
};

TEST_F(CalendarWindow, OpensOnTodayInTheViewUsedLastAndFollowsItsLinks)
{
    // View 3 is the month, 2 the week and 1 the day, which is why the heading expected next names
    // a month.
    app.Set("APPTMGR", "CALVIEW", 3);
    Stored("Review", "1/5/2017", "2:00pm", "1 Hour");
    auto window = Open();
    EXPECT_NE(window->LastPage().find("<h1>January, 2017</h1>"), std::string::npos);
    EXPECT_NE(window->LastPage().find(">Review</a>"), std::string::npos);

    // The previous day of March 1, 2017 from the day view.
    EXPECT_EQ(window->OnBrowserNavigate("reload:0%7C1%7C0%7C3%7C2017%7C"), 1);
    // The link's fields are small calendar 0, view 1, day 0, month 3, year 2017. Day 0 of March
    // settles on the last day of February, the 28th as 2017 is no leap year, and the settled date
    // is what gets stored.
    EXPECT_EQ(app.GetProfileInt("APPTMGR", "CALVIEW", 0), 1);
    EXPECT_EQ(app.GetProfileInt("APPTMGR", "CALDAY", 0), 28);
    EXPECT_EQ(app.GetProfileInt("APPTMGR", "CALMONTH", 0), 2);
    // The add location, unlike the stored day and month, keeps the link's own numbers, so it still
    // reads day 0 of month 3.
    EXPECT_EQ(app.GetProfileString("APPTMGR", "APPTMGRADDLOCATION", ""), "EDIT:|0|3|2017|8:00am|");
    EXPECT_NE(window->LastPage().find("<h1>Tuesday, February 28, 2017</h1>"), std::string::npos);

    EXPECT_EQ(window->OnBrowserNavigate("gotodayview:5%7C1%7C2017%7C"), 1);
    EXPECT_NE(window->LastPage().find("<h1>Thursday, January 5, 2017</h1>"), std::string::npos);
    // Two half-hour rows for the hour at 2:00pm.
    EXPECT_EQ(window->LastPage().find("APPT:SMITHJ01|Appointment||Review|"), window->LastPage().find("APPT:SMITHJ01"));
    // The 2:30pm cell opens with a block of its own, which shows that the second half hour of the
    // 2:00pm entry is filled as well.
    EXPECT_NE(window->LastPage().find("EDIT:|5|1|2017|2:30pm|\"><div"), std::string::npos);

    // A result of 1 means the window has dealt with the address itself, here by ignoring it, and 0
    // lets the browser go there.
    EXPECT_EQ(window->OnBrowserNavigate("https://example.com/"), 1);
    EXPECT_EQ(window->OnBrowserNavigate("about:blank"), 0);
}

// The two entries differ in nothing but their id, so the edit comes out right only if the window
// finds the stored entry by the id in the link.
TEST_F(CalendarWindow, AnAppointmentLinkOpensTheDialogAndTheEditMovesOneEntry)
{
    app.Set("APPTMGR", "CALVIEW", 3);
    const AppointmentRec review = Stored("Review", "1/5/2017", "2:00pm", "1 Hour");
    Stored("Review", "1/5/2017", "2:00pm", "1 Hour");
    auto window = Open();
    std::string seenSubject;
    // Takes the place of showing the dialog and waiting for a user. It therefore has to call
    // Prepare and OnOk itself and hand back the result, from which the window learns how the
    // dialog ended.
    window->SetDialogRunner([&](CAddAppointment& dialog) {
        seenSubject = dialog.m_subject;
        dialog.Prepare();
        EXPECT_EQ(dialog.StartTimeList()->currentText(), QStringLiteral("2:00pm"));
        EXPECT_EQ(dialog.DurationList()->currentText(), QStringLiteral("1 Hour"));
        dialog.StartTimeList()->setCurrentText(QStringLiteral("3:00pm"));
        dialog.OnOk();
        return dialog.result();
    });
    const std::string page = window->LastPage();
    const std::size_t href = page.find("href=\"APPT:");
    ASSERT_NE(href, std::string::npos);
    // Six characters are skipped for the attribute's name, equals sign and opening quote; the link
    // then runs to the closing quote. This works because quotes inside a field are encoded.
    const std::string link = page.substr(href + 6, page.find('"', href + 6) - href - 6);
    EXPECT_EQ(window->OnBrowserNavigate(link), 1);
    EXPECT_EQ(seenSubject, "Review");
    // Equal times show the later stored first: the link is the second copy's.
    const int clicked = std::stoi(CalendarLinks::ReadNavigation(link, "", "").fields[14]);
    // Ids go up by one, so the copy stored second has the first one's id plus 1. Field 14 of an
    // appointment link is the id.
    EXPECT_EQ(clicked, review.id + 1);
    const std::vector<AppointmentRec> list = All();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].id, review.id);
    EXPECT_EQ(list[0].startTime, "2:00pm");
    EXPECT_EQ(list[1].id, clicked);
    EXPECT_EQ(list[1].startTime, "3:00pm");
}

TEST_F(CalendarWindow, RightClickDeleteAsksAndRemovesTheOnePointedAt)
{
    app.Set("APPTMGR", "CALVIEW", 3);
    Stored("Review", "1/5/2017", "2:00pm", "1 Hour");
    Stored("Call", "1/5/2017", "4:00pm", "30 Minutes");
    auto window = Open();
    const std::string page = window->LastPage();
    // The first such id belongs to Review, since a month cell lists 2:00pm above 4:00pm.
    const std::size_t at = page.find("id=\"HREFEDIT:");
    ASSERT_NE(at, std::string::npos);
    const std::string id = page.substr(at + 4, page.find('"', at + 4) - at - 4);
    // The browser stores the element under the mouse before the menu.
    app.Set("APPTMGR", "APPTMGRADDLOCATION", id);
    {
        TestSupport::PromptScript prompts;
        prompts.Expect(ApptMgrWnd::kDeleteQuestion, platform::IDNO);
        // The message carries just the command. The window takes the target from the stored
        // location, so that has to be set before the message is sent.
        window->SendMessage(platform::ui::WM_COMMAND, ApptMgrWnd::kDeleteCommand, 0);
    }
    // After No both entries remain, and the location is still in place for the second try.
    EXPECT_EQ(All().size(), 2u);
    {
        TestSupport::PromptScript prompts;
        prompts.Expect(ApptMgrWnd::kDeleteQuestion, platform::IDYES);
        window->SendMessage(platform::ui::WM_COMMAND, ApptMgrWnd::kDeleteCommand, 0);
    }
    const std::vector<AppointmentRec> list = All();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].subject, "Call");
    EXPECT_EQ(window->LastPage().find(">Review</a>"), std::string::npos);

    // An empty cell: the question is asked, nothing is deleted.
    app.Set("APPTMGR", "APPTMGRADDLOCATION", "EDIT:|5|1|2017|4:00pm|");
    TestSupport::PromptScript prompts;
    prompts.Expect(ApptMgrWnd::kDeleteQuestion, platform::IDYES);
    window->SendMessage(platform::ui::WM_COMMAND, ApptMgrWnd::kDeleteCommand, 0);
    // Call starts in exactly this cell, yet it stays: a cell's location names a time slot and not
    // an appointment, so Delete has no target.
    EXPECT_EQ(All().size(), 1u);
}

TEST_F(CalendarWindow, TheCellMenusAddAndEditOpenTheDialogForTheirCell)
{
    app.Set("APPTMGR", "CALVIEW", 3);
    Stored("Review", "1/5/2017", "2:00pm", "1 Hour");
    auto window = Open();
    std::vector<std::string> seen;
    // Notes what each dialog was opened with and then rejects it, so no command changes the list
    // for the next one.
    window->SetDialogRunner([&](CAddAppointment& dialog) {
        dialog.Prepare();
        seen.push_back(std::string(dialog.m_editMode ? "edit " : "add ") + dialog.m_subject + " " +
                       dialog.DateEdit()->text().toStdString() + " " + dialog.StartTimeList()->currentText().toStdString());
        return static_cast<int>(QDialog::Rejected);
    });
    const std::string page = window->LastPage();
    const std::size_t at = page.find("id=\"HREFEDIT:");
    ASSERT_NE(at, std::string::npos);
    app.Set("APPTMGR", "APPTMGRADDLOCATION", page.substr(at + 4, page.find('"', at + 4) - at - 4));
    window->SendMessage(platform::ui::WM_COMMAND, ApptMgrWnd::kEditCommand, 0);
    app.Set("APPTMGR", "APPTMGRADDLOCATION", "EDIT:|9|1|2017|10:30am|");
    window->SendMessage(platform::ui::WM_COMMAND, ApptMgrWnd::kEditCommand, 0);  // an empty cell: nothing
    window->SendMessage(platform::ui::WM_COMMAND, ApptMgrWnd::kAddCommand, 0);
    // Three commands lead to two dialogs. The double blank after add is the empty subject of a new
    // entry.
    EXPECT_EQ(seen, (std::vector<std::string>{"edit Review 1/5/2017 2:00pm", "add  1/9/2017 10:30am"}));
}

TEST_F(CalendarWindow, TheCheckBoxesHideAKindAndAreKept)
{
    app.Set("APPTMGR", "CALVIEW", 3);
    AppointmentRec closed = Stored("Office closed", "1/6/2017", "12:00am", "All Day");
    // The Stored helper writes the type Appointment, so the kind is changed afterwards through an
    // update, with the same record given for both arguments.
    closed.type = "General Event";
    ASSERT_TRUE(CreateAppointmentDataMan(2, "test", false)->updateAppointment(closed, closed));
    auto window = Open();
    EXPECT_NE(window->LastPage().find(">Office closed</a>"), std::string::npos);
    // The page's "Show General Events" box, through the browser's page call.
    window->Browser()->CTB_SetTypeDisplayed("3");
    // The fallback asked for is 1, so a 0 here can only be a value that was really stored.
    EXPECT_EQ(app.GetProfileInt("APPTMGR", "SHOWGENERAL", 1), 0);
    EXPECT_EQ(window->LastPage().find(">Office closed</a>"), std::string::npos);
    EXPECT_NE(window->LastPage().find("onclick=\"onApptMgrCheck('3');\"  />"), std::string::npos);
    // The call flips the setting, so a second one brings the event back.
    window->Browser()->CTB_SetTypeDisplayed("3");
    EXPECT_NE(window->LastPage().find(">Office closed</a>"), std::string::npos);
}

TEST(CalendarResources, ThePageStyleScriptAndArrowsAreServed)
{
    struct Case {
        std::string url;
        const char* mime;
        const char* part;
    };
    // The style sheet and script are asked for by number, the arrows by name. Every GIF of this
    // kind starts with the signature GIF89a, which tells real picture data from an empty answer.
    for (const Case& c : {Case{Html::NumberedResourceUrl(Tax::CalendarPage::PageIds::kStyleSheet), "text/css",
                               ".ApptDayBottom"},
                          Case{Html::NumberedResourceUrl(Html::SharedPageIds::kDesktopScript), "text/javascript",
                               "function onApptMgrCheck"},
                          Case{Html::ResourceUrl("IDG_PREV_SMMONTH"), "image/gif", "GIF89a"},
                          Case{Html::ResourceUrl("IDG_NEXT_SMMONTH"), "image/gif", "GIF89a"},
                          Case{Html::ResourceUrl("IDG_PREV_ARROW"), "image/gif", "GIF89a"},
                          Case{Html::ResourceUrl("IDG_NEXT_ARROW"), "image/gif", "GIF89a"},
                          Case{Html::ResourceUrl("IDG_MORE_ARROW"), "image/gif", "GIF89a"}}) {
        const std::optional<Html::PageBytes> served = Html::ServeResourceUrl(c.url);
        ASSERT_TRUE(served.has_value()) << c.url;
        EXPECT_EQ(served->mimeType, c.mime) << c.url;
        EXPECT_NE(served->bytes.find(c.part), std::string::npos) << c.url;
    }
}

TEST_F(CalendarWindow, PrintWritesThePageWithItsPrintStyle)
{
    Stored("Review", "1/5/2017", "2:00pm", "1 Hour");
    auto window = Open();
    const std::string pdf = PathOf("calendar.pdf");
    TestSupport::PromptScript prompts;
    prompts.ExpectFiles("Print Appointments", {pdf});
    // Connected before printing starts, or a signal sent during the call itself would be missed.
    QSignalSpy printed(window.get(), &ApptMgrWnd::printed);
    window->PrintCalendar();
    // The count is looked at first because wait reports just signals that arrive after it is
    // called. It gives up after 30 seconds.
    ASSERT_TRUE(printed.count() > 0 || printed.wait(30000));
    EXPECT_TRUE(printed.front().at(1).toBool());
    std::ifstream in(pdf, std::ios::binary);
    std::string head(5, '\0');
    // A PDF file begins with these five characters. If the file is missing or too short, the
    // buffer keeps zero bytes and the comparison fails.
    in.read(head.data(), 5);
    EXPECT_EQ(head, "%PDF-");
}

}  // namespace
