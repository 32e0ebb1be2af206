/*
 * Runs the two W-2 downloads, one through the W-2 import service and one over OFX with the SSN and
 * import code read from the W-2. Each first checks that it has what it needs, and otherwise tells
 * the user and stops. The download runs under a wait cursor, after which the return is marked
 * modified and the page refreshed. The service import then moves the interview on itself, while
 * ImportOverOfx leaves that to its caller and returns whether it succeeded.
 */
#include "imports/w2/W2Import.h"

#include <string>

#include "modules/interface/FormRec.h"
#include "modules/access/FormLocator.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/IFormManager.h"
#include "modules/product/QuorinProductInfo.h"
#include "modules/w2/CW2Importer.h"
#include "modules/w2/W2ImportService.h"
#include "platform/core/Prompt.h"
#include "view/controls/WaitCursor.h"

namespace W2Import {

void W2ServiceImport::Run(Imports::IImportContext& context)
{
    CTaxModuleManager& host = context.Modules();
    // With no button named, the run only leads to a question and downloads nothing. A missing
    // product description takes the wage question, as the types other than 1 do.
    if (context.Button().empty()) {
        const Tax::QuorinProductInfo* product = host.GetProductInfo();
        if (product != nullptr && product->getReturnType() == 1)
            context.GoToQuestion("IV_USDW2", "Summary");
        else
            context.GoToQuestion("IV_USSTEP3", "IMPORTWAGES");
        return;
    }
    W2ImportService& service = host.GetW2ImportService();
    if (!service.IsReady()) {
        // No employer was checked for this return: nothing to download from.
        context.Say(kCheckEmployerFirst, platform::MB_OK | platform::MB_ICONINFORMATION);
        return;
    }
    {
        Controls::WaitCursor wait;
        service.Import();
    }
    // The check fields changed whatever the outcome.
    context.Modified();
    // The page shows the new check fields before Continue moves on from it.
    context.ShowValues();
    context.Continue();
}

bool ImportOverOfx(Imports::IImportContext& context)
{
    CTaxModuleManager& host = context.Modules();
    CTaxModule* federal = host.GetFederalModule();
    IFormManager* forms = federal != nullptr ? federal->GetFormManager() : nullptr;
    // The W-2 of the question on screen; a question about another form has none.
    const FormRec* question = context.QuestionForm();
    const bool onW2 = forms != nullptr && question != nullptr && question->moduleIndex == 1 &&
                      question->formId == forms->GetFormId("USDW2");
    const std::uint16_t copyNumber = onW2 ? question->copyNumber : 0;
    FormLocator w2(&host, "USDW2", copyNumber, false);
    std::string ssn = w2.GetText("W2IMPORTSSN", 0);
    const std::string importCode = w2.GetText("W2IMPORTPIN", 0);
    // A null form manager must stop here too, since Download is handed it below.
    if (ssn.empty() || importCode.empty() || forms == nullptr) {
        context.Say(CW2Importer::kEnterSsnAndCode, platform::MB_OK | platform::MB_ICONINFORMATION);
        return false;
    }
    // Only the digits go to the download: 123-45-6789 becomes 123456789.
    std::erase(ssn, '-');
    CW2Importer importer;
    importer.Reset(copyNumber);
    int result = 0;
    {
        Controls::WaitCursor wait;
        result = importer.Download(forms, host.GetRefundSnapshot(), CW2Importer::kSourceName, ssn, importCode);
    }
    ssn.assign(ssn.size(), '\0');
    // The wait cursor's scope has ended by now, so it does not cover these message boxes.
    for (const std::string& message : importer.Messages())
        context.Say(message, platform::MB_OK | platform::MB_ICONEXCLAMATION);
    context.Modified();
    context.ShowValues();
    return result == 1;
}

}  // namespace W2Import
