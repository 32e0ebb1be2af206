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

namespace {

// Field kinds that carry no line-item details (check boxes, options, lists
// and labels).
bool KindTakesDetails(int kind)
{
    return kind != 5 && kind != 6 && kind != 12 && kind != 13;
}

// The commands the view's own field menu gives the page's focused field.
bool IsPageFieldCommand(int command)
{
    switch (command) {
    case ProgramCommand::MarkEstimate:
    case ProgramCommand::Override:
    case ProgramCommand::ClearOverride:
    case ProgramCommand::ShowCalendar:
    case platform::ui::ID_EDIT_COPY:  // copy
    case platform::ui::ID_EDIT_CUT:  // cut
    case platform::ui::ID_EDIT_PASTE:  // paste
    case 32866:  // undo
    case platform::ui::ID_EDIT_UNDO:
        return true;
    default: return false;
    }
}

bool IsMoreViewCommand(int command)
{
    switch (command) {
    case ProgramCommand::AddLineItemDetails:
    case CTaxView::kLineItemDetailsKey:
    case ProgramCommand::FormInstructions:
    case ProgramCommand::FormInstructionsButton:
    case ProgramCommand::FormTitleTab:
    case ProgramCommand::DocumentTitleTab:
    case ProgramCommand::ClearAllEstimates:
    case ProgramCommand::SendToSupport:
    case ProgramCommand::OpenSupportingForm:
    case ProgramCommand::DeleteText:
    case platform::ui::ID_FILE_PRINT_PREVIEW:
    case platform::ui::ID_FILE_PRINT:
    case platform::ui::ID_FILE_PRINT_DIRECT:
    case ProgramCommand::DeviceId:
    case ProgramCommand::DeviceData: return true;
    default: return false;
    }
}

void NotAvailableYet(const std::string& function)
{
    Tax::Log(2, (function + " is not part of the program yet").c_str());
    platform::MessageBox(function + " is not available yet.", "Quorin", platform::MB_OK | platform::MB_ICONINFORMATION);
}

}  // namespace

ICalcField* CTaxView::FocusedField()
{
    if (browser_ == nullptr || !model_) return nullptr;
    const HtmlBrowser::PageElement element = ActiveElement();
    if (element.id.empty()) return nullptr;
    const ResolvedField target = model_->ResolveElementId(element.id);
    return target ? target.field : nullptr;
}

std::optional<bool> CTaxView::CommandEnabled(int command)
{
    switch (command) {
    case ProgramCommand::AddLineItemDetails: {
        ICalcField* field = FocusedField();
        return field != nullptr && KindTakesDetails(field->GetKind());
    }
    // Opening the supporting form and the preview are the forms view's.
    case ProgramCommand::OpenSupportingForm:
    case platform::ui::ID_FILE_PRINT_PREVIEW:
    case platform::ui::ID_FILE_PRINT: return false;
    default: return IsMoreViewCommand(command) ? std::optional<bool>(true) : std::nullopt;
    }
}

bool CTaxView::OnCmdMsg(platform::ui::CommandId id, platform::ui::CmdCode code, platform::ui::CmdUI* ui)
{
    // The main menu's field and clipboard commands act on the page's field,
    // as its own menu and keys do, unless the user is in the form under it.
    if (IsPageFieldCommand(static_cast<int>(id)) && browser_ != nullptr && !FormWindowHasKeyboard()) {
        switch (code) {
        case platform::ui::CmdCode::UpdateUI:
            if (ui != nullptr) UpdatePageFieldCommand(static_cast<int>(id), *ui);
            return true;
        case platform::ui::CmdCode::FindHandler: return true;
        case platform::ui::CmdCode::Command: OnFieldCommand(static_cast<int>(id)); return true;
        }
    }
    if (IsMoreViewCommand(id)) {
        switch (code) {
        case platform::ui::CmdCode::UpdateUI:
            if (ui != nullptr) ui->Enable(CommandEnabled(id).value_or(true));
            return true;
        case platform::ui::CmdCode::FindHandler: return true;
        case platform::ui::CmdCode::Command:
            if (!OnTitleTabCommand(id)) OnViewCommand(id);
            return true;
        }
    }
    return View::OnCmdMsg(id, code, ui);
}

