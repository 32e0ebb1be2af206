// Whether a secure connection to the program's services works: the e-file
// page's connection check and the System Information page ask the same.
#pragma once

#include <cstdint>

namespace Misc {

constexpr std::uint32_t kSecureConnectionTimeoutMs = 60000;

// True when an empty JSON POST to the billing test service is answered with
// status 200 within the time-out.
bool TestSecureConnection(std::uint32_t timeoutMs = kSecureConnectionTimeoutMs);

}  // namespace Misc
