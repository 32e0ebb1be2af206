// One question to an e-file service whose body carries a taxpayer number.
#pragma once

#include <cstdint>
#include <string>

namespace Efile {

// How long the page waits for each of these questions: they are asked while
// the user waits on a page, so short; callers may pass their own.
constexpr std::uint32_t kQueryTimeoutMs = 10000;

struct QueryReply {
    // False when nothing was sent: the service is not reached over TLS.
    bool sent = false;
    // Status 200, or the extra accepted status.
    bool ok = false;
    int status = 0;
    std::string body;
};

// POSTs the body to the service (its path followed by pathTail) with the
// given header lines. The body holds a taxpayer number, so a service that
// is not reached over TLS is never asked, test mode included; certificates
// are always verified. Neither the body nor the reply is logged.
QueryReply PostTaxpayerQuery(int service, const std::string& pathTail, const std::string& body,
                             const std::string& headers, std::uint32_t timeoutMs, int extraAcceptedStatus = -1);

}  // namespace Efile
