/*
 * Builds the calendar page as one HTML text from an Input: the head, a left column with two small
 * months and the check boxes, and a day, week or month view beside it. Build picks the view by
 * number and joins the parts. The views share no state, and each works on its own copy of the
 * appointments from Prepared. An entry that falls on a shown date but fails a filter is not drawn,
 * yet it can still affect its cell's width, placeholder or divider. Subjects and names go through
 * HtmlEscape, link fields through CalendarLinks.
 */
#include "appointments/calendar/CalendarPage.h"

#include <algorithm>
#include <map>
#include <tuple>

#include "appointments/calendar/CalendarLinks.h"
#include "appointments/calendar/CalendarOps.h"
#include "appointments/calendar/PageResourceIds.h"
#include "foundation/strings/HtmlEscape.h"
#include "foundation/strings/StrHelpers.h"
#include "html/browser/ResourceReferences.h"
#include "html/browser/SharedPageIds.h"

namespace Tax::CalendarPage {

namespace {

using CalendarLinks::AppointmentElementId;
using CalendarLinks::AppointmentLink;
using CalendarLinks::CellId;
using CalendarOps::Durations;
using CalendarOps::GetDaysInMonth;
using CalendarOps::GetMonthName;
using CalendarOps::TimeSlots;

std::string N(int value) { return std::to_string(value); }

// A preference's colour name as a class: its letters and digits only, so
// nothing typed there can leave the attribute.
std::string ColourClass(const std::string& colour)
{
    std::string out;
    for (const char c : colour)
        if (AsciiIsLetterOrDigit(c)) out += c;
    return out;
}

// The colour of an entry by its type; a type naming no kind keeps the
// colour of the entry before it.
class Colours {
public:
    explicit Colours(const Input& input) : input_(input) {}
    // The result refers to last_ and changes with the next call, so a caller has to use it up
    // within one entry. It is empty until some type has named a kind.
    const std::string& Of(const std::string& type)
    {
        if (StrContains(type, "Appointment")) last_ = ColourClass(input_.apptColor);
        else if (StrContains(type, "Birthday")) last_ = ColourClass(input_.birthdayColor);
        else if (StrContains(type, "General Event")) last_ = ColourClass(input_.genEventColor);
        return last_;
    }

private:
    const Input& input_;
    std::string last_;
};

// The whole type has to equal a kind's name here, while Colours::Of looks for the name inside the
// type. A longer type that merely contains "Birthday" gets a colour but is not shown.
bool KindShown(const Input& input, const std::string& type)
{
    return (input.showAppts && StrEqualNoCase(type, "Appointment")) ||
           (input.showBirthdays && StrEqualNoCase(type, "Birthday")) ||
           (input.showGeneral && StrEqualNoCase(type, "General Event"));
}

bool PreparerPasses(const Input& input, const std::string& preparerName)
{
    // -1 selects every preparer. With one selected, an entry without a name is left out, but a
    // name whose key is -1 passes under any selection, and so does any name when Input has no
    // prepKeyOf.
    if (input.selectedPreparer == -1) return true;
    if (preparerName.empty()) return false;
    const int key = input.prepKeyOf ? input.prepKeyOf(preparerName) : -1;
    return key == input.selectedPreparer || key == -1;
}

bool ReturnTypePasses(const Input& input, const std::string& returnType)
{
    static const char* const kTypes[] = {"1040", "1120S", "1120", "1065", "1041", "990"};
    std::string text;
    // The stored type is a digit: "3" picks kTypes[2], "1120". Any other text leaves text empty,
    // and such an entry passes whichever return type is selected.
    if (returnType.size() == 1 && returnType[0] >= '1' && returnType[0] <= '6') text = kTypes[returnType[0] - '1'];
    return input.selectedType == "All Return Types" || text.empty() || input.selectedType == text;
}

bool Filtered(const Input& input, const AppointmentRec& a)
{
    return PreparerPasses(input, a.preparerName) && ReturnTypePasses(input, a.returnType);
}

// A stored date's parts as written ("1/05/2017" keeps "05").
struct DateParts {
    std::string month, day, year;
};
DateParts PartsOf(const std::string& date)
{
    const std::vector<std::string> parts = StrSplit(date, '/');
    DateParts out;
    if (parts.size() > 0) out.month = parts[0];
    if (parts.size() > 1) out.day = parts[1];
    if (parts.size() > 2) out.year = parts[2];
    return out;
}

// The day and month a birthday falls on every year ("05" reads as "5");
// empty texts when the date is not month/day/year.
struct DayMonth {
    std::string day, month;
};
DayMonth BirthdayOf(const Birthday& birthday)
{
    // Tested first, because PartsOf would fill in a month and day even for a text of two parts.
    if (StrSplit(birthday.dateOfBirth, '/').size() < 3) return {};
    DateParts parts = PartsOf(birthday.dateOfBirth);
    // A part with a leading zero is cut to its last character, so "05" gives "5" while "10" stays.
    // The result can then be compared with N().
    for (std::string* part : {&parts.day, &parts.month})
        if (!part->empty() && (*part)[0] == '0') *part = part->substr(part->size() - 1);
    return {parts.day, parts.month};
}

bool IsBirthdayOn(const Birthday& birthday, int day, int month)
{
    // The year of birth plays no part. A birthday on 29 February matches no day of a year without
    // that date.
    const DayMonth on = BirthdayOf(birthday);
    return on.day == N(day) && on.month == N(month);
}

// The day of the month (1..days) a day text names, written as the calendar
// writes it; 0 for any other text.
int DayNamed(const std::string& text, int days)
{
    // At most two digits get through to stoi, so it can neither throw nor overflow. For a month of
    // 28 days "28" gives 28, while "29", "0" and "05" give 0.
    if (text.empty() || text.size() > 2 || text[0] == '0' || !StrAllDigits(text)) return 0;
    const int day = std::stoi(text);
    return day <= days ? day : 0;
}

// The working copy every view draws: no empty durations; an all-day one
// starts at midnight.
std::vector<AppointmentRec> Prepared(const std::vector<AppointmentRec>& stored)
{
    // The changes go into a copy and the stored appointments stay as they are. Links and ids made
    // from this list carry the filled-in duration and the midnight start.
    std::vector<AppointmentRec> list = stored;
    for (AppointmentRec& a : list) {
        if (a.duration.empty()) a.duration = "30 Minutes";
        if (StrEqualNoCase(a.duration, "All Day")) {
            a.startTime = "12:00am";
            a.remainingDuration.clear();
        } else {
            a.remainingDuration = a.duration;
        }
        a.slotTime = a.startTime;
        // AssignDayColumns takes the maximum of this and the slot counts, so it has to start from
        // 0.
        a.overlapCount = 0;
    }
    return list;
}

std::string ImageUrl(const char* name) { return Html::ResourceUrl(name); }

// First and last half hour shown; last < first shows no timed row.
std::pair<int, int> ShownSlots(const Input& input)
{
    const std::vector<std::string>& slots = TimeSlots();
    const auto start = std::find(slots.begin(), slots.end(), input.startTime);
    const auto end = std::find(slots.begin(), slots.end(), input.endTime);
    // An unknown start falls back to the first half hour of the day, an unknown end to -1, which
    // leaves the row loops nothing to do. The match is exact, case included.
    const int first = start == slots.end() ? 0 : static_cast<int>(start - slots.begin());
    const int last = end == slots.end() ? -1 : static_cast<int>(end - slots.begin());
    return {first, last};
}

// Cuts off "am" or "pm", so "8:00am" gives "8:00". The text must have at least two characters, as
// the slot texts do.
std::string ShortLabel(const std::string& slot) { return slot.substr(0, slot.size() - 2); }

// The width of each of n + 1 blocks sharing a cell, in percent.
int BlockWidth(int n)
{
    // Whole-number division throughout: n = 0 gives 96 - 2 = 94, n = 1 gives 50 - 2 - 2 = 46, n =
    // 2 gives 33 - 1 - 2 = 30. The last term stays 0 until 96 blocks share the cell.
    int w = n <= 0 ? 96 : 100 / (n + 1) - 4 / (n + 1);
    return w - 2 + (n + 1) / 96;
}

// One block of the day view: its markup around the width, which the cell
// sets for all its blocks at once.
struct Block {
    // The width is left out because Place may still change it after the block is made;
    // RenderBlocks puts the cell's final number between the two halves.
    std::string before;
    std::string after;
};

struct DayCell {
    std::vector<Block> blocks;  // in the order shown
    int width = 0;
    bool divider = true;        // keeps the class "hourDivide"
    bool placeholder = true;    // still shows "&nbsp;"
};

std::string RenderBlocks(const DayCell& cell)
{
    std::string out;
    for (const Block& block : cell.blocks) out += block.before + N(cell.width) + block.after;
    return out;
}

// ---- the day view ----

struct DayLayout {
    CalendarOps::SlotCounts counts;
    // For each slot text, the columns taken by the appointments that cover it, the last assigned
    // first.
    std::map<std::string, std::vector<int>> columns;
};

// Longest first, each timed appointment of the date takes the column after
// the most already counted in any of its half hours.
DayLayout AssignDayColumns(std::vector<AppointmentRec>& list, const std::string& date)
{
    DayLayout layout;
    for (const std::string& slot : TimeSlots()) layout.counts[slot] = 0;
    // The list comes shortest first from SortDayAppointments, so the walk starts at the back to
    // give the long appointments the low columns.
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        AppointmentRec& a = *it;
        if (a.startDate != date || StrEqualNoCase(a.duration, "All Day")) continue;
        const int j = CalendarOps::SlotIndex(a.startTime);
        const int k = CalendarOps::DurationIndex(a.duration);
        if (j < 0 || k < 0) continue;
        const int last = std::min(j + k, 47);
        // The count is read before it is raised, so an appointment does not count itself. With "2
        // Hours" at 8:00am (slots 16 to 19) done first, "1 Hour" at 9:30am (slots 19 and 20) finds
        // 1 in slot 19 and takes column 1.
        for (int s = j; s <= last; ++s) {
            int& count = layout.counts[TimeSlots()[static_cast<std::size_t>(s)]];
            a.overlapCount = std::max(a.overlapCount, count);
            ++count;
        }
        // A second pass is needed because overlapCount is final only after the first one, and the
        // covered slots must all list the same column.
        for (int s = j; s <= last; ++s) {
            std::vector<int>& columns = layout.columns[TimeSlots()[static_cast<std::size_t>(s)]];
            columns.insert(columns.begin(), a.overlapCount);
        }
    }
    return layout;
}

// Places a block: the cell loses its placeholder and all its blocks take
// the width for n others; the block itself only when shown.
void Place(DayCell& cell, int n, bool resize, bool shown, Block block)
{
    // Cleared even for a block that is not shown, so a cell with nothing but hidden entries has
    // neither placeholder nor block.
    cell.placeholder = false;
    const int width = BlockWidth(n);
    // The width belongs to the cell, so a later, larger n also narrows the blocks already there.
    if (resize) cell.width = width;
    if (!shown) return;
    // Covers a shown block that came without resize: the first one still has to set a width, or
    // the cell would be drawn with 0.
    if (cell.blocks.empty()) cell.width = width;
    // The last block placed comes first in the markup. DayView places the shortest first, so the
    // longest leads the cell.
    cell.blocks.insert(cell.blocks.begin(), std::move(block));
}

Block AppointmentBlock(const AppointmentRec& a, const std::string& colour, const std::string& height,
                       const std::string& position, const std::string& label)
{
    const std::string id = AppointmentElementId(a);
    Block block;
    // position ends in a blank that separates the class names: "Top " with the colour "Red" gives
    // "ApptDayTop Red". The label is typed text and needs HtmlEscape, while the fields in the id
    // and the link were percent-encoded by EncodeField.
    block.before = "<div style=\"width:";
    block.after = "%; height:" + height + "\"  class=\"ApptDay" + position + colour + "\" id=\"" + id +
                  "\"><a class=\"ApptMgrA\" href=\"" + AppointmentLink(a) + "\" id=\"" + id + "\">" +
                  HtmlEscape(label) + "</a></div>";
    return block;
}

}  // namespace

