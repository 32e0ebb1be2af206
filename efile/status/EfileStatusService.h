// The one e-file status request of the program: the open return's item
// (the taxpayer number only enciphered) asked of the status service over
// verified TLS. The interview's correction-center condition and the status
// page's refresh both ask through it.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "efile/status/EFileStatusRequest.h"
#include "efile/validation/TaxpayerQuery.h"

class CTaxModuleManager;

namespace Quorin {

// The open return's item: "EIN" of business returns, else "TaxpayerSSN",
// digits only, enciphered; the EFIN and the return type. Nothing without a
// number: there is nobody to ask about.
std::optional<StatusRequestItem> StatusItemOf(CTaxModuleManager* host);

// The parsed reply; nothing when the service was not asked (no TLS) or did
// not answer with 200.
std::optional<EfileStatusReply> AskEfileStatus(const std::vector<StatusRequestItem>& items,
                                               std::uint32_t timeoutMs = Efile::kQueryTimeoutMs);

// The open return's status; nothing without a number or an answer.
std::optional<EfileStatusReply> AskReturnStatus(CTaxModuleManager* host,
                                                std::uint32_t timeoutMs = Efile::kQueryTimeoutMs);

}  // namespace Quorin
