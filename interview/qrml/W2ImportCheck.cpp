#include "interview/qrml/W2ImportCheck.h"

#include "modules/features/DisabledFeatures.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"

namespace Misc {
namespace {

bool W2ImportStopped(CTaxModuleManager& host)
{
    // The switch document of the return type decides; the host's fixed
    // "W2IMPORT" rule, which stops the import for every type once one is
    // chosen, would leave the import pages on their fallback texts for good.
    return host.GetDisabledFeatures() != nullptr &&
           host.GetDisabledFeatures()->isSwitchedOffByDocument(Tax::xstring("W2IMPORT"));
}

IFormManager* FederalForms(CTaxModuleManager& host)
{
    CTaxModule* federal = host.GetFederalModule();
    return federal != nullptr ? federal->GetFormManager() : nullptr;
}

}  // namespace

std::string W2ImportEin(CTaxModuleManager* host, std::uint16_t copyNumber)
{
    if (host == nullptr || W2ImportStopped(*host))
        return {};
    IFormManager* forms = FederalForms(*host);
    const std::uint16_t formId = forms != nullptr ? forms->GetFormId("USDW2") : 0;
    ICalcForm* copy = formId != 0 && copyNumber != 0 ? forms->GetFormCopy(formId, copyNumber) : nullptr;
    const std::uint16_t fieldId = copy != nullptr ? forms->GetFieldId(formId, "EIN", 0) : 0;
    ICalcField* field = fieldId != 0 ? copy->GetField(fieldId) : nullptr;
    if (field == nullptr)
        return {};
    constexpr std::size_t kMostEinCharacters = 50;
    char text[kMostEinCharacters + 1] = {};
    field->GetText(text, sizeof text);
    return text;
}

bool CheckW2ImportEin(CTaxModuleManager* host, std::uint16_t copyNumber)
{
    if (host == nullptr || W2ImportStopped(*host))
        return false;
    W2ImportService& service = host->GetW2ImportService();
    service.Init(FederalForms(*host), copyNumber, host->GetRefundSnapshot());
    service.SetEin(W2ImportEin(host, copyNumber));
    service.CheckEin();
    return false;
}

}  // namespace Misc