std::string Header()
{
    // The print rules hide main_side and widen print_me, the two blocks Build writes, so the ids
    // have to agree. ForPrinting searches for the print media attribute exactly as it is spelled
    // here.
    return "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN"
           "\" \"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">"
           "<html xmlns=\"http://www.w3.org/1999/xhtml\">"
           "<head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\" />"
           "<title>Preparer's Appointment Manager</title><link rel=\"stylesheet\" href=\"" +
           Html::NumberedResourceUrl(PageIds::kStyleSheet) +
           "\" type=\"text/css\" />\r\n<script type=\"text/javascript\" src=\"" +
           Html::NumberedResourceUrl(Html::SharedPageIds::kDesktopScript) +
           "\"> </script>\r\n"
           "<STYLE type=\"text/css\" media=\"print\">#main_side {width:0%; display:none;} "
           "#print_me {align:left; width:100%; float:left;} "
           "#leftColumn {width:auto; border-right:1px solid #1877C8; border-bottom:1px solid #1877C8; "
           "border-left:1px solid #1877C8; float:left;} "
           "#rightColumn {width:auto; float:right; padding-left:1px;}"
           "</STYLE></head> <body class=\"ApptMgrBody\">";
}

namespace {

// One small month calendar's day-name row and day rows; the shown day marked.
std::string SmallCalendarRows(int month, int year, int markedDay)
{
    std::string out = "<tr><th class=\"dayName\">S</th><th class=\"dayName\">M</th><th class=\"dayName\">T</th>"
                      "<th class=\"dayName\">W</th><th class=\"dayName\">T</th><th class=\"dayName\">F</th>\r\n"
                      "<th class=\"dayName\">S</th>\r\n</tr><tr>";
    // Sunday is 1, so first - 1 empty cells come before the 1st. February 2017 starts on a
    // Wednesday: 3 blanks, 28 days, then 4 blanks to fill the fifth row.
    const int first = CalendarOps::DayOfWeek(1, month, year);
    const int days = GetDaysInMonth(month, year);
    int cells = 0;
    for (; cells < first - 1; ++cells) out += "<td>&nbsp;</td>";
    for (int d = 1; d <= days; ++d, ++cells) {
        // The first row is already open, so a month that starts on a Sunday must not close it
        // before its first day; hence the test for cells above 0.
        if (cells > 0 && cells % 7 == 0) out += "</tr><tr>";
        out += "<td><a class=\"ApptMgrA\" href=\"" + CalendarLinks::ReloadLink(0, 1, d, month, year) +
               "\" style=\"text-decoration: none\">";
        out += d == markedDay ? "<div class=\"today\">" + N(d) + "</div>" : N(d);
        out += "</a></td>";
    }
    for (; cells % 7 != 0; ++cells) out += "<td>&nbsp;</td>";
    return out + "</tr>";
}

}  // namespace

