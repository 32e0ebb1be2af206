// The open return's e-file statuses asked again of the status service, for
// the submission's last step (ProgramEfile) and the correction center
// (ProgramCorrection) alike; it names neither.
#pragma once

#include <cstdint>
#include <optional>

#include "efile/status/EFileStatusRequest.h"
#include "efile/validation/TaxpayerQuery.h"

class CTaxModuleManager;

namespace ProgramEfileStatus {

// Asks the e-file status service about the open return and keeps each
// module's status and rejection errors in the record and the return (the
// status page shows them). False when the service gave nothing usable; the
// return keeps what it had. `answered`, when given, gets the service's reply
// (its correction texts among it) whenever there was one. An accepted
// federal return of the preparer edition takes the status below.
// An accepted federal return of the preparer edition takes the practice's
// return status of this name, when the practice keeps one.
inline constexpr const char* kFiledElectronically = "Filed Electronically";
inline constexpr std::uint32_t kStatusTimeoutMs = Efile::kQueryTimeoutMs;
bool RefreshStatuses(CTaxModuleManager& host, std::optional<Quorin::EfileStatusReply>* answered = nullptr);

}  // namespace ProgramEfileStatus
