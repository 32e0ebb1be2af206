/*
 * Checks the way from an appointment's text fields to the reminders a user sees. Date and time are
 * read into a local time, the reminder text into a lead in minutes, and the two decide with the
 * current time whether an appointment is due. The collection then leaves out those of other
 * preparers and those the user has dismissed. The current time is passed in as a value, so the
 * cases do not depend on the clock.
 */
#include "app/frame/AppointmentReminders.h"

#include <gtest/gtest.h>

#include <ctime>

#include "tests/support/LocalTime.h"

namespace {

using namespace AppointmentReminders;

using TestSupport::LocalTime;

// Builds an appointment of preparer 1 that nobody has dismissed; tests change prepKey or
// dismissedBy afterwards where they need something else.
Tax::Appointment At(const std::string& date, const std::string& time, const std::string& reminder,
                    const std::string& subject = "Meeting")
{
    Tax::Appointment appointment;
    appointment.prepKey = 1;
    appointment.startDate = date;
    appointment.startTime = time;
    appointment.reminder = reminder;
    appointment.subject = subject;
    return appointment;
}

TEST(AppointmentReminders, TimesReadAsTheRecordsWriteThem)
{
    struct Case {
        const char* date;
        const char* time;
        std::optional<std::time_t> expected;
    };
    // With a suffix, 12 stands for hour 0 in the morning and stays 12 at noon, while 1:30pm
    // becomes 13:30. Text that does not read as a full date and time gives no value instead of a
    // guess: 130pm lacks the colon and 1:3 has a single digit for the minutes.
    const Case cases[] = {
        {"3/5/2016", "1:30pm", LocalTime(2016, 3, 5, 13, 30)},
        {"12/31/2016", "11:59pm", LocalTime(2016, 12, 31, 23, 59)},
        {"4/15/2016", "9:05am", LocalTime(2016, 4, 15, 9, 5)},
        {"4/15/2016", "12:15am", LocalTime(2016, 4, 15, 0, 15)},  // midnight hour
        {"4/15/2016", "12:00pm", LocalTime(2016, 4, 15, 12, 0)},  // noon stays noon
        {"04/15/2016", "09:05AM", LocalTime(2016, 4, 15, 9, 5)},
        {"4/15/2016", "14:00", LocalTime(2016, 4, 15, 14, 0)},  // no suffix: a 24-hour time
        {"", "1:30pm", std::nullopt},
        {"4/15", "1:30pm", std::nullopt},
        {"4/x/2016", "1:30pm", std::nullopt},
        {"13/1/2016", "1:30pm", std::nullopt},
        {"4/15/2016", "", std::nullopt},
        {"4/15/2016", "130pm", std::nullopt},
        {"4/15/2016", "1:3", std::nullopt},
        {"4/15/2016", "25:00", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(AppointmentTime(c.date, c.time), c.expected) << c.date << " " << c.time;
}

TEST(AppointmentReminders, LeadIsTheNumberInTheFirstTwoCharacters)
{
    // Just two characters are read, so "120" gives 12 and "5 minutes" gives 5. Text that does not
    // begin with a number gives 0, which means a reminder at the time itself and not none at all;
    // that is -1.
    const std::pair<const char*, int> cases[] = {{"15", 15}, {"-1", -1}, {"5 minutes", 5}, {"30 minutes", 30},
                                                 {"0", 0},   {"", 0},    {"120", 12},       {"x5", 0}};
    for (const auto& [text, lead] : cases) EXPECT_EQ(ReminderLead(text), lead) << text;
}

TEST(AppointmentReminders, DueTable)
{
    // The appointment is at 2:00pm on 4/15/2016.
    const std::time_t at = LocalTime(2016, 4, 15, 14, 0);
    struct Case {
        const char* reminder;
        std::time_t now;
        bool due;
    };
    // The time left is counted in whole minutes and must be below the lead: 841 seconds are 14
    // minutes and due for a lead of 15, while 900 seconds are exactly 15 and not. A lead of 0
    // waits for the time itself.
    const Case cases[] = {
        {"-1", at - 5 * 60, false},  // never, not even just before
        {"-1", at + 3600, false},    // nor when overdue
        {"15", at - 16 * 60, false},
        {"15", at - 15 * 60, false},       // 15 minutes left is not fewer than 15
        {"15", at - 14 * 60 - 1, true},    // 14 whole minutes left
        {"15", at + 2 * 3600, true},       // overdue keeps reminding until dismissed
        {"0", at - 60, false},
        {"0", at - 59, false},  // zero whole minutes left, but the time is not reached
        {"0", at, true},
        {"0", at + 30, true},
        {"5 minutes", at - 4 * 60, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsDue(At("4/15/2016", "2:00pm", c.reminder), c.now), c.due)
            << c.reminder << " at " << (c.now - at) << " s";
    // A time that cannot be read never reminds, even with a lead.
    EXPECT_FALSE(IsDue(At("", "", "15"), at));
}

TEST(AppointmentReminders, DueAppointmentsOfOtherPreparersOrDismissedByMeAreLeftOut)
{
    // Five minutes before the 2:00pm appointments, so their lead of 15 has begun, while the one at
    // 3:00pm is still 65 minutes away.
    const std::time_t now = LocalTime(2016, 4, 15, 13, 55);
    std::vector<Tax::Appointment> list = {
        At("4/15/2016", "2:00pm", "15", "Smith"),
        At("4/15/2016", "2:00pm", "15", "Jones"),
        At("4/15/2016", "2:00pm", "15", "Brown"),
        At("4/15/2016", "2:00pm", "15", "Green"),
        At("4/15/2016", "3:00pm", "15", "Later"),
    };
    list[1].prepKey = 2;
    // The field holds one entry per user, each between bars. Brown's names me second, after
    // another user, and still counts; Green's names somebody else and does not.
    list[2].dismissedBy = "|office\\ann||office\\me|";
    list[3].dismissedBy = "|office\\ann|";

    const DueReminders mine = CollectDue(list, now, 1, "office\\me");
    EXPECT_EQ(mine.subjects, (std::vector<std::string>{"Smith", "Green"}));
    // Times and subjects run in step: the same index in both lists belongs to the same
    // appointment.
    EXPECT_EQ(mine.times, (std::vector<std::string>{"2:00pm on 4/15/2016", "2:00pm on 4/15/2016"}));

    // No preparer selected: every preparer's appointments.
    EXPECT_EQ(CollectDue(list, now, -1, "office\\me").subjects, (std::vector<std::string>{"Smith", "Jones", "Green"}));
    // Without an identity nothing counts as dismissed by the user.
    EXPECT_EQ(CollectDue(list, now, -1, "").subjects.size(), 4u);
    EXPECT_TRUE(CollectDue({}, now, -1, "office\\me").empty());
}

TEST(AppointmentReminders, DismissalByALongerIdentityDoesNotSilenceAShorterOne)
{
    const std::time_t now = LocalTime(2016, 4, 15, 13, 55);
    std::vector<Tax::Appointment> list = {At("4/15/2016", "2:00pm", "15", "Smith")};
    list[0].dismissedBy = "|pc1\\user12||other\\pc1\\user1x|";
    EXPECT_EQ(CollectDue(list, now, -1, "pc1\\user1").subjects, (std::vector<std::string>{"Smith"}));
    EXPECT_TRUE(CollectDue(list, now, -1, "pc1\\user12").empty());
    // Only a whole entry counts: a bare identity without its bars is not a dismissal.
    list[0].dismissedBy = "pc1\\user1";
    EXPECT_EQ(CollectDue(list, now, -1, "pc1\\user1").subjects.size(), 1u);
}

}  // namespace
