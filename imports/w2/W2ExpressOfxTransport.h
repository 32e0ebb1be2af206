#pragma once

#include <cstdint>

#include "modules/w2/W2ExpressTransport.h"

// The W-2 download over OFX on the request layer: one blocking POST to the
// outside W-2 service, always TLS with the certificate verified, the reply
// bounded in size and time. Its configuration comes from the settings
// W2EXPRESS/<key> over the compiled-in defaults. Installed at start-up.
class W2ExpressOfxTransport final : public W2Import::IW2ExpressTransport {
public:
    static constexpr long kReceiveTimeoutMs = 60000;
    static constexpr long kDeadlineMs = 120000;
    // A reply holds a few W-2s; anything longer is not one.
    static constexpr std::uint64_t kMaxReplyBytes = 4u * 1024u * 1024u;

    bool IsTestMode() override;
    // A host setting that is not "name[:port]" (or names http) and an
    // institution id of another shape are refused with a log line; the
    // default stands then.
    W2Import::W2ExpressSettings Settings() override;
    W2Import::W2Exchange Post(const std::string& host, const std::string& path, const std::string& body,
                              const std::string& headers) override;

    // The receive time-out (tests make it short).
    long timeoutMs = kReceiveTimeoutMs;
};
