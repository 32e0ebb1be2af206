// The interview view's remaining commands (line-item details, the title tabs,
// clearing estimates, delete, the keys of the form instructions and the
// device data) with their enabling, the page-loaded step, and the Q&A
// search topic and capital-gain review requests.
#include <QApplication>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPixmap>
#include <QTimer>
#include <array>
#include <vector>

#include "app/frame/CTaxView.h"
#include "document/taxdoc/CTaxDoc.h"
#include "document/taxdoc/InterfaceStats.h"
#include "forms/window/CFormWnd.h"
#include "forms/edit/EntryServices.h"
#include "forms/overrides/OverrideRules.h"
#include "foundation/constants/CommandIds.h"
#include "foundation/constants/WindowMessages.h"
#include "foundation/log/ILogger.h"
#include "foundation/strings/StrHelpers.h"
#include "interview/pages/qrml/QRMLInterview.h"
#include "interview/pages/qrml/QRMLInterviewBrowser.h"
#include "interview/scripts/DesktopInterviewManager.h"
#include "interview/scripts/ScriptFormat.h"
#include "modules/access/ModuleFieldSetters.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/IFormManager.h"
#include "platform/core/Prompt.h"
#include "platform/ui/CmdUI.h"
#include "print/view/PrinterPort.h"
#include "store/desktopdata/DesktopDataManager.h"

using platform::ui::LPARAM;
using platform::ui::LRESULT;
using platform::ui::WPARAM;

bool CTaxView::OnCmdMsg(platform::ui::CommandId id, platform::ui::CmdCode code, platform::ui::CmdUI* ui)
{
    // The main menu's field and clipboard commands act on the page's field,
    // as its own menu and keys do, unless the user is in the form under it.
    if (MainViewFieldCommands::IsFieldCommand(static_cast<int>(id)) && browser_ != nullptr && !formPane_.HasKeyboard()) {
        switch (code) {
        case platform::ui::CmdCode::UpdateUI:
            if (ui != nullptr) fieldCommands_.UpdateFieldCommand(static_cast<int>(id), *ui);
            return true;
        case platform::ui::CmdCode::FindHandler: return true;
        case platform::ui::CmdCode::Command: fieldCommands_.OnFieldCommand(static_cast<int>(id)); return true;
        }
    }
    if (MainViewFieldCommands::IsViewCommand(id)) {
        switch (code) {
        case platform::ui::CmdCode::UpdateUI:
            if (ui != nullptr) ui->Enable(fieldCommands_.CommandEnabled(id).value_or(true));
            return true;
        case platform::ui::CmdCode::FindHandler: return true;
        case platform::ui::CmdCode::Command:
            if (!formPane_.OnCommand(id)) OnViewCommand(id);
            return true;
        }
    }
    return View::OnCmdMsg(id, code, ui);
}

LRESULT CTaxView::OnDocumentComplete(WPARAM, LPARAM)
{
    // The form pane and the tabs follow the question on screen.
    formPane_.PageLoaded();
    stepBar_.RecheckSubStepTab();
    update();
    // A plain list's stored choice is its module value, which the page
    // cannot match to the list's texts: the program puts every choice in.
    RefreshPageValues();
    // The keyboard goes to the page's first input, out of the form under it.
    if (browser_ != nullptr) {
        if (IsCurrentView()) browser_->setFocus(Qt::OtherFocusReason);
        browser_->ExecScript(
            "(function(){var d=document;var f=d.getElementById('iviframe');if(f&&f.contentDocument)d=f.contentDocument;"
            "var e=d.querySelector('input:not([type=hidden]):not([disabled]),select,textarea');if(e)e.focus();})();");
    }
    return 1;
}

// A topic of the Q&A search: "<script part>_<script part>_<question>".
LRESULT CTaxView::OnOpenSearchTopic(WPARAM, LPARAM lParam)
{
    const auto* key = reinterpret_cast<const char*>(lParam);
    if (key == nullptr) return 0;
    const std::string topic = AsciiUpper(key);
    if (auto* document = dynamic_cast<CTaxDoc*>(GetDocument()))
        InterfaceStats::Increment(document->GetReturnStore(), InterfaceStats::TopicListTopics);
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (int i = 0; i < 3; ++i) {
        const std::size_t cut = topic.find('_', start);
        parts.push_back(topic.substr(start, cut == std::string::npos ? std::string::npos : cut - start));
        start = cut == std::string::npos ? topic.size() : cut + 1;
    }
    if (parts[0].empty() || parts[1].empty() || parts[2].empty()) {
        Tax::Log(2, ("CTaxView::OnOpenSearchTopic unusable topic " + topic).c_str());
        return 0;
    }
    // The topic list and the e-file alerts are behind the user now.
    if (CTaxModule* federal = host_ != nullptr ? host_->GetFederalModule() : nullptr) {
        ModuleAccess::SetFieldValue(federal, "LEStopTopics", 1, 1);
        ModuleAccess::SetFieldValue(federal, "ShowTopics", 1, 1);
        ModuleAccess::SetFieldValue(federal, "EFAlerted", 1, 1);
        ModuleAccess::SetFieldValue(federal, "EFByPass", 0, 1);
    }
    GoToQuestion(parts[0] + "_" + parts[1], parts[2], 1);
    return 0;
}

// The capital-gain review of one copy (wParam: its copy number).
LRESULT CTaxView::OnCapitalGainsRequest(WPARAM wParam, LPARAM)
{
    CTaxModule* federal = host_ != nullptr ? host_->GetFederalModule() : nullptr;
    IFormManager* forms = federal != nullptr ? federal->GetFormManager() : nullptr;
    const std::uint16_t formId = forms != nullptr ? forms->GetFormId("USDCapGain") : 0;
    if (formId == 0 || forms->GetFormCopy(formId, static_cast<std::uint16_t>(wParam)) == nullptr) {
        Tax::Log(2, ("CTaxView::OnCapitalGainsRequest no capital-gain copy " + std::to_string(wParam)).c_str());
        return 1;
    }
    stQuestion request = MakeQuestionRequest("IV_USDCAPGAIN", "Q1A");
    request.m_strForm = "USDCapGain";
    request.m_formRec = FormRec{1, 0, formId, static_cast<std::uint16_t>(wParam), 0};
    SendMessage(WindowMessage::StartQuestion, 0x11, reinterpret_cast<LPARAM>(&request));
    return 1;
}
