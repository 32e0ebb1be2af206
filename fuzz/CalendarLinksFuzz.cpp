// The calendar page's links and element ids as the appointment manager
// reads them back: the navigation the browser reports and the add location
// kept in the settings. Any text reads without a fault, and an appointment's
// fields written into a link read back as they were.
#include <cstddef>
#include <cstdint>
#include <string>

#include "appointments/calendar/CalendarLinks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    namespace Links = Tax::CalendarLinks;
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (const char* prefix : {"", "reload:", "APPT:", "GOTODAYVIEW:"})
        Links::ReadNavigation(prefix + text, "file:///tmp/page.htm", "8:00am");
    for (const char* prefix : {"EDIT:", "EDIT:|", "HREFEDIT:"}) Links::ReadAddLocation(prefix + text);

    // The text as a subject and a note: the fields around it stay in place.
    Tax::AppointmentRec rec;
    rec.fileName = "CLIENT01";
    rec.subject = text;
    rec.notes = text;
    rec.startDate = "1/5/2017";
    rec.startTime = "9:00am";
    rec.id = 42;
    const Links::Navigation nav = Links::ReadNavigation(Links::AppointmentLink(rec), "", "8:00am");
    if (nav.fields[0] != "CLIENT01" || nav.fields[2] != text || nav.fields[3] != text || nav.fields[7] != "5" ||
        nav.fields[10] != "9:00am" || nav.fields[14] != "42")
        __builtin_trap();
    const Links::AddLocation location = Links::ReadAddLocation(Links::AppointmentElementId(rec));
    if (!location.appointment || location.fields[3] != text || location.time != "9:00am") __builtin_trap();
    return 0;
}
