#pragma once

#include <cstdint>

#include "modules/w2/W2Transport.h"

// The W-2 import service's requests over the request layer: one blocking
// POST each to service 45 (its host, scheme and port from ServerBuilder, so
// the "SERVICEADDRESS/45" override reaches it), certificates verified, the
// answer bounded by the request layer's limits. Installed at start-up.
class W2ServiceTransport final : public W2Import::IW2Transport {
public:
    static constexpr std::uint32_t kReceiveTimeoutMs = 60000;

    bool IsTestMode() override;
    W2Import::W2Exchange Post(const std::string& objectPath, const std::string& body) override;

    // The receive time-out (tests make it short).
    std::uint32_t timeoutMs = kReceiveTimeoutMs;
};
