/*
 * Turns appointments and dates into the bar-separated texts of the calendar page's links and
 * element ids, and reads such texts back. Writing goes through EncodeField, which encodes twice;
 * reading undoes this in two steps with Split between them, so a bar typed inside a field is still
 * encoded when the text is cut. The readers count on fixed field positions, so a change to the
 * order in AppointmentFields has to be followed in ReadAddLocation and in the skip count of
 * ReadNavigation. Nothing here keeps state between calls.
 */
#include "appointments/calendar/CalendarLinks.h"

#include <climits>

#include "foundation/strings/PercentCoding.h"
#include "foundation/strings/StrHelpers.h"

namespace Tax::CalendarLinks {

namespace {

// Marks that mean nothing in an attribute, a link or a field list.
constexpr std::string_view kKeptMarks = "-._~:/,@()*";

// The text cut at "|": field n (from 0) of every field followed by "|".
std::vector<std::string> Split(const std::string& text)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t bar = text.find('|'); bar != std::string::npos; bar = text.find('|', start)) {
        parts.push_back(text.substr(start, bar - start));
        start = bar + 1;
    }
    // The rest after the last bar is added too: "a|b|" gives "a", "b" and an empty part, and an
    // empty text gives one empty part.
    parts.push_back(text.substr(start));
    return parts;
}

// One decoding of a whole page text: the separators the browser encoded
// come back, each field keeps one level of encoding.
std::string Unwrap(const std::string& text)
{
    return DecodeField(text);
}

// A text of the single level written back as the page writes it.
std::string Rewrap(const std::string& text)
{
    // Puts back the outer level: "%20" becomes "%2520", which the next Unwrap takes back to "%20".
    return StrReplacedAll(text, "%", "%25");
}

std::string Field(const std::vector<std::string>& parts, std::size_t index)
{
    return index < parts.size() ? DecodeField(parts[index]) : std::string();
}

}  // namespace

std::string EncodeField(const std::string& text)
{
    PercentEncodeOptions options;
    options.keep = kKeptMarks;
    return Rewrap(PercentEncode(text, options));
}

std::string DecodeField(const std::string& text)
{
    std::string out;
    PercentDecodeOptions options;
    options.badEscape = BadPercentEscape::Keep;
    PercentDecode(text, out, options);
    return out;
}

std::string AppointmentFields(const AppointmentRec& a)
{
    // startDate is stored month first, so "1/05/2017" goes out as "05", "1", "2017". A date with
    // fewer parts gives empty fields, which keeps the later ones in their places.
    const std::vector<std::string> date = StrSplit(a.startDate, '/');
    auto part = [&date](std::size_t i) { return i < date.size() ? date[i] : std::string(); };
    std::string out;
    for (const std::string& field :
         {a.fileName, a.type, a.notes, a.subject, a.email, a.phoneNum, a.phoneNum2, part(1), part(0), part(2),
          a.startTime, a.duration, a.reminder, a.preparerName, std::to_string(a.id)}) {
        out += EncodeField(field);
        out += '|';
    }
    return out;
}

Fields ReadFields(const std::string& text)
{
    const std::vector<std::string> parts = Split(Unwrap(text));
    Fields fields;
    for (std::size_t i = 0; i < fields.size(); ++i) fields[i] = Field(parts, i);
    return fields;
}

std::string ReloadLink(int fromSmallCalendar, int view, int day, int month, int year)
{
    return "reload:" + std::to_string(fromSmallCalendar) + "|" + std::to_string(view) + "|" + std::to_string(day) +
           "|" + std::to_string(month) + "|" + std::to_string(year) + "|";
}

std::string DayViewLink(int day, int month, int year)
{
    return "GOTODAYVIEW:" + std::to_string(day) + "|" + std::to_string(month) + "|" + std::to_string(year) + "|";
}

std::string AppointmentLink(const AppointmentRec& appointment)
{
    return "APPT:" + AppointmentFields(appointment);
}

std::string AppointmentElementId(const AppointmentRec& appointment)
{
    return "HREFEDIT:" + AppointmentFields(appointment);
}

std::string CellId(int day, int month, int year, const std::string& time)
{
    return "EDIT:|" + std::to_string(day) + "|" + std::to_string(month) + "|" + std::to_string(year) + "|" +
           EncodeField(time) + "|";
}

