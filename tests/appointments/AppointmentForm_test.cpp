// What the appointment dialog refuses before storing, in its order.

#include <gtest/gtest.h>

#include "appointments/windows/AppointmentForm.h"

namespace {

using namespace Tax::AppointmentForm;

// Baseline that Validate accepts, so that a row has to change only what it tests. Phones, e-mail,
// notes and preparerChosen keep their defaults, and the "all good" row proves that those defaults
// pass too.
Fields Good()
{
    Fields f;
    f.subject = "Review";
    f.date = "1/5/2017";
    f.startTime = "2:00pm";
    f.duration = "1 Hour";
    f.reminder = "15 Minutes";
    return f;
}

TEST(AppointmentForm, TheFirstFailingCheckSpeaks)
{
    struct Case {
        const char* name;
        // A plain function pointer takes only lambdas without captures, so a row can work on
        // nothing but the Fields it is handed.
        void (*change)(Fields&);
        // Null means that Validate accepts the fields, and goes together with Field::None.
        const char* message;
        Field field;
    };
    // Most rows break one thing. The row that clears both subject and date fixes the order: the
    // subject is reported first. In "past midnight", 11:00pm plus 1.5 hours ends at 12:30am the
    // next day, and the fault is put on the time field, not on the duration.
    const Case cases[] = {
        {"all good", [](Fields&) {}, nullptr, Field::None},
        {"blank subject", [](Fields& f) { f.subject = "   "; }, kNoSubject, Field::Subject},
        {"no subject before no date", [](Fields& f) { f.subject.clear(); f.date.clear(); }, kNoSubject, Field::Subject},
        {"no date", [](Fields& f) { f.date = " "; }, kNoDate, Field::Date},
        {"an empty location's date", [](Fields& f) { f.date = "//"; }, kNoDate, Field::Date},
        {"no such day", [](Fields& f) { f.date = "2/29/2017"; }, kNoDate, Field::Date},
        {"leading zero the calendar would not find", [](Fields& f) { f.date = "01/5/2017"; }, kNoDate, Field::Date},
        {"no time", [](Fields& f) { f.startTime.clear(); }, kNoTime, Field::Time},
        {"past midnight", [](Fields& f) { f.startTime = "11:00pm"; f.duration = "1.5 Hours"; }, kSpansDays, Field::Time},
        {"half a phone", [](Fields& f) { f.phone1 = "(555)12 -    "; }, kBadPhone1, Field::Phone1},
        {"second phone", [](Fields& f) { f.phone2 = "(555)123-456"; }, kBadPhone2, Field::Phone2},
        {"e-mail without a domain", [](Fields& f) { f.email = "jane@"; }, kBadEmail, Field::Email},
        {"two points in a row", [](Fields& f) { f.email = "a..b@example.com"; }, kBadEmail, Field::Email},
        {"one letter after the last point", [](Fields& f) { f.email = "jane@example.c"; }, kBadEmail, Field::Email},
        {"a web address", [](Fields& f) { f.email = "www.jane@example.com"; }, kBadEmail, Field::Email},
        {"a provider's too short name", [](Fields& f) { f.email = "ab@yahoo.com"; }, kBadEmail, Field::Email},
        {"no preparer", [](Fields& f) { f.preparerChosen = false; }, kNoPreparer, Field::Preparer},
        {"a bar in the notes", [](Fields& f) { f.notes = "call|back"; }, kBadNotes, Field::Notes},
        {"a colon in the notes", [](Fields& f) { f.notes = "at 3:00"; }, kBadNotes, Field::Notes},
        {"whole phones and an address", [](Fields& f) { f.phone1 = "(555)123-4567"; f.email = "j@example.com"; },
         nullptr, Field::None},
    };
    for (const Case& c : cases) {
        // A fresh copy for each row keeps one row's damage out of the next.
        Fields fields = Good();
        c.change(fields);
        const Check check = Validate(fields);
        // STREQ compares the text and also accepts null on both sides, which the passing rows
        // need.
        EXPECT_STREQ(check.message, c.message) << c.name;
        EXPECT_EQ(check.field, c.field) << c.name;
    }
    EXPECT_STREQ(kBadNotes, "The following characters are not allowed in the Notes field:\n\n   : \" < > |");
}

// An appointment may end exactly at midnight but not later: 12:30am plus 23.5 hours reaches 24:00
// and passes, 1:00am plus 23.5 hours reaches 24:30 and fails. 12:00am counts as hour 0 and 12:00pm
// as hour 12. "All Day" passes even with a 3:00pm start.
TEST(AppointmentForm, OneDayRule)
{
    struct Case {
        const char* start;
        const char* duration;
        bool within;
    };
    for (const Case& c : {Case{"11:30pm", "30 Minutes", true}, Case{"11:00pm", "1.5 Hours", false},
                          Case{"12:00am", "23.5 Hours", true}, Case{"12:30am", "23.5 Hours", true},
                          Case{"1:00am", "23.5 Hours", false}, Case{"12:00pm", "12 Hours", true},
                          Case{"12:30pm", "12 Hours", false}, Case{"3:00pm", "All Day", true}})
        EXPECT_EQ(IsWithinOneDay(c.start, c.duration), c.within) << c.start << " + " << c.duration;
}

}  // namespace
