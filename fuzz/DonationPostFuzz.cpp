// The donation assistant page's posts: never more events or items than the
// page's limits whatever the counts say, every text within its field, and
// the pieces counted without wrapping.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string_view>

#include "assistants/donation/DonationPages.h"

// Reads the bytes as one post, then works out again from the returned events what the reader
// reports, aborting on the first mismatch. The event count comes first, then each event's texts
// and items; the piece total is compared last because it needs the sum over every item.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using FairMarketValue::DonationEvent;
    using FairMarketValue::DonationItem;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const DonationPages::DonationPost post = DonationPages::ReadDonationPost(text);
    if (!post.hasEvents && !post.events.empty())
        std::abort();
    if (post.events.size() > static_cast<std::size_t>(DonationPages::kMaxPostedEvents))
        std::abort();
    std::uint64_t pieces = 0;
    for (const DonationEvent& event : post.events) {
        if (event.getItemCount() > DonationPages::kMaxPostedItems)
            std::abort();
        // A size equal to the capacity already fails, so the longest text accepted is one byte
        // shorter than its capacity.
        if (event.doneeName.size() >= DonationEvent::kNameCapacity ||
            event.doneeAddress.size() >= DonationEvent::kAddressCapacity ||
            event.doneeCity.size() >= DonationEvent::kCityCapacity ||
            event.doneeZip.size() >= DonationEvent::kZipCapacity ||
            event.description.size() >= DonationEvent::kDescriptionCapacity ||
            event.howAcquired.size() >= DonationEvent::kHowAcquiredCapacity ||
            event.determinationMethod.size() >= DonationEvent::kMethodCapacity)
            std::abort();
        for (const DonationItem& item : event.getItems()) {
            if (item.otherDesc.size() >= DonationItem::kDescCapacity)
                std::abort();
            // Widening the first quantity makes the whole addition 64-bit, so large quantities
            // cannot wrap here.
            pieces += std::uint64_t{item.goodQty} + item.betterQty + item.otherQty;
        }
    }
    // The reported total must stop at the 32-bit maximum: a sum of 4294967296 has to read
    // 4294967295, not 0.
    const std::uint64_t most = std::numeric_limits<std::uint32_t>::max();
    if (post.pieces != (pieces < most ? pieces : most))
        std::abort();
    return 0;
}
