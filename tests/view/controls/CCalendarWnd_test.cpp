/*
 * Exercises a pop-up calendar that supplies a date either to a line edit inside an owner widget or
 * to a date field on a page. The fixture installs a fake host, then tests open the calendar
 * through ShowForEdit or ShowForPage and look at its open state, selection and window. A chosen
 * date comes back by one of two routes: the edit's text with a message to the owner, or the host's
 * SetPageDateText. An open calendar ignores new requests, so a test that opens it twice has to
 * dismiss it in between.
 */
#include "view/controls/CCalendarWnd.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include "foundation/constants/WindowMessages.h"
#include "tests/view/controls/ControlsTestSupport.h"
#include "view/controls/IControlsHost.h"

namespace {

// The application's side of the calendar, as a test sets it.
class FakeHost : public IControlsHost {
public:
    bool calendarSetting = true;
    QWidget* mainView = nullptr;
    QWidget* formsView = nullptr;
    // Given in the page's own coordinates: for (10, 180, 100, 20) the calendar is expected at the
    // page's point (10, 200), the field's bottom-left corner.
    std::optional<QRect> pageAnchor;
    std::vector<std::string> pageDates;

    bool IsCalendarEnabled() override { return calendarSetting; }
    // The null check keeps an unset mainView from matching a null window, so no window counts as
    // the main view until a test names one.
    bool IsMainView(const QWidget* window) override { return window && window == mainView; }
    bool IsFormsView(const QWidget* window) override { return window && window == formsView; }
    void SetPageDateText(const std::string& text) override { pageDates.push_back(text); }
    std::optional<QRect> PageDateAnchor() override { return pageAnchor; }
};

// Keeps the message and wParam of messageToOwner and drops the target widget and the last
// argument. The defaulted comparison lets whole message sequences be compared in order.
struct OwnerMessage {
    unsigned message;
    quintptr wParam;
    bool operator==(const OwnerMessage&) const = default;
};

class CCalendarWndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ControlsTest::EnsureApplication();
        previous = SetControlsHost(&host);
        view.setGeometry(100, 100, 500, 400);
        // The view owns the owner, which owns the edit, so neither needs deleting. The owner sits
        // at the view's origin, which makes the edit's coordinates the same in both.
        owner = new QWidget(&view);
        owner->setGeometry(0, 0, 400, 300);
        edit = new QLineEdit(owner);
        edit->setGeometry(20, 40, 100, 20);
        view.show();
        QObject::connect(&calendar, &CCalendarWnd::messageToOwner, &calendar,
                         [this](QWidget*, unsigned message, quintptr wParam, qintptr) {
                             messages.push_back({message, wParam});
                         });
    }
    void TearDown() override
    {
        // Dismissed while the fake host is still installed, and while the message list that the
        // connected lambda writes to still exists.
        calendar.Dismiss();
        SetControlsHost(previous);
    }

    // Forces the opening, so the host's calendar setting plays no part. Tests that expect a
    // refusal look at IsOpen and ignore the returned date.
    TaxDate OpenOn(const char* text)
    {
        edit->setText(text);
        calendar.ShowForEdit(owner, edit, true);
        return calendar.GetSelection();
    }

    FakeHost host;
    IControlsHost* previous = nullptr;
    QWidget view;
    QWidget* owner = nullptr;
    QLineEdit* edit = nullptr;
    CCalendarWnd calendar;
    std::vector<OwnerMessage> messages;
};

TEST_F(CCalendarWndTest, OpensOnTheEditsDate)
{
    EXPECT_EQ(OpenOn("02/29/2016"), TaxDate(29, 2, 2016));
    EXPECT_TRUE(calendar.IsOpen());
    EXPECT_EQ(calendar.GetMode(), CCalendarWnd::Mode::Edit);
    EXPECT_EQ(calendar.Window()->objectName(), QString("calendar"));
    EXPECT_EQ(calendar.Window()->pos(), edit->mapToGlobal(QPoint(0, edit->height())))
        << "at the edit's bottom-left corner";
    EXPECT_TRUE(calendar.Window()->isVisible());
    calendar.Dismiss();
    EXPECT_FALSE(calendar.IsOpen());

    EXPECT_EQ(OpenOn("2/9/2016"), TaxDate(9, 2, 2016));
    calendar.Dismiss();

    // Month 13 stops the opening altogether, while 02/30 in the next test has a valid month and
    // still opens, on today's date.
    OpenOn("13/01/2016");
    EXPECT_FALSE(calendar.IsOpen()) << "a month out of range opens nothing";
}

