// Replies of the partner consent service: the lead form's address.
#include <cstddef>
#include <cstdint>
#include <string>

#include "partners/PartnerConsent.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string reply(reinterpret_cast<const char*>(data), size);
    if (const auto address = Quorin::PartnerConsent::ParseFormAddress(reply))
        (void)Quorin::PartnerConsent::CheckedPage(address->page);
    return 0;
}