std::string LeftColumn(const Input& input)
{
    const int m = input.month;
    const int y = input.year;
    // The month is wrapped together with its year, so links and titles get a real month. The day
    // goes out unchanged: from 31 January the next arrow carries 31 February, and the leading 1 in
    // its link marks it as a small-calendar date, which SettleDate cuts to the month's length.
    const int pm = m == 1 ? 12 : m - 1;
    const int py = m == 1 ? y - 1 : y;
    const int nm = m == 12 ? 1 : m + 1;
    const int ny = m == 12 ? y + 1 : y;
    const std::string table = "<table align=\"center\" cellpadding=\"0\" cellspacing=\"0\" class=\"smallCalendar\">";
    auto tick = [](bool on) { return on ? std::string("checked") : std::string(); };
    auto check = [](int kind) { return "onApptMgrCheck('" + N(kind) + "');"; };
    std::string out = "<div id=\"leftColumn\"><div class=\"leftHeaders\"><h2 width=\"100%\">Calendar</h2></div>";
    out += table + "<tr class=\"monthName\"><th><div class=\"prevSmMonth\"><a class=\"ApptMgrA\" href=\"" +
           CalendarLinks::ReloadLink(1, 1, input.day, pm, py) + "\"><img src=\"" + ImageUrl("IDG_PREV_SMMONTH") +
           "\" width=\"23\" height=\"14\" border=\"0\" alt=\"Previous\" /></a></div></th><th colspan=\"5\" "
           "class=\"monthName\">" +
           GetMonthName(m) + " " + N(y) + "</th><th class=\"monthName\">&nbsp;</th></tr>" +
           SmallCalendarRows(m, y, input.day) + "</table>";
    // The next month is passed 0 as its marked day, which no day equals, so the shown day is
    // marked in the first calendar alone.
    out += table + "<tr><th class=\"monthName\">&nbsp;</th><th colspan=\"5\" class=\"monthName\">" + GetMonthName(nm) +
           " " + N(ny) + "</th><th class=\"monthName\"><div class=\"nextSmMonth\"><a class=\"ApptMgrA\" href=\"" +
           CalendarLinks::ReloadLink(1, 1, input.day, nm, ny) + "\"><img src=\"" + ImageUrl("IDG_NEXT_SMMONTH") +
           "\" width=\"23\" height=\"14\" border=\"0\" alt=\"Next\" /></a></div></th></tr>" +
           SmallCalendarRows(nm, ny, 0) + "</table>";
    out += "<div class=\"leftHeaders\"><h2>My Calendars</h2></div><form id=\"myCalendars\" name=\"myCalendars\" "
           "method=\"post\" action=\"\"><table align=\"center\" cellpadding=\"0\" cellspacing=\"0\" "
           "id=\"myCalendarsTable\">";
    out += "<tr><td><input name=\"clientApts\" type=\"checkbox\" value=\"Client Appointments\" onclick=\"" + check(1) +
           "\" " + tick(input.showAppts) + " /></td><td>Show Client Appointments</td></tr>";
    out += "<tr><td><input name=\"clientBdays\" type=\"checkbox\" value=\"\" onclick=\"" + check(2) + "\" " +
           tick(input.showBirthdays) + " /></td><td>Show Client Birthdays</td></tr>";
    out += "<tr><td><input name=\"clientEvents\" type=\"checkbox\" value=\"\" id=\"Events:\" onclick=\"" + check(3) +
           "\" " + tick(input.showGeneral) + " /></td><td>Show General Events</td></tr>";
    return out + "</table></form></div>";
}