TEST_F(CCalendarWndTest, ADateTheControlRefusesLeavesToday)
{
    EXPECT_EQ(OpenOn("02/30/2016"), TaxDate::Today());
    EXPECT_TRUE(calendar.IsOpen());
}

TEST_F(CCalendarWndTest, ChoosingADateWritesItIntoTheEdit)
{
    OpenOn("");
    ASSERT_TRUE(calendar.IsOpen());
    // Cleared first so that the flag checked below can only have been set by OnSelect.
    edit->setModified(false);
    calendar.Window()->setSelectedDate(QDate(2016, 3, 5));
    calendar.OnSelect();
    EXPECT_EQ(edit->text(), QString("3/5/2016"));
    EXPECT_TRUE(edit->isModified());
    EXPECT_EQ(messages, (std::vector<OwnerMessage>{{WindowMessage::CommitEntry, 0}}));
    EXPECT_TRUE(calendar.IsOpen()) << "the calendar stays open";
}

TEST_F(CCalendarWndTest, AClickOnADaySelectsIt)
{
    OpenOn("03/01/2016");
    auto* grid = calendar.Window()->findChild<QAbstractItemView*>("qt_calendar_calendarview");
    ASSERT_NE(grid, nullptr);
    // The 1st is already selected, so the change of text from 03/01/2016 to 3/1/2016 shows that
    // clicking the current day writes it too.
    emit calendar.Window()->clicked(QDate(2016, 3, 1));
    EXPECT_EQ(edit->text(), QString("3/1/2016"));
}

TEST_F(CCalendarWndTest, AGoneEditDismissesOnSelect)
{
    OpenOn("");
    delete edit;
    edit = nullptr;
    calendar.OnSelect();
    EXPECT_FALSE(calendar.IsOpen());
}

TEST_F(CCalendarWndTest, AnEditBelowItsOwnerOpensNothing)
{
    edit->move(20, 300);  // its bottom at 320, below the owner's 300
    edit->setText("1/1/2016");
    calendar.ShowForEdit(owner, edit, true);
    EXPECT_FALSE(calendar.IsOpen());
    edit->move(20, 280);  // bottom exactly on the owner's bottom
    calendar.ShowForEdit(owner, edit, true);
    EXPECT_TRUE(calendar.IsOpen());
}

// Suppression outranks the force argument, which outranks the host's setting. The steps change
// these one at a time to show that order.
TEST_F(CCalendarWndTest, SettingSuppressAndForce)
{
    host.calendarSetting = false;
    edit->setText("1/1/2016");
    calendar.ShowForEdit(owner, edit, false);
    EXPECT_FALSE(calendar.IsOpen()) << "the setting is off";
    calendar.ShowForEdit(owner, edit, true);
    EXPECT_TRUE(calendar.IsOpen()) << "the Show Calendar command forces it";
    calendar.Dismiss();

    calendar.SetSuppress(true);
    calendar.ShowForEdit(owner, edit, true);
    EXPECT_FALSE(calendar.IsOpen()) << "suppressed even when forced";
    calendar.SetSuppress(false);

    host.calendarSetting = true;
    calendar.ShowForEdit(owner, edit, false);
    EXPECT_TRUE(calendar.IsOpen());
}

TEST_F(CCalendarWndTest, AnOpenCalendarIgnoresFurtherRequests)
{
    OpenOn("1/1/2016");
    QCalendarWidget* first = calendar.Window();
    auto* other = new QLineEdit(owner);
    other->setGeometry(200, 40, 100, 20);
    other->setText("6/6/2016");
    calendar.ShowForEdit(owner, other, true);
    EXPECT_EQ(calendar.Window(), first);
    EXPECT_EQ(calendar.GetSelection(), TaxDate(1, 1, 2016));
}

TEST_F(CCalendarWndTest, ScrollingAFormHidesAndShowsTheCalendar)
{
    host.formsView = &view;
    OpenOn("1/1/2016");
    ASSERT_TRUE(calendar.IsOpen());

    // The view is 400 high, so an edit at 400 lies just outside it. The calendar is hidden but
    // stays open, which lets the second Reposition bring it back.
    edit->move(20, 400);
    calendar.Reposition();
    EXPECT_TRUE(calendar.IsOpen());
    EXPECT_FALSE(calendar.Window()->isVisible()) << "the edit left its form window";

    edit->move(20, 100);
    calendar.Reposition();
    EXPECT_TRUE(calendar.Window()->isVisible());
    EXPECT_EQ(calendar.Window()->pos(), edit->mapToGlobal(QPoint(0, edit->height())));
}

