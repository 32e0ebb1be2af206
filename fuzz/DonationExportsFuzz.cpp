// The donation service's exports: the events, items and cash-gift lists and
// the cash total. Reading never throws or reads past the text; a refused
// export holds no record and says why, and a record's children are read by
// every name the import asks for.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "imports/donations/DonationExports.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const std::string_view tag : {DonationExports::kEventTag, DonationExports::kItemTag, DonationExports::kCashTag}) {
        const DonationExports::Records read = DonationExports::ReadRecords(text, tag, "export");
        if (!read.error.empty() && !read.records.empty())
            __builtin_trap();
        if (read.records.size() > DonationExports::kMaxRecords)
            __builtin_trap();
        for (const DonationExports::Record& record : read.records) {
            for (const char* child : {"EventID", "InstanceID", "doneeName", "DateGave", "Value", "otherDesc"}) {
                const std::string value = record.Child(child);
                if (value.size() > record.text.size())
                    __builtin_trap();
                (void)DonationExports::WholeNumber(value);
                (void)DonationExports::Limited(value, 35);
            }
        }
    }
    const DonationExports::CashTotal total = DonationExports::ReadCashTotal(text);
    if (total.cents.has_value() && !total.error.empty())
        __builtin_trap();
    return 0;
}