// As the page's field menu would show the command for the focused field;
// the page's own Undo (32866) is always there.
void CTaxView::UpdatePageFieldCommand(int command, platform::ui::CmdUI& ui)
{
    if (command == 32866 || !model_) {
        ui.Enable(command == 32866);
        return;
    }
    const std::array<int, 4> status{browser_->QueryStatusWB(12), browser_->QueryStatusWB(11),
                                    browser_->QueryStatusWB(13), browser_->QueryStatusWB(kBrowserUndo)};
    const FieldMenuState state = model_->ContextMenuState(2, ActiveElement(), true, status);
    switch (command) {
    case ProgramCommand::MarkEstimate:
        ui.Enable(state.estimateEnabled);
        ui.SetCheck(state.estimateChecked ? 1 : 0);
        break;
    case ProgramCommand::Override: ui.Enable(state.overrideEnabled); break;
    case ProgramCommand::ClearOverride: ui.Enable(state.clearOverrideEnabled); break;
    case ProgramCommand::ShowCalendar:
        ui.Enable(state.calendarEnabled);
        ui.SetText(state.calendarText);
        break;
    case platform::ui::ID_EDIT_COPY: ui.Enable(state.copyEnabled); break;
    case platform::ui::ID_EDIT_CUT: ui.Enable(state.cutEnabled); break;
    case platform::ui::ID_EDIT_PASTE: ui.Enable(state.pasteEnabled); break;
    case platform::ui::ID_EDIT_UNDO: ui.Enable(state.undoEnabled); break;
    default: ui.Enable(false); break;
    }
}

bool CTaxView::OnMoreViewCommand(int command)
{
    switch (command) {
    case kLineItemDetailsKey:
    case ProgramCommand::AddLineItemDetails: {
        if (SendMessage(WindowMessage::CommitEntry, 0, 1) == 0 || browser_ == nullptr || !model_) return true;
        const HtmlBrowser::PageElement element = ActiveElement();
        if (!element.id.empty()) model_->OnDetailsClicked(element.id);
        return true;
    }
    case ProgramCommand::ClearAllEstimates: {
        if (platform::MessageBox("Are you sure you want to clear all estimates on all forms?", "Quorin",
                                 platform::MB_YESNO | platform::MB_ICONQUESTION) != platform::IDYES)
            return true;
        auto* services = dynamic_cast<Forms::IFieldStateServices*>(&EntryServices());
        if (host_ == nullptr || services == nullptr) return true;
        std::vector<IFormManager*> modules;
        for (int index = 1; index <= host_->GetModuleCount(); ++index) {
            CTaxModule* module = host_->GetModuleAt(index);
            if (module != nullptr && module->IsActive() && module->GetFormManager() != nullptr)
                modules.push_back(module->GetFormManager());
        }
        Forms::ClearAllEstimates(modules, *services);
        RefreshPageValues();
        return true;
    }
    case ProgramCommand::OpenSupportingForm: NotAvailableYet("Opening a supporting form from the interview"); return true;
    case platform::ui::ID_FILE_PRINT_DIRECT: PrintViewPage(); return true;
    case ProgramCommand::DeleteText:
        if (browser_ != nullptr) {
            browser_->ExecScript("document.execCommand('delete');");
            viewState_.edited = true;
        }
        return true;
    default: return false;  // the rest reach the application
    }
}

// The view as it shows, on the default printer, scaled to fit one page.
bool CTaxView::PrintViewPage()
{
    const QPixmap shown = grab();
    std::unique_ptr<QPagedPaintDevice> printer = PrintView::PrinterPort().OpenPrinter("Quorin 2016");
    QPainter painter;
    if (!printer || shown.isNull() || !painter.begin(printer.get())) {
        Tax::Log(2, "CTaxView::PrintViewPage could not open the default printer");
        platform::MessageBox("The page could not be printed: no printer is available.", "Quorin",
                             platform::MB_OK | platform::MB_ICONEXCLAMATION);
        return false;
    }
    const QSize page(printer->width(), printer->height());
    const QSize fitted = shown.size().scaled(page, Qt::KeepAspectRatio);
    painter.drawPixmap(QRect(QPoint(0, 0), fitted), shown);
    return painter.end();
}

void CTaxView::HoldFormWindowDrawing()
{
    formWindow_->setUpdatesEnabled(false);
    // A page that never reports its load does not freeze the form.
    QTimer::singleShot(kFormDrawingHoldMs, formWindow_, [this] { ReleaseFormWindowDrawing(); });
}

void CTaxView::ReleaseFormWindowDrawing()
{
    if (formWindow_ == nullptr || formWindow_->updatesEnabled()) return;
    formWindow_->setUpdatesEnabled(true);
    formWindow_->update();
}

LRESULT CTaxView::OnDocumentComplete(WPARAM, LPARAM)
{
    ReleaseFormWindowDrawing();
    // The form pane and the tabs follow the question on screen.
    if (!QuestionShowsForm()) documentPaneShown_ = false;
    LayOutFormPane();
    RecheckSubStepTab();
    update();
    // A plain list's stored choice is its module value, which the page
    // cannot match to the list's texts: the program puts every choice in.
    if (browser_ != nullptr && !shownQuestion_.empty()) browser_->RefreshLoadedPageValues();
    // The keyboard goes to the page, out of the form under it; the page has
    // put it in its first control as it showed.
    if (browser_ != nullptr && IsCurrentView()) browser_->setFocus(Qt::OtherFocusReason);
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
