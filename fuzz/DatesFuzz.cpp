// Date text from outside (imports, typed fields, stored texts) parsed, and a
// parsed date written and read back to the same day.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "foundation/dates/TaxDate.h"
#include "foundation/misc/MiscTextTime.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    TaxDate date;
    if (date.Parse(text.c_str()) && date.IsCalendarDate()) {
        // Years outside the window of two-digit years may be read back
        // differently by design; within it the text is exact.
        TaxDate again(date.GetText().c_str());
        if (date.GetYear() >= 1950 && date.GetYear() <= 2049 && again != date)
            __builtin_trap();
        date.GetLongText();
        date.GetDayOfWeek();
        (void)(date + 400);
    }
    std::int64_t seconds = 0;
    Misc::ParseDateTimeText(seconds, text.c_str());
    // A format of the input's own: the text up to the first zero byte is the
    // format, the rest the date text.
    const std::size_t split = std::strlen(text.c_str());
    if (split < text.size())
        Misc::ParseDateTime(seconds, text.c_str() + split + 1, text.c_str());
    return 0;
}
