// The return's donation blob ("FV"). Reading never reads past the bytes nor
// makes more records than they can hold, and what was read is written and
// read back unchanged.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "modules/donations/Donations.h"

namespace {

bool SameEvents(const std::vector<FairMarketValue::DonationEvent>& a,
                const std::vector<FairMarketValue::DonationEvent>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].copyId != b[i].copyId || a[i].calculatedValue != b[i].calculatedValue || a[i].flag != b[i].flag ||
            a[i].getItems() != b[i].getItems())
            return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    namespace Blob = FairMarketValue::DonationBlob;
    const std::vector<FairMarketValue::DonationEvent> events = Blob::Decode(std::span<const unsigned char>(data, size));
    std::size_t items = 0;
    for (const FairMarketValue::DonationEvent& event : events) {
        items += static_cast<std::size_t>(event.getItemCount());
        for (const FairMarketValue::DonationItem& item : event.getItems())
            if (item.otherDesc.size() > FairMarketValue::DonationItem::kDescCapacity - 1)
                __builtin_trap();
    }
    // Nine bytes of header, at least 18 per event and 53 per item.
    if (!events.empty() && 9 + events.size() * 18 + items * 53 > size)
        __builtin_trap();
    if (!SameEvents(events, Blob::Decode(Blob::Encode(events))))
        __builtin_trap();
    return 0;
}
