// The calendar's links and ids read back by the appointment manager: the
// three link forms, the add locations, and fields that hold the separator.

#include <gtest/gtest.h>

#include "appointments/calendar/CalendarLinks.h"

namespace {

using namespace Tax::CalendarLinks;
using Kind = Navigation::Kind;

// The record the link tests start from. Notes and the other fields not set here stay empty and
// show up in a link as bars with nothing between them, and the id 42 is easy to spot at the end.
Tax::AppointmentRec Review()
{
    Tax::AppointmentRec a;
    a.fileName = "SMITHJ01";
    a.type = "Appointment";
    a.subject = "Review";
    a.startDate = "1/5/2017";
    a.startTime = "9:00am";
    a.duration = "1 Hour";
    a.reminder = "15 Minutes";
    a.id = 42;
    return a;
}

TEST(CalendarLinks, NavigationForms)
{
    const std::string page = "file:///tmp/quorin/page.htm";
    // The numbers stand in the order of a reload link: 1|1|31|2|2017 is small calendar 1, view 1,
    // day 31, month 2, year 2017. February 31 comes through as it is, since reading a link does
    // not settle its date.
    struct Case {
        const char* name;
        std::string address;
        Kind kind;
        int from, view, day, month, year;
        const char* addLocation;
    };
    const Case cases[] = {
        {"about blank", "about:blank", Kind::LetThrough, 0, 0, 0, 0, 0, ""},
        {"the page itself in other case", "FILE:///tmp/quorin/PAGE.htm", Kind::LetThrough, 0, 0, 0, 0, 0, ""},
        {"a web address", "https://example.com/", Kind::Ignored, 0, 0, 0, 0, 0, ""},
        {"previous day of March 1", "reload:0|1|0|3|2017|", Kind::Reload, 0, 1, 0, 3, 2017, "EDIT:|0|3|2017|8:00am|"},
        {"small calendar arrow", "reload:1|1|31|2|2017|", Kind::Reload, 1, 1, 31, 2, 2017, "EDIT:|31|2|2017|8:00am|"},
        {"day view in lower case", "gotodayview:5|1|2017|", Kind::DayView, 0, 1, 5, 1, 2017, ""},
        {"malformed numbers read as 0", "reload:x|y|||", Kind::Reload, 0, 0, 0, 0, 0, "EDIT:|0|0|0|8:00am|"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The third argument is the start time written into a reload link's add location. A day
        // link gets view 1 and leaves the add location empty.
        const Navigation nav = ReadNavigation(c.address, page, "8:00am");
        EXPECT_EQ(nav.kind, c.kind);
        EXPECT_EQ(nav.fromSmallCalendar, c.from);
        EXPECT_EQ(nav.view, c.view);
        EXPECT_EQ(nav.day, c.day);
        EXPECT_EQ(nav.month, c.month);
        EXPECT_EQ(nav.year, c.year);
        EXPECT_EQ(nav.addLocation, c.addLocation);
    }
    // An empty start time is taken as the default first half hour.
    EXPECT_EQ(ReadNavigation("reload:0|2|5|1|2017|", page, "").addLocation, "EDIT:|5|1|2017|8:00am|");
}

TEST(CalendarLinks, AppointmentLinkWithBlanksAsTheBrowserReportsThem)
{
    // Blanks are encoded twice: 1%2520Hour becomes 1%20Hour after one decoding and 1 Hour after
    // the next. The link can so pass through a browser that decodes once and still hold no bare
    // blank.
    const std::string link = AppointmentLink(Review());
    EXPECT_EQ(link, "APPT:SMITHJ01|Appointment||Review||||5|1|2017|9:00am|1%2520Hour|15%2520Minutes||42|");
    // As the browser reports it: scheme in lower case, separators encoded.
    std::string reported = "appt:" + link.substr(5);
    // The search resumes where the bar was replaced. The new text holds no bar, so the loop moves
    // on and ends.
    for (std::size_t at = reported.find('|'); at != std::string::npos; at = reported.find('|', at))
        reported.replace(at, 1, "%7C");
    for (const std::string& address : {link, reported}) {
    SCOPED_TRACE(address);
    // Both spellings must give the same fields. Empty ones count too: the notes are field 2 and
    // the day is field 7, which puts the duration at 11 and the id at 14.
    const Navigation nav = ReadNavigation(address, "", "8:00am");
    ASSERT_EQ(nav.kind, Kind::Appointment);
    EXPECT_EQ(nav.fields[0], "SMITHJ01");
    EXPECT_EQ(nav.fields[1], "Appointment");
    EXPECT_EQ(nav.fields[3], "Review");
    EXPECT_EQ(nav.fields[11], "1 Hour");
    EXPECT_EQ(nav.fields[12], "15 Minutes");
    EXPECT_EQ(nav.fields[14], "42");
    // The add location is the link's tail from the day on, still encoded and without the leading
    // bar a cell's id has.
    EXPECT_EQ(nav.addLocation, "EDIT:5|1|2017|9:00am|1%2520Hour|15%2520Minutes||42|");
    const AddLocation location = ReadAddLocation(nav.addLocation);
    // The tail lacks the file name, type and subject, so it reads as a place in the calendar and
    // not as an appointment.
    EXPECT_FALSE(location.appointment);
    EXPECT_EQ(location.day, "5");
    EXPECT_EQ(location.month, "1");
    EXPECT_EQ(location.year, "2017");
    EXPECT_EQ(location.time, "9:00am");
    EXPECT_EQ(location.duration, "1 Hour");
    }
}

// Encoded bars must split the fields as plain ones do. Day 0 passes through unchanged, to be
// settled later.
TEST(CalendarLinks, ReloadAndDayLinksAsTheBrowserReportsThem)
{
    const Navigation reload = ReadNavigation("reload:0%7C1%7C0%7C3%7C2017%7C", "", "8:00am");
    EXPECT_EQ(reload.kind, Kind::Reload);
    EXPECT_EQ(reload.day, 0);
    EXPECT_EQ(reload.month, 3);
    EXPECT_EQ(reload.year, 2017);
    const Navigation day = ReadNavigation("gotodayview:5%7C1%7C2017%7C", "", "8:00am");
    EXPECT_EQ(day.kind, Kind::DayView);
    EXPECT_EQ(day.day, 5);
    EXPECT_EQ(day.month, 1);
}

TEST(CalendarLinks, ABarOrQuoteTypedInAFieldShiftsNothing)
{
    Tax::AppointmentRec a = Review();
    a.subject = "Pay | sign \"now\" <b>&";
    a.notes = "50% due|";
    const std::string id = AppointmentElementId(a);
    // The id stands inside a quoted attribute, so a bare quote would end it early.
    EXPECT_EQ(id.find('"'), std::string::npos);
    // An encoded bar is read as a separator, as the reported links above show. A bar typed by a
    // user therefore needs another form, or the fields after it would move by one.
    EXPECT_EQ(id.find("%7C"), std::string::npos);
    EXPECT_EQ(id.find('<'), std::string::npos);
    const AddLocation location = ReadAddLocation(id);
    // An element id holds the full set of fields, unlike a cell's id, and so is read as an
    // appointment.
    ASSERT_TRUE(location.appointment);
    EXPECT_EQ(location.fields[2], "50% due|");
    EXPECT_EQ(location.fields[3], "Pay | sign \"now\" <b>&");
    EXPECT_EQ(location.day, "5");
    EXPECT_EQ(location.time, "9:00am");
    EXPECT_EQ(location.fields[14], "42");
}

TEST(CalendarLinks, AddLocationsOfCells)
{
    struct Case {
        const char* text;
        const char* day;
        const char* month;
        const char* year;
        const char* time;
    };
    // The leading bar may be there or not, an empty time stays empty, and a text of another form
    // gives empty parts instead of a failure.
    for (const Case& c : {Case{"EDIT:|5|12|2016|8:00am|", "5", "12", "2016", "8:00am"},
                          Case{"EDIT:|5|12|2016||", "5", "12", "2016", ""},
                          Case{"EDIT:5|12|2016|9:00am|1%2520Hour|", "5", "12", "2016", "9:00am"},
                          Case{"nonsense", "", "", "", ""}}) {
        const AddLocation location = ReadAddLocation(c.text);
        EXPECT_FALSE(location.appointment) << c.text;
        EXPECT_EQ(location.day, c.day) << c.text;
        EXPECT_EQ(location.month, c.month) << c.text;
        EXPECT_EQ(location.year, c.year) << c.text;
        EXPECT_EQ(location.time, c.time) << c.text;
    }
    EXPECT_EQ(CellId(5, 12, 2016, "8:00am"), "EDIT:|5|12|2016|8:00am|");
    EXPECT_EQ(CellId(5, 12, 2016, ""), "EDIT:|5|12|2016||") << "the all-day cell";
    // Leading blanks are skipped, the sign is kept and reading stops at the first character that
    // is no digit.
    EXPECT_EQ(ReadNumber(" -12x"), -12);
    // A number too large for an int stops at the largest one instead of wrapping round.
    EXPECT_EQ(ReadNumber("99999999999999"), 2147483647);
}

}  // namespace