std::string DayView(const Input& input)
{
    const int d = input.day, m = input.month, y = input.year;
    const std::string date = N(m) + "/" + N(d) + "/" + N(y);
    const std::string shortTitle =
        CalendarOps::GetDayName(CalendarOps::DayOfWeek(d, m, y)) + ", " + GetMonthName(m) + " " + N(d);
    const auto [first, last] = ShownSlots(input);

    DayCell allDay;
    std::map<int, DayCell> cells;
    // Indexing creates an empty cell for each shown slot, so a row without appointments still has
    // its placeholder.
    for (int s = first; s <= last; ++s) cells[s];
    // Turned off by a birthday or all-day appointment of a shown kind, even one the preparer
    // filter hides. The half-hour rows then lose the class "hourDivide".
    bool dividers = true;

    // Birthdays in the all-day row, in client order.
    int birthdaysPlaced = 0;
    for (const Birthday& birthday : input.birthdays) {
        if (!IsBirthdayOn(birthday, d, m)) continue;
        if (input.showBirthdays) dividers = false;
        const bool shown = input.showBirthdays &&
                           (input.selectedPreparer == -1 || input.selectedPreparer == birthday.preparerId);
        Block block{"<div style=\"width:", "%\"  class=\"ApptDayTop " + ColourClass(input.birthdayColor) + "\">" +
                                               HtmlEscape(birthday.name) + " - Birthday</div>"};
        allDay.placeholder = true;  // the all-day cell keeps its placeholder
        // n is the number of birthdays placed so far: the first gets 94 percent, and the second
        // narrows both to 46.
        Place(allDay, birthdaysPlaced, true, shown, std::move(block));
        allDay.placeholder = true;
        if (shown) ++birthdaysPlaced;
    }

    std::vector<AppointmentRec> day;
    // Leaves day shortest first with the all-day entries last, the order AssignDayColumns counts
    // on.
    CalendarOps::SortDayAppointments(Prepared(input.appointments), day, date);
    // Only dates written as the day view writes them ("1/5/2017") are shown.
    day.erase(std::remove_if(day.begin(), day.end(), [&date](const AppointmentRec& a) { return a.startDate != date; }),
              day.end());
    // Has to run before the drawing loop: it fills in overlapCount, and the counts must cover the
    // whole day before a width is worked out from them.
    const DayLayout layout = AssignDayColumns(day, date);
    int allDayCount = 0;
    for (const AppointmentRec& a : day) allDayCount += StrEqualNoCase(a.duration, "All Day") ? 1 : 0;

    Colours colours(input);
    for (const AppointmentRec& a : day) {
        const bool kindShown = KindShown(input, a.type);
        // The conditional yields a copy, which the reference keeps alive for this pass. A hidden
        // kind does not reach Of, so it leaves the remembered colour alone.
        const std::string& colour = kindShown ? colours.Of(a.type) : std::string();
        // This compares the stored prepKey, while PreparerPasses looks the name up, so a block can
        // be shown without resizing its cell. Place has a rule for that case.
        const bool resize = input.selectedPreparer == -1 || input.selectedPreparer == a.prepKey;
        const bool shown = kindShown && Filtered(input, a);
        if (StrEqualNoCase(a.duration, "All Day")) {
            if (kindShown) dividers = false;
            // The number of others in the cell: two all-day appointments and one placed birthday
            // give 1 + 1 = 2, a width of 30 percent. Appointments that end up hidden are counted
            // too.
            const int n = allDayCount - 1 + birthdaysPlaced;
            Place(allDay, n, resize, shown, AppointmentBlock(a, colour, "auto", "Top ", a.subject));
            allDay.placeholder = true;
            continue;
        }
        // A start that is no slot text gives -1, which lies below first, so the next test drops it
        // as well. halves is at least 0 here, since SortDayAppointments has dropped unknown
        // durations.
        const int start = CalendarOps::SlotIndex(a.startTime);
        const int halves = CalendarOps::DurationIndex(a.duration);
        // Not drawn at all when its first half hour is not shown.
        if (start < first || start > last) continue;
        // The counts include the appointment itself, so one is taken off to leave the number of
        // others in its fullest half hour.
        const int n = CalendarOps::GetSlotOverlap(a, layout.counts) - 1;
        for (int s = start; s <= std::min(start + halves, last); ++s) {
            DayCell& cell = cells[s];
            if (kindShown) cell.divider = false;
            // Stays false when the appointment runs past the last shown row; then none of its rows
            // gets the "Bottom " class or the height of 70%.
            const bool lastRow = s == start + halves;
            const std::string height = lastRow ? "70%" : "100%";
            const std::string position = lastRow ? "Bottom " : " ";
            // Blank blocks move the appointment to its column.
            std::vector<Block> blanks;
            const std::string& slot = TimeSlots()[static_cast<std::size_t>(s)];
            const auto found = layout.columns.find(slot);
            // Take "2 Hours" at 8:00am and "1 Hour" at 9:30am, the latter with overlapCount 1. In
            // its 9:30 row column 0 is taken and no blank is made; in its 10:00 row column 0 is
            // free and one blank is made.
            for (int c = a.overlapCount; c > 0; --c) {
                const bool taken = found != layout.columns.end() &&
                                   std::find(found->second.begin(), found->second.end(), c - 1) != found->second.end();
                if (taken) break;
                blanks.push_back({"<div style=\"width:", "%\"  class=\"ApptDayBlank " + colour + "\"></div>"});
            }
            for (Block& blank : blanks) Place(cell, n, resize, shown, std::move(blank));
            // The subject appears in the first row; the rows below it carry the same link around
            // an empty label.
            Place(cell, n, resize, shown,
                  AppointmentBlock(a, colour, height, position, s == start ? a.subject : std::string()));
        }
    }

    // d - 1 may be 0 and d + 1 may be one past the month's end; SettleDate turns both into real
    // dates.
    std::string out = "<div id=\"rightColumn\"><!-- Displays back and forward buttons along with month name -->"
                      "<div id=\"navigation\"><a class=\"ApptMgrA\" href=\"" +
                      CalendarLinks::ReloadLink(0, 1, d - 1, m, y) + "\"><img src=\"" + ImageUrl("IDG_PREV_ARROW") +
                      "\"  border=\"0\" alt=\"Previous\" class=\"prevButton\" /></a><a class=\"ApptMgrA\" href=\"" +
                      CalendarLinks::ReloadLink(0, 1, d + 1, m, y) + "\"><img src=\"" + ImageUrl("IDG_NEXT_ARROW") +
                      "\"  border=\"0\" alt=\"Next\" class=\"nextButton\" /></a><h1>" + shortTitle + ", " + N(y) +
                      "</h1></div><table id=\"weekCal\" cellpadding=\"0\" cellspacing=\"0\"><colgroup span=\"2\">"
                      "<col title=\"Time\" width=\"*\" class=\"time\" /> <col title=\"Day\" width=\"90%\" "
                      "class=\"today\"  /></colgroup><thead><tr><td>&nbsp;</td><th scope=\"col\" abbr=\"Mon\">" +
                      shortTitle + "</th></tr></thead><tbody>";
    out += "<tr><td class=\"allDay hourDivide\" id=\"hourCol\" scope=\"row\">&nbsp;</td> <td class=\"allDay "
           "hourDivide\" id=\"" +
           CellId(d, m, y, "") + "\">&nbsp;" + RenderBlocks(allDay) + "</td></tr>";
    for (int s = first; s <= last; ++s) {
        const std::string& slot = TimeSlots()[static_cast<std::size_t>(s)];
        const DayCell& cell = cells[s];
        const std::string content = (cell.placeholder ? "&nbsp;" : "") + RenderBlocks(cell);
        // Even slots are the full hours and carry the label; odd ones are the half hours, which
        // have the divider.
        if (s % 2 == 0) {
            out += "<tr><th scope=\"row\" abbr=\"" + ShortLabel(slot) + "\" >" + ShortLabel(slot) + "</th><td id=\"" +
                   CellId(d, m, y, slot) + "\">" + content + "</td></tr>";
        } else {
            // An all-day entry removes the divider from the whole column of half hours, a timed
            // one from the rows it covers.
            const bool divider = dividers && cell.divider;
            out += "<tr><th scope=\"row\"  class=\"hourDivide\"></th><td " +
                   std::string(divider ? "class=\"hourDivide\" " : "") + "id=\"" + CellId(d, m, y, slot) + "\">" +
                   content + "</td></tr>";
        }
    }
    return out + "</tbody></table></div>";
}

