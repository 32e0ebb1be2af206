// A broker's 1099 reply read into sale records. Without a return only the
// form's own copy limit applies: a reply that holds a sale tag gives its
// records, or none at all when it counts more sales than the form takes.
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
    if (ofx.Records().size() > reply.size() / 14 || ofx.Records().size() > Tax::Ofx::kMostSales)
        __builtin_trap();
    if (ofx.CopyLimitExceeded() != (ofx.SaleCount() > Tax::Ofx::kMostSales) ||
        (ofx.CopyLimitExceeded() && !ofx.Records().empty()))
        __builtin_trap();
    const Tax::OfxReplyIndex index(reply);
    if (index.Sales().size() > index.RecordCount())
        __builtin_trap();
    for (const Tax::OfxProceedsDetail& record : ofx.Records())
        if (record.dateSold.month > 99 || record.dateAcquired.year > 9999)
            __builtin_trap();
    return 0;
}
