#pragma once

#include <ctime>

namespace TestSupport {

// Local time of the test process. The test main pins the zone
// (TestSupport::kTestTimeZone) before any test runs, so a day or hour built
// here means the same moment on every machine.

// The moment of a local wall-clock time; month 1..12. Fields out of range
// carry over as with mktime (day 0 is the last day of the month before), and
// daylight-saving time follows the zone.
std::time_t LocalTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

// The local calendar fields of a moment.
std::tm LocalFields(std::time_t when);

}  // namespace TestSupport
