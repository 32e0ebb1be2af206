// The supporting line-item details records ("DL_") the callback object reads
// from the return store and hands to the modules.
#include <cstddef>
#include <cstdint>
#include <span>

#include "modules/callback/LineItemDetails.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const unsigned char> blob(data, size);
    LineItemDetails details;
    const auto result = details.Parse(blob);
    if (result != LineItemDetails::Check(blob))
        __builtin_trap();
    if (result != LineItemDetails::ParseResult::Ok)
        return 0;
    details.Total();
    LineItemDetails again;
    if (again.Parse(details.Build()) != LineItemDetails::ParseResult::Ok ||
        again.Records().size() != details.Records().size())
        __builtin_trap();
    return 0;
}