int ReadNumber(const std::string& text)
{
    std::size_t i = 0;
    while (i < text.size() && AsciiIsBlank(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && AsciiIsDigit(text[i]); ++i) {
        // value is at most INT_MAX before this step, so the product fits a long long, and the
        // check after each digit ends a long run before it can overflow.
        value = value * 10 + (text[i] - '0');
        if (value > INT_MAX) return negative ? INT_MIN : INT_MAX;
    }
    return static_cast<int>(negative ? -value : value);
}

Navigation ReadNavigation(const std::string& reported, const std::string& pageAddress, const std::string& startTime)
{
    Navigation nav;
    // Compared as reported, before Unwrap, so a percent sign in the page's own path is taken as it
    // stands.
    if (reported == "about:blank" || (!pageAddress.empty() && StrEqualNoCase(reported, pageAddress))) {
        nav.kind = Navigation::Kind::LetThrough;
        return nav;
    }
    const std::string address = Unwrap(reported);
    if (StrStartsWithNoCase(address, "reload:")) {
        // 7 is the length of "reload:". "reload:0|2|5|3|2017|" gives view 2 and 5 March 2017;
        // missing fields read as 0.
        const std::vector<std::string> parts = Split(address.substr(7));
        nav.kind = Navigation::Kind::Reload;
        nav.fromSmallCalendar = ReadNumber(Field(parts, 0));
        nav.view = ReadNumber(Field(parts, 1));
        nav.day = ReadNumber(Field(parts, 2));
        nav.month = ReadNumber(Field(parts, 3));
        nav.year = ReadNumber(Field(parts, 4));
        // The date as written, before the page settles it.
        nav.addLocation = "EDIT:|" + std::to_string(nav.day) + "|" + std::to_string(nav.month) + "|" +
                          std::to_string(nav.year) + "|" + EncodeField(startTime.empty() ? "8:00am" : startTime) + "|";
        return nav;
    }
    if (StrStartsWithNoCase(address, "APPT:")) {
        const std::string text = address.substr(5);
        nav.kind = Navigation::Kind::Appointment;
        const std::vector<std::string> parts = Split(text);
        for (std::size_t i = 0; i < nav.fields.size(); ++i) nav.fields[i] = Field(parts, i);
        // Fields 8 to 15: the date, time and duration the dialog starts from.
        std::size_t at = 0;
        // Skips the seven fields before the day and leaves at on the day's first character. With
        // fewer than seven bars it ends as npos and the add location is a bare "EDIT:".
        for (int n = 0; n < 7 && at != std::string::npos; ++n) {
            at = text.find('|', at);
            if (at != std::string::npos) ++at;
        }
        // text has lost one level of encoding and ReadAddLocation takes off another before it
        // splits, so the level has to be put back. Without it a bar typed in a field would
        // reappear too early and shift the fields after it.
        nav.addLocation = "EDIT:" + (at == std::string::npos ? std::string() : Rewrap(text.substr(at)));
        return nav;
    }
    if (StrStartsWithNoCase(address, "GOTODAYVIEW:")) {
        const std::vector<std::string> parts = Split(address.substr(12));
        nav.kind = Navigation::Kind::DayView;
        nav.view = 1;
        nav.day = ReadNumber(Field(parts, 0));
        nav.month = ReadNumber(Field(parts, 1));
        nav.year = ReadNumber(Field(parts, 2));
        return nav;
    }
    return nav;
}

AddLocation ReadAddLocation(const std::string& text)
{
    AddLocation location;
    std::vector<std::string> parts;
    std::size_t first = 0;
    if (StrStartsWith(text, 0, "HREFEDIT:")) {
        location.appointment = true;
        // ReadFields does its own Unwrap, so it gets the text as written. Indexes 7 to 11 follow
        // the order of AppointmentFields.
        location.fields = ReadFields(text.substr(9));
        location.day = location.fields[7];
        location.month = location.fields[8];
        location.year = location.fields[9];
        location.time = location.fields[10];
        location.duration = location.fields[11];
        return location;
    }
    if (!StrStartsWithNoCase(text, "EDIT:")) return location;
    parts = Split(Unwrap(text.substr(5)));
    // "EDIT:|d|..." and "EDIT:d|...": with or without the bar after the colon.
    if (!parts.empty() && parts[0].empty()) first = 1;
    // For the cell id "EDIT:|5|3|2017|8:00am|" first is 1 and the duration finds an empty part.
    // The text made from a followed appointment has no leading bar, so first is 0 and the duration
    // is filled.
    location.day = Field(parts, first);
    location.month = Field(parts, first + 1);
    location.year = Field(parts, first + 2);
    location.time = Field(parts, first + 3);
    location.duration = Field(parts, first + 4);
    return location;
}

}  // namespace Tax::CalendarLinks
