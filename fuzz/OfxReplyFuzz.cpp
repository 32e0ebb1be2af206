// A broker's 1099 reply read into sale records. Without a return no copy
// limit applies, so every reply that holds a sale tag gives its records.
#include <cstddef>
#include <cstdint>
#include <string>

#include "imports/ofx/Ofx.h"
#include "imports/ofx/OfxReplyIndex.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string reply(reinterpret_cast<const char*>(data), size);
    Tax::Ofx ofx;
    ofx.ParseTax1099Reply(reply, "T", nullptr);
    const bool hasSales = reply.find("<PROCDET_V100>") != std::string::npos;
    // A reply without sales is an error with a text; one with sales is none,
    // and never holds more records than sale tags.
    if (ofx.HasError() == hasSales || (ofx.HasError() && ofx.ErrorText().empty()))
        __builtin_trap();
    if (ofx.Records().size() > reply.size() / 14 || ofx.CopyLimitExceeded())
        __builtin_trap();
    const Tax::OfxReplyIndex index(reply);
    if (index.Sales().size() > index.RecordCount())
        __builtin_trap();
    for (const Tax::OfxProceedsDetail& record : ofx.Records())
        if (record.dateSold.month > 99 || record.dateAcquired.year > 9999)
            __builtin_trap();
    return 0;
}
