// One appointment of the practice's calendar.
#pragma once

#include <cstdint>
#include <string>

namespace Tax {

struct AppointmentRec {
    std::int32_t prepKey = 0;
    // Unique within the master file; 0 for a record read from a list stored
    // before ids existed, until the list is next written.
    std::int32_t id = 0;
    std::string fileName;     // the client's FileName; empty without a client
    std::string startDate;    // "m/d/yyyy"
    std::string startTime;    // one of the 48 half-hour texts; "12:00am" all day
    std::string duration;     // "30 Minutes" .. "23.5 Hours", "All Day"
    std::string notes;
    std::string subject;
    std::string type;         // "Appointment", "Birthday", "General Event"
    std::string returnType;   // "1".."6"; empty without a client
    std::string reminder;     // minutes in the first two characters; "-1" none
    std::string dismissedBy;  // "|identity|" per dismissal
    std::string phoneNum;
    std::string phoneNum2;
    std::string email;
    std::string preparerName;
    // Working fields of the day view; never stored.
    std::string remainingDuration;
    std::string slotTime;
    std::int32_t overlapCount = 0;
};

}  // namespace Tax
