/*
 * Asks the status service about the open return, applies the reply to the submission record and
 * the return, saves the record and then looks at the federal status. Each step depends on the one
 * before, and a failure on the way returns false before anything is saved. The client status is
 * touched last, and only for an accepted federal return of a preparer product.
 */
#include "app/program/ProgramEfileStatus.h"

#include "efile/manager/EfileSteps.h"
#include "efile/manager/QuorinTransactionManager.h"
#include "efile/status/EfileStatusService.h"
#include "efile/record/EfileStatusText.h"
#include "efile/transfer/EfileLog.h"
#include "foundation/strings/StrHelpers.h"
#include "modules/access/ModuleFieldSetters.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/product/QuorinProductInfo.h"
#include "practice/records/StatusRecords.h"
#include "prepdata/master/MasterDataFactory.h"
#include "prepdata/master/MasterDataMan.h"

namespace ProgramEfileStatus {

namespace {

// An accepted federal return is filed: where the practice keeps the status
// "Filed Electronically", the return's client status becomes it, and the
// practice's list shows it from the return's next save.
void MarkAcceptedReturnFiled(CTaxModuleManager& host)
{
    CTaxModule* federal = host.GetFederalModule();
    const Tax::QuorinProductInfo* product = host.GetProductInfo();
    if (federal == nullptr || product == nullptr || !product->isPreparer() ||
        Misc::GetEFStatusText(federal->GetNamedInt("FedEFStatus")) != "Accepted")
        return;
    std::vector<Tax::ReturnStatusRec> statuses;
    if (!Tax::CreateMasterDataMan(1, "ProgramEfileStatus::MarkAcceptedReturnFiled", false)
             ->GetReturnStatusList(statuses))
        return;
    // The practice's list gives the number to store, since the name alone is known here; case is
    // ignored and the first match ends the search. Without a match the client status stays as it
    // is.
    for (const Tax::ReturnStatusRec& status : statuses)
        if (StrEqualNoCase(status.Name, kFiledElectronically)) {
            // An equal value is not written again, so repeated refreshes leave the field alone.
            if (federal->GetNamedInt("ClientStatus") != status.ReturnStatusID)
                ModuleAccess::SetFieldValue(federal, "ClientStatus", status.ReturnStatusID, 0);
            return;
        }
}

}  // namespace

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
    // Handed over before the reply is applied, so a caller can have the reply even when the result
    // is false.
    if (answered != nullptr)
        *answered = reply;
    if (Misc::ApplyStatusReply(&host, *record, *reply) == 0)
        return false;
    record->Save();
    // Must follow ApplyStatusReply, because it reads the federal status from the return.
    MarkAcceptedReturnFiled(host);
    return true;
}

}  // namespace ProgramEfileStatus
