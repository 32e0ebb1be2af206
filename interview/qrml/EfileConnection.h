#pragma once

#include <cstdint>

namespace Quorin {

// The e-file service's connection test: one blocking POST with an empty
// JSON body to the billing service's desktop test page (service 38, the
// "SERVICEADDRESS/38" override applies). True when it answers 200; false
// when it answers otherwise, cannot be reached or takes longer than the
// time-out.
class EfileConnection {
public:
    static constexpr std::uint32_t kTimeoutMs = 60000;

    static bool Test();

    // How long the test may block the page being built; settable for tests.
    static std::uint32_t timeoutMs;
};

}  // namespace Quorin
