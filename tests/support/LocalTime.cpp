#include "tests/support/LocalTime.h"

namespace TestSupport {

std::time_t LocalTime(int year, int month, int day, int hour, int minute, int second)
{
    std::tm fields{};
    fields.tm_year = year - 1900;
    fields.tm_mon = month - 1;
    fields.tm_mday = day;
    fields.tm_hour = hour;
    fields.tm_min = minute;
    fields.tm_sec = second;
    fields.tm_isdst = -1;
    return std::mktime(&fields);
}

std::tm LocalFields(std::time_t when)
{
    std::tm fields{};
    localtime_r(&when, &fields);
    return fields;
}

}  // namespace TestSupport