std::string WeekView(const Input& input)
{
    const int d = input.day, m = input.month, y = input.year;
    const CalendarOps::WeekTitle week = CalendarOps::GetWeekTitle(d, m, y);

    // The seven days from the Monday, Monday first.
    struct Day {
        int day, month, year;
    };
    std::vector<Day> days;
    // Starting from startYear matters at the turn of the year: for Sunday 1 January 2017 the walk
    // begins on 26 December 2016 and changes month and year before its seventh day.
    Day walk{week.startDay, week.startMonth, week.startYear};
    for (int i = 0; i < 7; ++i) {
        days.push_back(walk);
        if (++walk.day > GetDaysInMonth(walk.month, walk.year)) {
            walk.day = 1;
            if (++walk.month > 12) {
                walk.month = 1;
                ++walk.year;
            }
        }
    }
    // Moves a date by days across month ends: 3 January 2017 less 7 is day -4, and December's 31
    // days make it 27 December 2016. The week links thus carry real dates and leave SettleDate
    // nothing to change.
    auto step = [](int day, int month, int year, int by) {
        day += by;
        while (day < 1) {
            if (--month < 1) {
                month = 12;
                --year;
            }
            day += GetDaysInMonth(month, year);
        }
        while (day > GetDaysInMonth(month, year)) {
            day -= GetDaysInMonth(month, year);
            if (++month > 12) {
                month = 1;
                ++year;
            }
        }
        return Day{day, month, year};
    };
    const Day previous = step(d, m, y, -7);
    const Day next = step(d, m, y, 7);
    const auto [first, last] = ShownSlots(input);

    // Entries per cell: [day][slot + 1], index 0 the all-day cell; placed
    // at the start of the cell, so the last placed is on top.
    std::vector<std::vector<std::vector<std::string>>> entries(7, std::vector<std::vector<std::string>>(49));
    // Set as soon as an entry falls in the cell, even if a filter then hides it; such a cell loses
    // its placeholder.
    std::vector<std::vector<bool>> touched(7, std::vector<bool>(49, false));
    // Compares texts, so a stored day of "05" matches no column. An empty year would match any
    // year, which is why the appointment loop turns such dates away itself.
    auto dayIndex = [&days](const std::string& day, const std::string& month, const std::string& year) {
        for (std::size_t i = 0; i < days.size(); ++i)
            if (N(days[i].day) == day && N(days[i].month) == month && (year.empty() || N(days[i].year) == year))
                return static_cast<int>(i);
        return -1;
    };

    for (const Birthday& birthday : input.birthdays) {
        int at = -1;
        for (int i = 0; i < 7 && at < 0; ++i)
            if (IsBirthdayOn(birthday, days[static_cast<std::size_t>(i)].day, days[static_cast<std::size_t>(i)].month))
                at = i;
        if (at < 0) continue;
        touched[static_cast<std::size_t>(at)][0] = true;
        if (!input.showBirthdays || (input.selectedPreparer != -1 && input.selectedPreparer != birthday.preparerId))
            continue;
        auto& cell = entries[static_cast<std::size_t>(at)][0];
        // Birthdays go in before the appointments, so they end up below them in the all-day cell.
        cell.insert(cell.begin(), "<p id=\"\"><a class=\"ApptMgrA ApptWeek " + ColourClass(input.birthdayColor) +
                                      "\">" + HtmlEscape(birthday.name) + " - Birthday</a></p>");
    }

    Colours colours(input);
    for (const AppointmentRec& a : Prepared(input.appointments)) {
        const DateParts parts = PartsOf(a.startDate);
        const int at = dayIndex(parts.day, parts.month, parts.year);
        if (at < 0 || parts.year.empty()) continue;
        int row = 0;
        if (!StrEqualNoCase(a.duration, "All Day")) {
            // Only the exact half-hour texts have a cell.
            const auto& slots = TimeSlots();
            // An exact search, case included, whereas the day view finds its slot through
            // SlotIndex and ignores case.
            const auto found = std::find(slots.begin(), slots.end(), a.startTime);
            if (found == slots.end()) continue;
            const int s = static_cast<int>(found - slots.begin());
            if (s < first || s > last) continue;
            // Row 0 is the all-day cell, so 8:00am, slot 16, sits in row 17. The entry is drawn at
            // its start alone; its duration is not followed down the column.
            row = s + 1;
        }
        // Asked before KindShown, so a hidden entry also sets the colour that a later type naming
        // no kind takes over.
        const std::string& colour = colours.Of(a.type);
        touched[static_cast<std::size_t>(at)][static_cast<std::size_t>(row)] = true;
        // An empty subject keeps an appointment out of the week and month views, while the day
        // view still draws its block.
        if (!KindShown(input, a.type) || a.subject.empty() || !Filtered(input, a)) continue;
        const std::string id = AppointmentElementId(a);
        auto& cell = entries[static_cast<std::size_t>(at)][static_cast<std::size_t>(row)];
        cell.insert(cell.begin(), "<p id=\"" + id + "\"><a class=\"ApptMgrA ApptWeek " + colour + "\" href=\"" +
                                      AppointmentLink(a) + "\" id=\"" + id + "\">" + HtmlEscape(a.subject) +
                                      "</a></p>");
    }
    auto content = [&](std::size_t day, std::size_t row) {
        std::string out = touched[day][row] ? "" : "&nbsp;";
        for (const std::string& entry : entries[day][row]) out += entry;
        return out;
    };

    // Compared with the column names below to give the shown date's weekday the class "today".
    const std::string dayName = CalendarOps::GetDayName(CalendarOps::DayOfWeek(d, m, y));
    static const char* const kDays[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
    static const char* const kAbbr[] = {"Mon", "Tue", "Wed", "Thur", "Fri", "Sat", "Sun"};
    // The year in the title is that of the Sunday: the week from 26 December 2016 reads "December
    // 26-January 1, 2017".
    std::string out = "<div id=\"rightColumn\"><div id=\"navigation\"><a class=\"ApptMgrA\" href=\"" +
                      CalendarLinks::ReloadLink(0, 2, previous.day, previous.month, previous.year) + "\"><img src=\"" +
                      ImageUrl("IDG_PREV_ARROW") +
                      "\" border=\"0\" alt=\"Previous\" class=\"prevButton\" /></a><a class=\"ApptMgrA\" href=\"" +
                      CalendarLinks::ReloadLink(0, 2, next.day, next.month, next.year) + "\"><img src=\"" +
                      ImageUrl("IDG_NEXT_ARROW") + "\" border=\"0\" alt=\"Next\" class=\"nextButton\" /></a><h1>" +
                      week.title + ", " + N(days[6].year) +
                      "</h1></div><table id=\"weekCal\" cellpadding=\"0\" cellspacing=\"0\" width=\"94%\">"
                      "<colgroup span=\"7\"><col title=\"Time\" width=\"*\" class=\"time\" />";
    for (const char* name : kDays)
        out += std::string("<col title=\"") + name + "\" width=\"13%\"" + (dayName == name ? " class=\"today\"" : "") +
               " />";
    out += "</colgroup><thead><tr><td height=\"30\">&nbsp;</td>";
    for (std::size_t i = 0; i < 7; ++i)
        out += std::string("<th scope=\"col\" abbr=\"") + kAbbr[i] + "\">" + kDays[i] + "</th>";
    out += "</tr></thead><tbody><tr><td class=\"allDay hourDivide\" scope=\"row\">&nbsp;</td>";
    for (std::size_t i = 0; i < 7; ++i)
        out += "<td class=\"allDay hourDivide\" id=\"" + CellId(days[i].day, days[i].month, days[i].year, "") + "\">" +
               content(i, 0) + "</td>";
    out += "</tr>";
    for (int s = first; s <= last; ++s) {
        const std::string& slot = TimeSlots()[static_cast<std::size_t>(s)];
        out += s % 2 == 0 ? "<tr><th scope=\"row\" >" + ShortLabel(slot) + "</th>"
                          : std::string("<tr><th scope=\"row\"  class=\"hourDivide\">&nbsp;</th>");
        for (std::size_t i = 0; i < 7; ++i)
            out += std::string(s % 2 == 0 ? "<td id=\"" : "<td class=\"hourDivide\" id=\"") +
                   CellId(days[i].day, days[i].month, days[i].year, slot) + "\">" +
                   content(i, static_cast<std::size_t>(s + 1)) + "</td>";
        out += "</tr>";
    }
    return out + "</tbody></table></div>";
}

std::string MonthView(const Input& input)
{
    const int d = input.day, m = input.month, y = input.year;
    const int days = GetDaysInMonth(m, y);

    struct MonthCell {
        std::vector<std::string> appointments;  // in the order shown
        std::vector<std::string> birthdays;
        bool more = false;
        // The limit of four per cell counts both lists together. Birthdays are placed first, so
        // they take room from the appointments.
        std::size_t Count() const { return appointments.size() + birthdays.size(); }
    };
    // Indexed by the day number itself, so there is one cell more than days and cell 0 stays
    // empty.
    std::vector<MonthCell> cells(static_cast<std::size_t>(days) + 1);
    auto moreLink = [](int day, int month, const std::string& year) {
        return "<br><a href=\"GOTODAYVIEW:" + N(day) + "|" + N(month) + "|" + CalendarLinks::EncodeField(year) +
               "|\" style=\"z-index:30; float:right;\"><img src=\"" + ImageUrl("IDG_MORE_ARROW") + "\"></a>\r\n";
    };

    const std::string monthText = N(m);
    for (const Birthday& birthday : input.birthdays) {
        if (!input.showBirthdays) break;
        const DayMonth on = BirthdayOf(birthday);
        // BirthdayOf has taken off a leading zero, so a birthday on "05" is placed, while an
        // appointment's "05" gives 0 in DayNamed.
        const int day = on.month == monthText ? DayNamed(on.day, days) : 0;
        if (day == 0) continue;
        MonthCell& cell = cells[static_cast<std::size_t>(day)];
        if (cell.Count() < 4) {
            // A birthday of another preparer is not added and so takes no room in the cell.
            if (input.selectedPreparer == -1 || input.selectedPreparer == birthday.preparerId)
                cell.birthdays.push_back("<p id=\"\"><a class=\"Appt " + ColourClass(input.birthdayColor) + "\">" +
                                         HtmlEscape(birthday.name) + " - Birthday</a></p><br>");
        } else {
            cell.more = true;
        }
    }

    // Latest first; equal moments keep their stored order. A time that does
    // not read counts as the start of its day.
    using Moment = std::tuple<int, int, int, int, int>;
    // The moment is kept beside its record, so the texts are read once and not at each comparison
    // of the sort.
    std::vector<std::pair<Moment, AppointmentRec>> timed;
    for (AppointmentRec& a : Prepared(input.appointments)) {
        const DateParts parts = PartsOf(a.startDate);
        const Moment moment{CalendarLinks::ReadNumber(parts.year), CalendarLinks::ReadNumber(parts.month),
                            CalendarLinks::ReadNumber(parts.day), CalendarOps::ParseHour(a.startTime),
                            CalendarOps::ParseMinute(a.startTime)};
        // The moment holds numbers read before the move. The temporary list from Prepared lives
        // until the loop ends, so its records can be moved out.
        timed.emplace_back(moment, std::move(a));
    }
    std::stable_sort(timed.begin(), timed.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<AppointmentRec> ordered;
    ordered.reserve(timed.size());
    for (auto& entry : timed) ordered.push_back(std::move(entry.second));

    Colours colours(input);
    for (const AppointmentRec& a : ordered) {
        const DateParts parts = PartsOf(a.startDate);
        // Runs for appointments of other months too, so the colour a type naming no kind takes
        // over comes from the next later entry of the whole list.
        const std::string& colour = colours.Of(a.type);
        // The month and year must match as written, without leading zeros; "01/5/2017" is not
        // placed in January.
        const int day = parts.month == monthText && parts.year == N(y) ? DayNamed(parts.day, days) : 0;
        if (day == 0 || !KindShown(input, a.type)) continue;
        MonthCell& cell = cells[static_cast<std::size_t>(day)];
        // The latest come first, so they get the four places: of entries at 8, 9, 10, 11 and 12 in
        // the morning order, the one at 8 is left to the day view's link. An entry that finds the
        // cell full sets more before the preparer and return type are asked.
        if (cell.Count() < 4) {
            if (!a.subject.empty() && Filtered(input, a)) {
                const std::string id = AppointmentElementId(a);
                // Inserting at the front turns the latest-first order round, so the cell reads
                // from early to late.
                cell.appointments.insert(cell.appointments.begin(),
                                         "<p id=\"" + id + "\"><a class=\"ApptMgrA ApptMonth " + colour +
                                             "\" href=\"" + AppointmentLink(a) + "\" id=\"" + id + "\">" +
                                             HtmlEscape(a.subject) + "</a></p><br>");
            }
        } else {
            cell.more = true;
        }
    }

    // m - 1 may be 0 and m + 1 may be 13; SettleDate makes them December of the year before and
    // January of the year after.
    std::string out = "<div id=\"rightColumn\"><div id=\"navigation\"><a class=\"ApptMgrA\" href=\"" +
                      CalendarLinks::ReloadLink(0, 3, d, m - 1, y) + "\"><img src=\"" + ImageUrl("IDG_PREV_ARROW") +
                      "\" border=\"0\" alt=\"Previous\" class=\"prevButton\" /></a><a class=\"ApptMgrA\" href=\"" +
                      CalendarLinks::ReloadLink(0, 3, d, m + 1, y) + "\"><img src=\"" + ImageUrl("IDG_NEXT_ARROW") +
                      "\" border=\"0\" alt=\"Next\" class=\"nextButton\" /></a><h1>" + GetMonthName(m) + ", " + N(y) +
                      "</h1></div><!-- Large Monthly Calendar --><table id=\"monthCal\" cellpadding=\"0\" "
                      "cellspacing=\"0\"><!-- Day of the Week --><thead><tr>"
                      "<th scope=\"col\" abbr=\"Sun\">Sunday</th><th scope=\"col\" abbr=\"Mon\">Monday</th>"
                      "<th scope=\"col\" abbr=\"Tue\">Tuesday</th><th scope=\"col\" abbr=\"Wed\">Wednesday</th>"
                      "<th scope=\"col\" abbr=\"Thur\">Thursday</th><th scope=\"col\" abbr=\"Fri\">Friday</th>"
                      "<th scope=\"col\" abbr=\"Sat\">Saturday</th></tr></thead><tbody><tr>";
    const int w = CalendarOps::DayOfWeek(1, m, y);
    // Leading blanks plus days: February 2017 has w = 4, so there are 3 + 28 = 31 cells with the
    // 1st in cell 4, and 31 % 7 = 3 leaves 4 blanks for the end.
    const int lastCell = days + w - 1;
    for (int i = 1; i <= lastCell; ++i) {
        if (i < w) {
            out += "<td><div>&nbsp;</div></td>";
        } else {
            const int day = i - w + 1;
            const MonthCell& cell = cells[static_cast<std::size_t>(day)];
            // A month cell has no hour of its own, so its id carries the first half hour of the
            // day grid as the time ReadAddLocation will find.
            out += "<td id=\"" + CellId(day, m, y, input.startTime) + "\"><div><a href=\"" +
                   CalendarLinks::DayViewLink(day, m, y) + "\">" + N(day) + "</a></div>";
            for (const std::string& entry : cell.appointments) out += entry;
            for (const std::string& entry : cell.birthdays) out += entry;
            if (cell.more) out += moreLink(day, m, N(y));
            out += "</td>";
        }
        if (i % 7 == 0) out += "</tr>\r\n<tr>\r\n";
    }
    // Without this test a month ending on a Saturday would get seven more blank cells.
    if (lastCell % 7 != 0)
        for (int i = 0; i < 7 - lastCell % 7; ++i) out += "<td><div>&nbsp;</div></td>";
    return out + "</tbody></table></div>";
}

std::string Build(const Input& input)
{
    std::string page = Header() + "<div id=\"main_side\">" + LeftColumn(input) + "</div><div id=\"print_me\">";
    // The numbers are those the reload links carry. Any other value leaves print_me empty, and the
    // page still has its head and left column.
    switch (input.view) {
    case 1: page += DayView(input); break;
    case 2: page += WeekView(input); break;
    case 3: page += MonthView(input); break;
    default: break;
    }
    return page + "</div></body></html>";
}

std::string ForPrinting(std::string page)
{
    // With the attribute gone the print rules hold on every medium, so the left column is hidden
    // and the view takes the full width. page is the function's own copy, so the caller's text
    // stays as it was.
    StrReplaceAll(page, " media=\"print\"", "");
    return page;
}

}  // namespace Tax::CalendarPage
