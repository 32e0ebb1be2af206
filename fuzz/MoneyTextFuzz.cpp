// Typed and imported amount text: parsed to cents, grouped, and the cents
// written back.
#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/misc/MiscTextMoney.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    const std::int64_t cents = ParseMoneyToCents(text.c_str());
    std::string out;
    Misc::FormatCents(0, cents, out);
    Misc::FormatCents(Misc::kCentsDropCents, cents, out);
    Misc::FormatCents(Misc::kCentsDropCents | Misc::kCentsZeroCents, cents, out);
    Misc::FormatAmountText(text);
    return 0;
}
