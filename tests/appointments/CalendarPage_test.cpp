// The calendar page's structure: month grids of known months, crowded days,
// overlapping appointments side by side, birthdays from client records,
// week titles across the year's end, and text typed by users kept as text.

#include <gtest/gtest.h>

#include "appointments/calendar/CalendarLinks.h"
#include "appointments/calendar/CalendarPage.h"

namespace {

using namespace Tax;
using CalendarPage::Input;

// Counts occurrences that do not overlap, as the search goes on behind the last match. The part
// must not be empty, or the position would stand still and the loop would not end.
std::size_t Count(const std::string& text, const std::string& part)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

// The content of the cell with this id, up to its "</td>".
std::string Cell(const std::string& page, const std::string& id)
{
    // The id has to be the last attribute of the cell's tag, since the tag's end is part of the
    // text searched for.
    const std::string open = "id=\"" + id + "\">";
    const std::size_t at = page.find(open);
    // A missing cell gives a text of its own. An empty string would look the same as a cell that
    // is there with nothing in it, which one of the week tests expects.
    if (at == std::string::npos) return "<no cell " + id + ">";
    const std::size_t start = at + open.size();
    return page.substr(start, page.find("</td>", start) - start);
}

// The default type is a plain appointment, and the other kind used here is General Event. No id or
// preparer is set; tests that need a preparer add one.
AppointmentRec Appt(const char* date, const char* time, const char* duration, const char* subject,
                    const char* type = "Appointment")
{
    AppointmentRec a;
    a.fileName = "SMITHJ01";
    a.type = type;
    a.startDate = date;
    a.startTime = time;
    a.duration = duration;
    a.subject = subject;
    a.reminder = "15 Minutes";
    return a;
}

// The view comes first: 1 is the day, 2 the week and 3 the month. The date follows as day, month,
// year, while appointments carry theirs month first. Colors, filters and check boxes keep the
// defaults of Input.
Input At(int view, int day, int month, int year)
{
    Input input;
    input.view = view;
    input.day = day;
    input.month = month;
    input.year = year;
    return input;
}

TEST(CalendarMonthView, DecemberTwentySixteen)
{
    const std::string view = CalendarPage::MonthView(At(3, 5, 12, 2016));
    // December 1, 2016 is a Thursday: four blank cells before it.
    const std::string body = view.substr(view.find("<tbody><tr>") + 11);
    // Position 0 asks that the table's body begin with exactly these cells, so the 1st comes
    // straight after the fourth blank.
    EXPECT_EQ(body.find("<td><div>&nbsp;</div></td><td><div>&nbsp;</div></td><td><div>&nbsp;</div></td>"
                        "<td><div>&nbsp;</div></td><td id=\"EDIT:|1|12|2016|8:00am|\">"),
              0u);
    // Four blanks and 31 days make 35 cells, five full rows, so no blanks follow the last day.
    EXPECT_EQ(Count(view, "<td><div>&nbsp;</div></td>"), 4u);
    EXPECT_EQ(Count(view, "GOTODAYVIEW:"), 31u);
    // The 31st is a Saturday: a row break, then the end of the table.
    EXPECT_NE(view.find("GOTODAYVIEW:31|12|2016|\">31</a></div></td></tr>\r\n<tr>\r\n</tbody></table>"),
              std::string::npos);
    // The arrows count the month up or down without settling it. Month 13 of 2016 is turned into
    // January 2017 once the link is followed.
    EXPECT_NE(view.find("href=\"reload:0|3|5|11|2016|\""), std::string::npos);
    EXPECT_NE(view.find("href=\"reload:0|3|5|13|2016|\""), std::string::npos);
    EXPECT_NE(view.find("<h1>December, 2016</h1>"), std::string::npos);
}

TEST(CalendarMonthView, FebruaryTwentySeventeen)
{
    const std::string view = CalendarPage::MonthView(At(3, 1, 2, 2017));
    const std::string body = view.substr(view.find("<tbody><tr>") + 11);
    EXPECT_EQ(body.find("<td><div>&nbsp;</div></td><td><div>&nbsp;</div></td><td><div>&nbsp;</div></td>"
                        "<td id=\"EDIT:|1|2|2017|8:00am|\">"),
              0u);
    // Three blanks and 28 days make 31 cells, so four blanks fill the last row. The row is closed
    // by the table's end, without the extra row break seen after a month that ends on a Saturday.
    EXPECT_EQ(Count(view, "GOTODAYVIEW:"), 28u);
    EXPECT_NE(view.find(">28</a></div></td><td><div>&nbsp;</div></td><td><div>&nbsp;</div></td>"
                        "<td><div>&nbsp;</div></td><td><div>&nbsp;</div></td></tbody></table>"),
              std::string::npos);
}

TEST(CalendarMonthView, ACrowdedDayShowsItsFourLatestAndTheMoreArrow)
{
    Input input = At(3, 5, 1, 2017);
    // The time serves as the subject too, so a link's text tells which entry is shown.
    for (const char* time : {"8:00am", "9:00am", "10:00am", "11:00am", "1:00pm", "2:00pm"})
        input.appointments.push_back(Appt("1/5/2017", time, "30 Minutes", time));
    const std::string cell = Cell(CalendarPage::MonthView(input), "EDIT:|5|1|2017|8:00am|");
    // An entry is one paragraph. Of six entries the four latest stay, from 10:00am to 2:00pm, and
    // they are shown with the earliest on top.
    EXPECT_EQ(Count(cell, "<p "), 4u);
    EXPECT_EQ(cell.find(">8:00am</a>"), std::string::npos);
    EXPECT_EQ(cell.find(">9:00am</a>"), std::string::npos);
    const std::size_t ten = cell.find(">10:00am</a>");
    const std::size_t eleven = cell.find(">11:00am</a>");
    const std::size_t one = cell.find(">1:00pm</a>");
    const std::size_t two = cell.find(">2:00pm</a>");
    // A failed search gives the largest possible position, so without this the last comparison
    // below would hold even if the 2:00pm entry were missing.
    ASSERT_NE(two, std::string::npos);
    EXPECT_LT(ten, eleven);
    EXPECT_LT(eleven, one);
    EXPECT_LT(one, two);
    EXPECT_EQ(Count(cell, "GOTODAYVIEW:5|1|2017|"), 2u);  // the day number and the more arrow
    EXPECT_NE(cell.find("IDG_MORE_ARROW"), std::string::npos);
}

TEST(CalendarMonthView, BirthdaysComeFromClientsEveryYearAndFillBeforeAppointments)
{
    Input input = At(3, 1, 5, 2017);
    // The dates come with and without a leading zero, and both must match May 14. The year of
    // birth plays no part. The last value is the client's preparer, which the filter below uses.
    input.birthdays = {{"John  Smith", "05/14/1970", 1}, {"Ann Q Smith", "5/14/1972", 1}};
    for (const char* time : {"9:00am", "10:00am", "11:00am"})
        input.appointments.push_back(Appt("5/14/2017", time, "30 Minutes", time));
    const std::string cell = Cell(CalendarPage::MonthView(input), "EDIT:|14|5|2017|8:00am|");
    // The two birthdays take two of the four places, which leaves the two latest appointments,
    // 10:00am and 11:00am. The birthdays are placed first but stand below the appointments.
    EXPECT_EQ(Count(cell, "<p "), 4u);
    EXPECT_EQ(cell.find(">9:00am<"), std::string::npos);
    EXPECT_LT(cell.find(">10:00am<"), cell.find(">11:00am<"));
    EXPECT_LT(cell.find(">11:00am<"), cell.find("John  Smith - Birthday"));
    EXPECT_LT(cell.find("John  Smith - Birthday"), cell.find("Ann Q Smith - Birthday"));
    EXPECT_NE(cell.find("IDG_MORE_ARROW"), std::string::npos);

    // Hidden birthdays and a filter to another preparer.
    input.showBirthdays = false;
    EXPECT_EQ(CalendarPage::MonthView(input).find("Birthday"), std::string::npos);
    input.showBirthdays = true;
    // Both clients belong to preparer 1, so choosing 2 hides their birthdays though the check box
    // is on.
    input.selectedPreparer = 2;
    EXPECT_EQ(CalendarPage::MonthView(input).find("Smith - Birthday"), std::string::npos);
}

TEST(CalendarMonthView, FiltersOfTheClientManager)
{
    Input input = At(3, 1, 1, 2017);
    AppointmentRec noPreparer = Appt("1/3/2017", "9:00am", "1 Hour", "no preparer");
    AppointmentRec unknown = Appt("1/4/2017", "9:00am", "1 Hour", "unknown preparer");
    unknown.preparerName = "Nobody, Known";
    AppointmentRec mine = Appt("1/5/2017", "9:00am", "1 Hour", "mine");
    mine.preparerName = "Doe, Jane";
    AppointmentRec form1065 = Appt("1/6/2017", "9:00am", "1 Hour", "partnership");
    form1065.returnType = "4";
    form1065.preparerName = "Doe, Jane";
    AppointmentRec general = Appt("1/9/2017", "9:00am", "1 Hour", "office", "General Event");
    general.preparerName = "Doe, Jane";
    input.appointments = {noPreparer, unknown, mine, form1065, general};
    // Turns a preparer's name into a key, with -1 for a name it does not know.
    input.prepKeyOf = [](const std::string& name) { return name == "Doe, Jane" ? 7 : -1; };
    input.selectedPreparer = 7;
    input.selectedType = "1040";
    input.showGeneral = false;
    const std::string view = CalendarPage::MonthView(input);
    // An entry with no preparer is hidden once one is chosen, yet one whose name is unknown stays
    // visible. The partnership entry has the right preparer and falls to the 1040 filter, the
    // office event to its check box.
    EXPECT_EQ(view.find(">no preparer<"), std::string::npos);
    EXPECT_NE(view.find(">unknown preparer<"), std::string::npos);
    EXPECT_NE(view.find(">mine<"), std::string::npos);
    EXPECT_EQ(view.find(">partnership<"), std::string::npos);
    EXPECT_EQ(view.find(">office<"), std::string::npos);
    input.selectedType = "1065";
    input.showGeneral = true;
    const std::string again = CalendarPage::MonthView(input);
    // Return type 4 is the one that the 1065 filter lets through. The office event shows as well,
    // though the test gave it no return type.
    EXPECT_NE(again.find(">partnership<"), std::string::npos);
    EXPECT_NE(again.find("ApptMonth LightBlue\""), std::string::npos);
}

TEST(CalendarDayView, AnHourAndAHalfHourAtNineSitSideBySide)
{
    Input input = At(1, 5, 1, 2017);
    input.appointments = {Appt("1/5/2017", "9:00am", "1 Hour", "long"), Appt("1/5/2017", "9:00am", "30 Minutes", "short")};
    const std::string view = CalendarPage::DayView(input);
    const std::string nine = Cell(view, "EDIT:|5|1|2017|9:00am|");
    // A cell with an entry loses the blank that keeps an empty one open.
    EXPECT_EQ(nine.find("&nbsp;"), std::string::npos);
    // Two entries share the slot, so both get 46 percent of the width; a single one gets 94.
    EXPECT_EQ(Count(nine, "width:46%"), 2u);
    EXPECT_LT(nine.find(">long<"), nine.find(">short<"));
    EXPECT_NE(nine.find("class=\"ApptDayBottom PaleGreen\""), std::string::npos);  // the 30-minute one
    const std::string half = Cell(view, "EDIT:|5|1|2017|9:30am|");
    // The long entry is alone at 9:30am but keeps the narrow width it had at 9:00am. Its width
    // follows the most crowded half hour it covers, so its pieces line up as one block.
    EXPECT_EQ(Count(half, "width:46%"), 1u);
    EXPECT_NE(half.find("height:70%\"  class=\"ApptDayBottom PaleGreen\""), std::string::npos);
}

TEST(CalendarDayView, RowsOfALongAppointmentAndTheGridEdges)
{
    Input input = At(1, 5, 1, 2017);
    // Three cases for the grid: one that fits, one that starts before the first row and one that
    // runs past the last.
    input.appointments = {Appt("1/5/2017", "9:00am", "2 Hours", "Review"),
                          Appt("1/5/2017", "7:00am", "2 Hours", "too early"),
                          Appt("1/5/2017", "4:30pm", "2 Hours", "runs late")};
    const std::string view = CalendarPage::DayView(input);
    // 8:00am to 5:00pm: 19 half-hour rows and the all-day row.
    EXPECT_EQ(Count(view, "<tr>"), 1u + 1u + 19u);
    EXPECT_NE(view.find("<th scope=\"row\" abbr=\"8:00\" >8:00</th>"), std::string::npos);
    EXPECT_NE(view.find("<td class=\"hourDivide\" id=\"EDIT:|5|1|2017|8:30am|\">&nbsp;</td>"), std::string::npos);
    struct Row {
        const char* slot;
        const char* cls;
        const char* height;
        bool label;
    };
    // Two hours from 9:00am fill four rows. The subject stands in the first alone, and the last is
    // shorter and has the class that closes the block.
    for (const Row& row : {Row{"9:00am", "ApptDay PaleGreen", "100%", true}, Row{"9:30am", "ApptDay PaleGreen", "100%", false},
                           Row{"10:00am", "ApptDay PaleGreen", "100%", false},
                           Row{"10:30am", "ApptDayBottom PaleGreen", "70%", false}}) {
        const std::string cell = Cell(view, std::string("EDIT:|5|1|2017|") + row.slot + "|");
        EXPECT_NE(cell.find(std::string("width:94%; height:") + row.height + "\"  class=\"" + row.cls + "\""),
                  std::string::npos)
            << row.slot << ": " << cell;
        EXPECT_EQ(cell.find(">Review<") != std::string::npos, row.label) << row.slot;
    }
    // An entry that starts before 8:00am is left out whole, although its second hour reaches into
    // the grid.
    EXPECT_EQ(view.find("too early"), std::string::npos);
    // The entry at 4:30pm fills the rows at 4:30pm and 5:00pm, and what lies beyond is cut. As its
    // true end at 6:30pm is off the grid, no row gets the closing class.
    EXPECT_EQ(Count(view, "APPT:SMITHJ01|Appointment||runs%2520late|"), 2u);
    EXPECT_EQ(view.find("ApptDayBottom", view.find("runs%2520late")), std::string::npos);
    EXPECT_NE(view.find("<h1>Thursday, January 5, 2017</h1>"), std::string::npos);
    // A day link counts the day by one in either direction and leaves the month as it is.
    EXPECT_NE(view.find("href=\"reload:0|1|4|1|2017|\""), std::string::npos);
    EXPECT_NE(view.find("href=\"reload:0|1|6|1|2017|\""), std::string::npos);
}

TEST(CalendarDayView, BirthdayAndAllDayShareTheAllDayRow)
{
    Input input = At(1, 5, 1, 2017);
    input.birthdays = {{"Jo  Doe", "01/05/1980", -1}};
    input.appointments = {Appt("1/5/2017", "12:00am", "All Day", "Holiday", "General Event")};
    const std::string view = CalendarPage::DayView(input);
    // The all-day cell is the one whose id has an empty time.
    const std::string allDay = Cell(view, "EDIT:|5|1|2017||");
    EXPECT_EQ(Count(allDay, "width:46%"), 2u);
    EXPECT_LT(allDay.find(">Holiday<"), allDay.find("Jo  Doe - Birthday"));
    EXPECT_NE(allDay.find("class=\"ApptDayTop LightBlue\""), std::string::npos);
    // The half-hour cells of the date lose their divider.
    EXPECT_EQ(view.find("<td class=\"hourDivide\""), std::string::npos);
}

TEST(CalendarWeekView, TheWeekAcrossTheYearsEnd)
{
    Input input = At(2, 28, 12, 2016);
    // New Year lies in another year than the date asked for, but in the same week. The other
    // entries cover an empty duration, two at one time and an empty subject.
    input.appointments = {Appt("1/1/2017", "12:00am", "All Day", "New Year", "General Event"),
                          Appt("12/28/2016", "9:00am", "", "first"), Appt("12/28/2016", "9:00am", "1 Hour", "second"),
                          Appt("12/29/2016", "9:00am", "1 Hour", "")};
    const std::string view = CalendarPage::WeekView(input);
    // The year in the heading is that of the week's last day, not of the shown date in 2016.
    EXPECT_NE(view.find("<h1>December 26-January 1, 2017</h1>"), std::string::npos);
    EXPECT_NE(view.find("href=\"reload:0|2|21|12|2016|\""), std::string::npos);
    // The week arrows move by seven days and, unlike those of the day and month, carry a settled
    // date: December 28 plus 7 is written as January 4, 2017, not as day 35.
    EXPECT_NE(view.find("href=\"reload:0|2|4|1|2017|\""), std::string::npos);
    EXPECT_NE(view.find("id=\"EDIT:|31|12|2016||\""), std::string::npos);
    EXPECT_NE(Cell(view, "EDIT:|1|1|2017||").find(">New Year<"), std::string::npos);
    // The marked column is the weekday of the shown date; December 28, 2016 is a Wednesday.
    EXPECT_NE(view.find("<col title=\"Wednesday\" width=\"13%\" class=\"today\" />"), std::string::npos);
    const std::string nine = Cell(view, "EDIT:|28|12|2016|9:00am|");
    // At equal times the entry later in the list comes first, as SortDayAppointments orders them.
    EXPECT_LT(nine.find(">second<"), nine.find(">first<"));
    EXPECT_NE(nine.find("|30%2520Minutes|"), std::string::npos);  // an empty duration reads as 30 minutes
    // No subject: not shown, yet its cell lost the placeholder.
    EXPECT_EQ(Cell(view, "EDIT:|29|12|2016|9:00am|"), "");
    EXPECT_EQ(Count(view, "<tr>"), 1u + 1u + 19u);
}

TEST(CalendarPage, TextTypedByUsersStaysText)
{
    Input input = At(3, 5, 1, 2017);
    AppointmentRec a = Appt("1/5/2017", "9:00am", "1 Hour", "<script>alert(1)</script> & \"x\" | y");
    a.notes = "a|b";
    input.appointments = {a};
    input.birthdays = {{"<b>Bob</b>", "1/5/1970", -1}};
    // A color goes into a class attribute, so a quote in it must not end the attribute and start
    // another one.
    input.apptColor = "Pale\" onmouseover=\"x";
    for (int view : {1, 2, 3}) {
        input.view = view;
        const std::string page = CalendarPage::Build(input);
        EXPECT_EQ(page.find("<script>alert"), std::string::npos) << view;
        EXPECT_EQ(page.find("<b>Bob"), std::string::npos) << view;
        EXPECT_EQ(page.find("onmouseover=\""), std::string::npos) << view;
        // The name has to be there in encoded form, which shows that it was kept as text and not
        // simply dropped.
        EXPECT_NE(page.find("&lt;b&gt;Bob&lt;/b&gt; - Birthday"), std::string::npos) << view;
    }
    // The link still reads back whole.
    const std::string page = CalendarPage::MonthView(input);
    const std::size_t href = page.find("href=\"APPT:");
    ASSERT_NE(href, std::string::npos);
    const std::string link = page.substr(href + 6, page.find('"', href + 6) - href - 6);
    const CalendarLinks::Navigation nav = CalendarLinks::ReadNavigation(link, "", "8:00am");
    // Bars typed in the notes and the subject come back inside their own fields, and the time is
    // still field 10, so nothing after them has moved.
    EXPECT_EQ(nav.fields[2], "a|b");
    EXPECT_EQ(nav.fields[3], a.subject);
    EXPECT_EQ(nav.fields[10], "9:00am");
}

TEST(CalendarPage, FrameSmallCalendarsAndPrinting)
{
    Input input = At(3, 5, 12, 2016);
    input.showGeneral = false;
    const std::string page = CalendarPage::Build(input);
    // The document type has to be the very first thing on the page, hence position 0.
    EXPECT_EQ(page.find("<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN"), 0u);
    EXPECT_NE(page.find("<div id=\"main_side\"><div id=\"leftColumn\">"), std::string::npos);
    EXPECT_NE(page.find("<div id=\"print_me\"><div id=\"rightColumn\">"), std::string::npos);
    EXPECT_NE(page.find(" media=\"print\""), std::string::npos);
    // A style marked for print would not apply to a page that is merely shown. With the mark taken
    // off, the same rules apply to the page that is turned into a printed one.
    EXPECT_EQ(CalendarPage::ForPrinting(page).find(" media=\"print\""), std::string::npos);
    // December 2016 starts with four blank cells; the shown day is marked.
    const std::string left = CalendarPage::LeftColumn(input);
    EXPECT_NE(left.find("</tr><tr><td>&nbsp;</td><td>&nbsp;</td><td>&nbsp;</td><td>&nbsp;</td><td>"),
              std::string::npos);
    EXPECT_NE(left.find("href=\"reload:0|1|5|12|2016|\" style=\"text-decoration: none\"><div class=\"today\">5</div>"),
              std::string::npos);
    // The column shows the month after the shown one as well. Its day links already carry January
    // 2017, not month 13 of 2016.
    EXPECT_NE(left.find("January 2017</th>"), std::string::npos);
    EXPECT_NE(left.find("href=\"reload:0|1|5|1|2017|\""), std::string::npos);
    // The leading 1 marks an arrow of the small calendar, on which SettleDate cuts a day that is
    // too high to the month's end instead of going on to the next month.
    EXPECT_NE(left.find("href=\"reload:1|1|5|11|2016|\""), std::string::npos);
    EXPECT_NE(left.find("href=\"reload:1|1|5|1|2017|\""), std::string::npos);
    EXPECT_NE(left.find("onclick=\"onApptMgrCheck('1');\" checked />"), std::string::npos);
    // An unchecked box has nothing between the two blanks where a checked one has its word.
    EXPECT_NE(left.find("onclick=\"onApptMgrCheck('3');\"  />"), std::string::npos);
    // Any other view number: an empty right column.
    input.view = 4;
    EXPECT_EQ(CalendarPage::Build(input).find("rightColumn\">"), std::string::npos);
}

}  // namespace
