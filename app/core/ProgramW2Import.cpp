#include "app/core/ProgramW2Import.h"

#include <string>

#include "app/core/CTaxApp.h"
#include "app/core/StartupObjects.h"
#include "app/frame/CTaxView.h"
#include "app/frame/MainViewPageHost.h"
#include "interview/scripts/DesktopInterviewManager.h"
#include "modules/access/FormLocator.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/IFormManager.h"
#include "modules/w2/CW2Importer.h"
#include "modules/w2/W2ImportService.h"
#include "platform/core/Prompt.h"
#include "view/controls/WaitCursor.h"

namespace ProgramW2Import {

void Import(CTaxApp& app, CTaxView& view)
{
    W2ImportService& service = theModuleManager.GetW2ImportService();
    if (!service.IsReady()) {
        // No employer was checked for this return: nothing to download from.
        platform::MessageBox(kCheckEmployerFirst, "Quorin", platform::MB_OK | platform::MB_ICONINFORMATION);
        return;
    }
    {
        Controls::WaitCursor wait;
        service.Import();
    }
    // The check fields changed whatever the outcome.
    app.SetModified(true);
    view.PageHost().RefreshValues();
    view.Continue();
}

bool ImportOverOfx(CTaxApp& app, CTaxView& view)
{
    CTaxModule* federal = theModuleManager.GetFederalModule();
    IFormManager* forms = federal != nullptr ? federal->GetFormManager() : nullptr;
    // The W-2 of the question on screen; a question about another form has none.
    const stQuestion* question = theInterviewManager.GetCurrentQuestion();
    const bool onW2 = forms != nullptr && question != nullptr && question->m_formRec.moduleIndex == 1 &&
                      question->m_formRec.formId == forms->GetFormId("USDW2");
    const std::uint16_t copyNumber = onW2 ? question->m_formRec.copyNumber : 0;
    FormLocator w2(&theModuleManager, "USDW2", copyNumber, false);
    std::string ssn = w2.GetText("W2IMPORTSSN", 0);
    const std::string importCode = w2.GetText("W2IMPORTPIN", 0);
    if (ssn.empty() || importCode.empty() || forms == nullptr) {
        platform::MessageBox(CW2Importer::kEnterSsnAndCode, "Quorin", platform::MB_OK | platform::MB_ICONINFORMATION);
        return false;
    }
    std::erase(ssn, '-');
    CW2Importer importer;
    importer.Reset(copyNumber);
    int result = 0;
    {
        Controls::WaitCursor wait;
        result = importer.Download(forms, theModuleManager.GetRefundSnapshot(),
                                   CW2Importer::kSourceName, ssn, importCode);
    }
    ssn.assign(ssn.size(), '\0');
    for (const std::string& message : importer.Messages())
        platform::MessageBox(message.c_str(), "Quorin", platform::MB_OK | platform::MB_ICONEXCLAMATION);
    app.SetModified(true);
    view.PageHost().RefreshValues();
    return result == 1;
}

}  // namespace ProgramW2Import
