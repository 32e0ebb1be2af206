#include "app/core/ProgramStockAssistant.h"

#include <QCoreApplication>
#include <QFileInfo>

#include "app/core/CTaxApp.h"
#include "app/core/StartupObjects.h"
#include "app/frame/CTaxView.h"
#include "foundation/constants/WindowMessages.h"
#include "foundation/strings/StrHelpers.h"
#include "html/browser/BrowserServices.h"
#include "interview/scripts/Question.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/IFormManager.h"
#include "platform/core/Prompt.h"
#include "platform/ui/FrameWindow.h"
#include "view/controls/WaitCursor.h"

void ProgramStockAssistant::OnPageButton(CTaxView& view, const std::string& /*name*/, const std::string& /*script*/)
{
    view.PostMessage(WindowMessage::StockAssistant, 0, 0);
}

void ProgramStockAssistant::Run()
{
    CTaxView* view = app_.Views().IsInterviewViewActive() ? dynamic_cast<CTaxView*>(app_.Views().GetActiveView()) : nullptr;
    if (view != nullptr && StrStartsWithNoCase(view->GetShownQuestion(), "AD_")) {
        platform::MessageBox(kAlertsRunning, "Quorin", platform::MB_OK | platform::MB_ICONEXCLAMATION);
        return;
    }
    StockBrowserDlg dialog(theModuleManager, *this, app_.GetMainWnd());
    {
        const Controls::WaitCursor waiting;
        dialog.PreparePage(QFileInfo(QCoreApplication::applicationFilePath()).fileName().toStdString());
    }
    dialog.DoModal();
    // The copies the rows became, in the interview's page or the forms.
    if (app_.Views().IsInterviewViewActive()) {
        if (auto* shown = dynamic_cast<CTaxView*>(app_.Views().GetActiveView())) shown->RefreshQuestion();
    } else {
        app_.Views().RefreshFormsTree();
    }
}

void ProgramStockAssistant::ReviewCapitalGain(std::uint16_t copyNumber)
{
    CTaxModule* federal = theModuleManager.GetFederalModule();
    IFormManager* forms = federal != nullptr ? federal->GetFormManager() : nullptr;
    stQuestion request;
    request.m_bCompiled = 1;
    request.m_bDone = 1;
    request.m_formRec.moduleIndex = 1;
    request.m_formRec.formId = forms != nullptr ? forms->GetFormId("USDCapGain") : 0;
    request.m_formRec.copyNumber = copyNumber;
    request.m_strFrom = "None";
    request.m_strScript = "IV_USDCAPGAIN";
    request.m_strName = "Q1A";
    request.m_strForm = "USDCapGain";
    app_.Views().ReviewFormFromForm(request);
}

void ProgramStockAssistant::SetModified()
{
    app_.SetModified(true);
}

void ProgramStockAssistant::ShowHelp(const std::string& topic)
{
    HtmlBrowser::BrowserServices().HandleHelpLink(topic);
}