TEST_F(CCalendarWndTest, RepositionDismissesWhenTheEditIsGone)
{
    OpenOn("1/1/2016");
    edit->hide();
    calendar.Reposition();
    EXPECT_FALSE(calendar.IsOpen());
}

TEST_F(CCalendarWndTest, KeysInTheCalendar)
{
    OpenOn("1/1/2016");
    QWidget* target = calendar.Window()->findChild<QAbstractItemView*>("qt_calendar_calendarview");
    ASSERT_NE(target, nullptr);
    QTest::keyClick(target, Qt::Key_Tab);
    QTest::keyClick(target, Qt::Key_Backtab, Qt::ShiftModifier);
    QTest::keyClick(target, Qt::Key_Return);
    // A wParam of 0 goes forward, for Tab and Return, and 1 goes back, for Shift+Tab.
    EXPECT_EQ(messages, (std::vector<OwnerMessage>{{WindowMessage::GoToItem, 0}, {WindowMessage::GoToItem, 1}, {WindowMessage::GoToItem, 0}}));
    QTest::keyClick(target, Qt::Key_Escape);
    EXPECT_FALSE(calendar.IsOpen());
}

TEST_F(CCalendarWndTest, MonthBackground)
{
    OpenOn("1/1/2016");
    EXPECT_EQ(calendar.MonthBackground(), std::nullopt) << "an ordinary dialog keeps the default";
    calendar.Dismiss();

    host.mainView = &view;
    OpenOn("1/1/2016");
    EXPECT_EQ(calendar.MonthBackground(), std::optional<Controls::COLORREF>(Controls::RGB(235, 246, 255)));
    EXPECT_TRUE(calendar.Window()->styleSheet().contains("rgb(7, 90, 175)"));
}

TEST_F(CCalendarWndTest, SetSelectionPart)
{
    // Part 1 copies the month, 2 the day and 3 the year. From 15 June 2016 this gives 15 February,
    // then 29 February; the year 2017 would make an impossible date, so the selection stays.
    OpenOn("06/15/2016");
    calendar.SetSelectionPart("02/29/2016", 1);
    EXPECT_EQ(calendar.GetSelection(), TaxDate(15, 2, 2016));
    calendar.SetSelectionPart("02/29/2016", 2);
    EXPECT_EQ(calendar.GetSelection(), TaxDate(29, 2, 2016));
    calendar.SetSelectionPart("02/29/2017", 3);
    EXPECT_EQ(calendar.GetSelection(), TaxDate(29, 2, 2016)) << "29 February 2017 is refused";
}

TEST_F(CCalendarWndTest, PageMode)
{
    QWidget page;
    page.setGeometry(100, 100, 300, 200);
    page.show();

    // The point is in screen coordinates: the page spans 100 to 300 vertically, so 350 is below it
    // and 200 is inside.
    calendar.ShowForPage(&page, 150, 350, "02/29/2016", true);
    EXPECT_FALSE(calendar.IsOpen()) << "the point lies below the page";

    calendar.ShowForPage(&page, 150, 200, "2/9/2016", true);
    ASSERT_TRUE(calendar.IsOpen());
    EXPECT_EQ(calendar.GetMode(), CCalendarWnd::Mode::Page);
    EXPECT_EQ(calendar.GetSelection(), TaxDate::Today()) << "only ten characters select a date";
    EXPECT_EQ(calendar.Window()->pos(), QPoint(150, 200));
    EXPECT_EQ(calendar.MonthBackground(), std::optional<Controls::COLORREF>(Controls::RGB(235, 246, 255)));

    calendar.Window()->setSelectedDate(QDate(2016, 4, 15));
    calendar.OnSelect();
    EXPECT_EQ(host.pageDates, (std::vector<std::string>{"4/15/2016"}));
    EXPECT_TRUE(messages.empty()) << "no owner in page mode";

    host.pageAnchor = QRect(10, 180, 100, 20);  // its bottom at 200, the page's bottom
    calendar.Reposition();
    EXPECT_TRUE(calendar.Window()->isVisible());
    EXPECT_EQ(calendar.Window()->pos(), page.mapToGlobal(QPoint(10, 200)));
    // Now the field's bottom is at 190 + 20 = 210, past the page's height of 200; a bottom of
    // exactly 200 still counted as inside.
    host.pageAnchor = QRect(10, 190, 100, 20);
    calendar.Reposition();
    EXPECT_FALSE(calendar.Window()->isVisible()) << "the field scrolled out of the page";
}

}  // namespace
