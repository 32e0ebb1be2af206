/*
 * Guards the opening and creating of a return against modules that are not final, and handles the
 * restart of the interview. The version check needs only the return type, while the two restart
 * functions work on the host's loaded modules. Marking a new return goes through the local
 * eligibility test; the restart after an open is handed on whole.
 */
#include "document/taxdoc/ReturnChecks.h"

#include "efile/returnhelpers/ReturnHelpers.h"
#include "foundation/services/AppServices.h"
#include "modules/access/ModuleFieldSetters.h"
#include "modules/features/DisabledFeatures.h"
#include "modules/features/FeatureNames.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/product/QuorinProductInfo.h"
#include "platform/core/Prompt.h"

namespace {

// The restart applies to the 1040 interview only, and only while its switch
// is on.
CTaxModule* RestartableFederal(CTaxModuleManager* host)
{
    // Tested first because the lines below use the product info without checking it again.
    if (!host || !host->GetFederalModule() || !host->GetProductInfo()) return nullptr;
    if (host->GetProductInfo()->getReturnType() != Tax::ReturnType::Form1040) return nullptr;
    if (!host->GetDisabledFeatures()->isFeatureEnabled(Tax::FeatureName::RESTARTQNA)) return nullptr;
    return host->GetFederalModule();
}

}  // namespace

namespace ReturnChecks {

int CheckModuleVersion(int returnType, const std::string& typeText, bool opening)
{
    DisabledFeatures features;
    // The type is set before isFinal is asked, since the answer is about that type's modules.
    features.setReturnType(returnType);
    if (features.isFinal()) return 0;
    const std::string text =
        std::string(opening ? "Unable to open selected file." : "Unable to create new return.") +
        "\n\nIt has been determined that you are attempting to use Quorin 2016 with an older version of the " +
        typeText + " modules. Please update Quorin 2016 to the latest version for all products installed.";
    platform::MessageBox(text, "Quorin", platform::MB_OK | platform::MB_ICONWARNING);
    return 1;
}

void MarkQnaRestarted(CTaxModuleManager* host)
{
    // A null federal module means the restart does not apply, and the return is left unchanged.
    if (CTaxModule* federal = RestartableFederal(host)) ModuleAccess::SetFieldValue(federal, "HasRestartedQNA", 1, 1);
}

void RestartQnaAfterOpen(CTaxModuleManager* host)
{
    Misc::RestartInterviewOnce(host);
}

}  // namespace ReturnChecks
