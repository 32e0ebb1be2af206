#include "foundation/log/LogTime.h"

#include <iomanip>
#include <locale>
#include <sstream>

namespace Tax {

std::string FormatLogTime(std::time_t t, const char* format)
{
    std::tm local{};
    if (!format || !localtime_r(&t, &local))
        return {};
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << std::put_time(&local, format);
    return out.str();
}

}  // namespace Tax
