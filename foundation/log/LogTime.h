#pragma once

#include <ctime>
#include <string>

namespace Tax {

// The local time t formatted with a strftime pattern in the classic "C"
// locale, so weekday names and AM/PM stay English whatever locale the
// program runs under. Empty when t cannot be converted.
std::string FormatLogTime(std::time_t t, const char* format);

}  // namespace Tax
