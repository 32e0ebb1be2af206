// The calendar page of the appointment manager: one XHTML text with the
// left column (two small month calendars, the display check boxes) and the
// day, week or month view of a settled date, built from what the window has
// read (preferences, clients' birthdays, appointments). Text only: no
// store, clock or window is touched here.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "appointments/store/AppointmentRec.h"

namespace Tax::CalendarPage {

// A client's or spouse's birthday: its name, the date of birth as the
// client record keeps it (month/day/year, leading zeros allowed) and the
// client's preparer.
struct Birthday {
    std::string name;
    std::string dateOfBirth;
    int preparerId = -1;
};

struct Input {
    int view = 3;  // 1 day, 2 week, 3 month; any other value: empty column
    int day = 1;
    int month = 1;
    int year = 2016;

    std::string apptColor = "PaleGreen";
    std::string birthdayColor = "Orange";
    std::string genEventColor = "LightBlue";
    std::string startTime = "8:00am";  // first and last half hour of the
    std::string endTime = "5:00pm";    // day and week grids
    bool showAppts = true;
    bool showBirthdays = true;
    bool showGeneral = true;

    std::vector<AppointmentRec> appointments;
    std::vector<Birthday> birthdays;

    // The client manager's filters: a preparer key (-1 all) and a return
    // type text ("All Return Types" all).
    int selectedPreparer = -1;
    std::string selectedType = "All Return Types";
    // A preparer's key from its display name; -1 when no preparer has it.
    std::function<int(const std::string&)> prepKeyOf;
};

// The whole page.
std::string Build(const Input& input);

// The parts, for the tests and the benchmark.
std::string Header();
std::string LeftColumn(const Input& input);
std::string DayView(const Input& input);
std::string WeekView(const Input& input);
std::string MonthView(const Input& input);

// The print command shows the page with its print style applied on screen.
std::string ForPrinting(std::string page);

}  // namespace Tax::CalendarPage
