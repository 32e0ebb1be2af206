/*
 * Asks the status service about the return and applies its reply to the return's e-file record.
 * True comes back only when applying the reply gave a nonzero result and the record was saved.
 */
#include "app/core/ProgramEfileStatus.h"

#include "efile/manager/EfileSteps.h"
#include "efile/manager/QuorinTransactionManager.h"
#include "efile/status/EfileStatusService.h"
#include "efile/transfer/EfileLog.h"

namespace ProgramEfileStatus {

bool RefreshStatuses(CTaxModuleManager& host, std::optional<Quorin::EfileStatusReply>* answered)
{
    Quorin::QuorinTransactionManager* record = Quorin::QuorinTransactionManager::ForHost(&host);
    // Without a number there is nobody to ask about.
    if (record == nullptr || !Quorin::StatusItemOf(&host))
        return false;
    const std::optional<Quorin::EfileStatusReply> reply = Quorin::AskReturnStatus(&host, kStatusTimeoutMs);
    if (!reply) {
        Efile::AddEFLogEntry("ERROR: The e-file status service did not answer.");
        return false;
    }
    // Handed out before it is applied, so a caller can hold a reply even though the result is
    // false.
    if (answered != nullptr)
        *answered = reply;
    if (Misc::ApplyStatusReply(&host, *record, *reply) == 0)
        return false;
    record->Save();
    return true;
}

}  // namespace ProgramEfileStatus
