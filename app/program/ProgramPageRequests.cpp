#include "app/program/ProgramPageRequests.h"

#include <QDialog>
#include <QTimer>
#include <cstdlib>
#include <map>
#include <optional>
#include <string_view>

#include "app/core/AppPrinting.h"
#include "app/core/CTaxApp.h"
#include "app/program/ProgramAvailability.h"
#include "app/program/ProgramCorrection.h"
#include "app/program/ProgramImports.h"
#include "app/program/ProgramLearnMore.h"
#include "app/program/ProgramPageForms.h"
#include "app/program/ProgramPageSteps.h"
#include "app/program/ProgramQuestionDialog.h"
#include "app/core/StartupObjects.h"
#include "app/frame/CMainFrame.h"
#include "app/frame/CRefundBox.h"
#include "app/frame/CTaxView.h"
#include "app/pagerequests/PageButtonRouter.h"
#include "app/pagerequests/PageLinks.h"
#include "app/pagerequests/PageNavigation.h"
#include "document/taxdoc/InterfaceStats.h"
#include "efile/device/DeviceIdentifier.h"
#include "efile/manager/QuorinTransactionManager.h"
#include "efile/returnhelpers/ReturnHelpers.h"
#include "forms/window/FormHelp.h"
#include "foundation/constants/CommandIds.h"
#include "foundation/log/ILogger.h"
#include "foundation/misc/MiscTextStates.h"
#include "foundation/strings/StrHelpers.h"
#include "help/center/HelpCenter.h"
#include "help/context/HelpContext.h"
#include "html/browser/BrowserDlgServices.h"
#include "html/browser/BrowserServices.h"
#include "html/browser/CTaxBasicBrowserDlg.h"
#include "html/browser/CTaxBrowserDlg.h"
#include "html/browser/ResourceReferences.h"
#include "interview/qrml/HTMLTextFilter.h"
#include "interview/scripts/DesktopInterviewManager.h"
#include "modules/access/ModuleFieldSetters.h"
#include "modules/callback/CTaxAppObject.h"
#include "modules/features/DisabledFeatures.h"
#include "modules/helpbooks/HelpBooks.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/product/QuorinProductInfo.h"
#include "online/http/BrowserLauncher.h"
#include "online/http/ServerMode.h"
#include "online/http/UrlBuilder.h"
#include "online/http/WebLinks.h"
#include "platform/core/Prompt.h"
#include "platform/ui/FrameWindow.h"
#include "platform/ui/StandardIds.h"
#include "print/center/PrintCenterPages.h"
#include "print/center/PrintListTree.h"
#include "print/jobs/DirectPrint.h"
#include "print/jobs/PrintListRecords.h"
#include "print/view/CTaxPrinterDlg.h"
#include "print/view/PageRenderer.h"
#include "store/desktopdata/DesktopDataManager.h"

namespace ProgramPageRequests {

using namespace PageRequests;

namespace {

// A pop-up over a page: a program page, or a page of the web site composed
// by the program.
void ShowPopup(CTaxView& view, const std::string& address, const NavigationStep& step)
{
    CTaxBrowserDlg dialog(&view);
    dialog.m_strUrl = address;
    if (step.noButtons) dialog.m_bPrintButton = dialog.m_bCloseButton = false;
    if (step.noPrint) dialog.m_bPrintButton = false;
    if (step.width > 0) dialog.SetMinTrackSize(step.height, step.width);
    dialog.DoModal();
}

// A page of a help book a page asked for by its file and key, in a
// dialog of the size the page's link gives.
void ShowBookPage(CTaxView& view, const NavigationStep& step)
{
    const Tax::QuorinProductInfo* product = theModuleManager.GetProductInfo();
    const std::string address = step.dataFile + "/" + step.key.substr(std::string_view("FILE_").size());
    const std::optional<HelpBooks::DatPage> page =
        product != nullptr ? HelpBooks::LoadDatPage(*product, address) : std::nullopt;
    if (!page) {
        Tax::Log(2, ("The interview page asked for the help page " + address + ", which no help book holds").c_str());
        platform::MessageBox("The help page " + address + " could not be found among the program's help books.",
                             "Quorin", platform::MB_OK | platform::MB_ICONEXCLAMATION);
        return;
    }
    // The book's mark-up as the interview's: its conditions and legacy tags
    // filtered, its pictures (the page's icon) the program's resources.
    HTMLTextFilter filter;
    filter.m_pModuleManager = &theModuleManager;
    std::string text;
    filter.Filter(text, page->text);
    // The help page's own links open in the user's browser; the page stays.
    CTaxBasicBrowserDlg dialog(&view);
    dialog.m_strHtml = Html::ResolveResourceReferences(text);
    dialog.m_strTitle = page->title;
    dialog.SetMinTrackSize(step.height, step.width);
    dialog.DoModal();
}

}  // namespace

void OpenHelpLink(const std::string& link)
{
    HelpCenter::HandleHelpLink(link);
}

void OnPageButton(const PageButtonRouter<CTaxView>& buttons, CTaxView& view, const std::string& name,
                  const std::string& script)
{
    const ButtonRoute route = buttons.Route(view, name, script);
    switch (route.outcome) {
    case ButtonOutcome::Answered: break;
    case ButtonOutcome::NotAvailable:
        ProgramAvailability::NotAvailable(route.row->function, ButtonRoleName(route.row->owner));
        break;
    case ButtonOutcome::NoRow:
        // The page's scripts name buttons of other editions and years too.
        Tax::Log(3, ("The page button " + name + " is no button of this program").c_str());
        break;
    }
}

int OnNavigation(CTaxApp& app, CTaxView& view, const std::string& url, bool inFrame)
{
    const Tax::QuorinProductInfo* product = theModuleManager.GetProductInfo();
    const bool retail = product != nullptr && (product->isEdition(7) || product->isEdition(8));
    const NavigationDecision decision = DecideNavigation(url, inFrame, view.PageHost().Address(), retail);
    for (const NavigationStep& step : decision.steps) {
        switch (step.action) {
        case NavigationAction::PageDialog: ShowPopup(view, step.address, step); break;
        case NavigationAction::UserBrowser: OpenInExternalBrowser(step.address); break;
        case NavigationAction::WebDialog:
            ShowPopup(view, UrlBuilder(step.service, step.address, false, false).url, step);
            break;
        case NavigationAction::WebBrowser: UrlBuilder(step.service, step.address, true, false); break;
        case NavigationAction::PrintBankApp: {
            PrintJobs::DirectPrint context = ProgramDirectPrint(app);
            PrintJobs::PrintBankApplication(context);
            break;
        }
        case NavigationAction::DonationImport: app.Views().ShowDonationImport(); break;
        case NavigationAction::Command: app.PostCommand(step.command); break;
        case NavigationAction::HelpTopic:
            // The page's request is answered first: the dialog opens after
            // it, never inside the page's own call.
            QTimer::singleShot(0, &view, [&view, step] { ShowBookPage(view, step); });
            break;
        case NavigationAction::PostLink: view.PostPageLink(step.address); break;
        case NavigationAction::Refused:
            Tax::Log(2, ("The interview page asked for an address the program does not open: " + step.address).c_str());
            break;
        }
    }
    return decision.result;
}

namespace {

// The planner's state and amount cleared once the user says so; the state
// returns page is drawn again without the planner's row.
void DeletePlannerOnceConfirmed(CTaxView& view)
{
    const std::string state = Misc::StatePlannerState(&theModuleManager);
    if (state.empty()) return;
    if (platform::MessageBox("Delete the state planner for " + state + "?", "Quorin",
                             platform::MB_YESNO | platform::MB_ICONQUESTION) != platform::IDYES)
        return;
    if (!Misc::DeleteStatePlanner(&theModuleManager)) return;
    ModuleAccess::MarkFederalModified(&theModuleManager, true);
    view.GoToQuestion("IV_USInterview", "StateQnA", 1);
}

}  // namespace

int OnLink(CTaxApp& app, CTaxView& view, const std::string& link)
{
    const LinkDecision decision = DecidePageLink(link);
    for (const LinkStep& step : decision.steps) {
        switch (step.action) {
        case LinkAction::ReviewForm:
            if (step.quickEntry) {
                ProgramPageForms::QuickEntryFromLink(app, view, step.formId, step.copy);
            } else {
                view.GoToQuestion(step.script, step.question, 0x11);
            }
            break;
        case LinkAction::Message: platform::MessageBox(step.text, "Quorin", platform::MB_OK); break;
        case LinkAction::WebLink: ::OpenWebLink(step.code, {}); break;
        case LinkAction::Redirect: UrlBuilder(1, "tax_redirect.asp?link=" + step.text, true, false); break;
        case LinkAction::PrintQuestion: ProgramPageSteps::PrintQuestion(view); break;
        case LinkAction::ContinueCheck: view.ContinueWithCheck(step.form, step.field, step.selector); break;
        case LinkAction::HelpLink:
            // The return counts the glossary links its pages follow.
            if (StrStartsWithNoCase(step.text, "glossary:"))
                InterfaceStats::Increment(&theDataManager, InterfaceStats::GlossaryLinks);
            OpenHelpLink(step.text);
            break;
        case LinkAction::LoadAssociatedForm: ProgramPageForms::OpenAssociatedForm(app, view); break;
        case LinkAction::EfileStatus: app.PostCommand(ProgramCommand::CheckEfileStatus); break;
        case LinkAction::PrintForm: ProgramPageForms::PrintLinkedForm(app, view, step.formId, step.copy); break;
        case LinkAction::ProgramHelp: OpenHelpLink("topic:program help/default"); break;
        case LinkAction::QuestionDialog:
            // The page under the dialog shows what its answers changed.
            if (ProgramQuestionDialog::Show(view, step.script, step.question, step.copy) &&
                CMainFrame::GetCurrentView() == &view)
                view.RefreshQuestion();
            break;
        case LinkAction::StatePlanner:
            if (step.text == "EDIT")
                view.GoToQuestion("IV_USInterview", "StatePlanner", 1);
            else
                DeletePlannerOnceConfirmed(view);
            break;
        case LinkAction::LearnMore:
            InterfaceStats::Increment(&theDataManager, InterfaceStats::LearnMoreLinks);
            ProgramLearnMore::ShowForPage(view, step.text);
            break;
        case LinkAction::EfilePrintCenter:
            // The e-file copy of the federal return.
            app.Printing().ShowPrintCenter(PrintCenter::SettingsKind::Return,
                                           PrintCenter::PrintReturnType::FederalEfileCopy);
            break;
        }
    }
    return decision.result;
}

// The view's commands that reach the application and the return.
bool OnViewCommand(CTaxApp& app, CTaxView& view, int command)
{
    CTaxModule* federal = theModuleManager.GetFederalModule();
    switch (command) {
    case ProgramCommand::Privacy: UrlBuilder(1, "privacy-policy", true, false); return true;
    case ProgramCommand::FederalRefundBox: app.PostCommand(ProgramCommand::TaxSummary); return true;  // the federal refund box: the tax summary
    case ProgramCommand::StateRefundBox:                                       // the state refund box
        if (theModuleManager.GetDisabledFeatures()->isFeatureDisabled("ADDSTATE")) {
            app.PostCommand(ProgramCommand::StateInterview);
        } else {
            // The tax summary of the state the box shows (on a 1040 the snapshot).
            std::string state = view.RefundBox() != nullptr ? view.RefundBox()->StateName() : std::string();
            if (state.size() != 2) {
                std::string code;
                Misc::StateNameToAbbreviation(code, state.c_str());
                state = code;
            }
            app.Views().ShowTaxSummary(state);
        }
        return true;
    case ProgramCommand::StaffKeyD:  // Ctrl+Shift+Alt+D
        ModuleAccess::SetFieldValue(federal, "EFAlerted", 0, 0);
        app.WriteProfileInt("SETTINGS", "BPDC", 1);
        return true;
    case ProgramCommand::EfileBypass:  // Ctrl+Shift+Alt+U
        if (federal != nullptr) {
            ModuleAccess::SetFieldValue(federal, "EFByPass", 1, 0);
            view.Continue();
        }
        return true;
    case ProgramCommand::FormInstructions:
    case ProgramCommand::FormInstructionsButton:
        // The application's instructions of what is on screen (it counts them).
        app.OnCmdMsg(ProgramCommand::FormInstructions, platform::ui::CmdCode::Command, nullptr);
        return true;
    case ProgramCommand::SendToSupport:
        app.OnCmdMsg(ProgramCommand::SendToSupport, platform::ui::CmdCode::Command, nullptr);
        return true;
    case platform::ui::ID_FILE_PRINT_PREVIEW:
        if (ProgramAvailability::FeatureOn(app, "PREVIEWFORMPRINTING"))
            app.Printing().PrintOpenReturn(TaxApp::PrintRoad::Preview);
        return true;
    case ProgramCommand::DeviceId: {
        DeviceIdentifier().Compute();
        if (federal != nullptr)
            ModuleAccess::SetFieldText(federal, "CreateReturnDeviceID", DeviceIdentifier::Get().c_str(), 1);
        return true;
    }
    case ProgramCommand::DeviceData: app.Efile().SetReturnDeviceInfo(); return true;
    case ProgramCommand::OpenSupportingForm: ProgramPageForms::OpenSupportingForm(view); return true;
    default: return false;
    }
}

namespace {

// The browsers' page calls reach the program: module fields a page sets, the
// interview's state.
class BrowserServices : public HtmlBrowser::IBrowserServices {
public:
    explicit BrowserServices(CTaxApp& app) : app_(app) {}
    bool ImportOfxResponse(const std::string& response) override { return ProgramImports::ImportOfxResponse(response); }
    void SetCustomBool(const std::string& module, const std::string& field, bool value) override
    {
        if (CTaxModule* target = theModuleManager.FindModule(module.c_str()))
            ModuleAccess::SetFieldValue(target, field.c_str(), value ? 1 : 0, 0);
        else
            Tax::Log(2, ("A page set a field of the unknown module " + module).c_str());
    }
    void SetCustomText(const std::string& module, const std::string& field, const std::string& value) override
    {
        if (CTaxModule* target = theModuleManager.FindModule(module.c_str()))
            ModuleAccess::SetFieldText(target, field.c_str(), value.c_str(), 0);
        else
            Tax::Log(2, ("A page set a field of the unknown module " + module).c_str());
    }
    void HandleHelpLink(const std::string& link) override { OpenHelpLink(link); }
    // A filing page tells the federal item being filed its processing
    // status; the return's submission record keeps it.
    void SetFederalProcessingStatus(int status) override
    {
        Quorin::QuorinTransactionManager* record = Quorin::QuorinTransactionManager::ForHost(&theModuleManager);
        const Quorin::TransactionModule* item = record != nullptr ? record->GetFirstSelectedFederalModule() : nullptr;
        if (item == nullptr)
            return;
        record->SetModuleEfStatus(item->GetName(), item->GetReturnType(), status);
        record->Save();
    }
    // A page's print request and its blank-form request take the direct
    // print commands, as every other print does: the print dialog, the
    // modules' queue, one exit of the output.
    bool PrintDocument(const std::string& html, const std::string& name) override
    {
        PrintJobs::DirectPrint context = ProgramDirectPrint(app_);
        PrintJobs::PrintDocument(context, "string:" + html, name, true, false);
        return true;
    }
    bool PrintBlankForm(const std::string& form, const std::string& title, bool outsideDialog) override
    {
        // The module the form name's first two letters name; else federal.
        CTaxModule* module = form.size() >= 2 ? theModuleManager.FindModule(form.substr(0, 2).c_str()) : nullptr;
        if (module == nullptr)
            module = theModuleManager.GetFederalModule();
        PrintJobs::DirectPrint context = ProgramDirectPrint(app_);
        PrintJobs::PrintBlankForm(context, module, form, title, outsideDialog);
        return true;
    }
    // The print list's nodes through a print dialog without preview, to the
    // PDF folder's "Tax Return" file by default.
    bool PrintPostedList(const std::map<std::string, std::string>& fields) override
    {
        const auto mode = fields.find("printtree_id");
        const int treeMode = mode != fields.end() ? std::atoi(mode->second.c_str()) : 0;
        const PrintCenter::PrintListTree tree(&theModuleManager, treeMode);
        PrintJobs::DirectPrint context = ProgramDirectPrint(app_);
        PrintCenter::PrintJobOptions options(&theModuleManager, &theAppObject);
        const auto dialog = [&](PrintCenter::PrintJobOptions& chosen) {
            CTaxPrinterDlg printer(app_.GetMainWnd());
            printer.setTitle("Print");
            printer.options().noPreview = true;
            printer.setCopies(app_.GetProfileInt("Print", "PrintCopies", 1));
            printer.setPdfPath(PrintView::DefaultPdfPath(&theModuleManager, context.pdfFolder, "Tax Return"));
            if (printer.exec() != QDialog::Accepted)
                return false;
            printer.BuildJobOptions(chosen);
            return true;
        };
        return PrintJobs::PrintSelected(tree, fields, options, dialog, context.environment);
    }
    bool IsInterviewActive() override { return dynamic_cast<CTaxView*>(app_.Views().GetActiveView()) != nullptr; }
    // A page's post of a correction text: the correction center opens once
    // the post has returned, so the posting page is not held by its dialog.
    void OpenCorrectionCenter(const std::string& body) override
    {
        QTimer::singleShot(0, [this, body] { ProgramCorrection::ShowCorrectionCenter(app_, body); });
    }

private:
    CTaxApp& app_;
};

// The HTML dialogs' interview links go to the question in the main view.
class DialogServices : public Html::DefaultBrowserDlgServices {
public:
    explicit DialogServices(CTaxApp& app) : app_(app) {}
    void GotoInterviewQuestion(const std::string& script, const std::string& question) override
    {
        app_.Views().GotoInterviewQuestion(script, question, 1);
    }
    // The answer center's help links: guidance, instructions and topics of
    // the books. Its page is the web site's: a topic link that names a
    // scheme ("file:", "taxform:") is refused, not dispatched.
    void OpenHelpLink(const Html::DialogLinks::HelpLink& link) override
    {
        using Kind = Html::DialogLinks::HelpLink::Kind;
        switch (link.kind) {
        case Kind::Guidance:
            HelpContext::SetGuidanceLink(link.link);
            HelpCenter::ShowGuidance();
            break;
        case Kind::Instructions:
            HelpContext::SetHelpContext(link.book, link.topic);
            HelpCenter::ShowInstructions();
            break;
        case Kind::InstructionsLink:
            HelpContext::SetHelpContext(link.book, link.topic);
            HelpCenter::HandleHelpLink(link.link);
            break;
        case Kind::TopicLink:
            if (link.link.find(':') == std::string::npos)
                HelpCenter::HandleHelpLink(link.link);
            else
                HelpCenter::HandleHelpLink(link.link, nullptr, HelpLinks::LinkOrigin::Remote);
            break;
        case Kind::None: break;
        }
    }
    bool ShowLearnMore(QWidget& dialog, const QRect& anchor, const std::string& topic) override
    {
        // The return counts the Learn More links followed in its dialogs.
        InterfaceStats::Increment(&theDataManager, InterfaceStats::LearnMoreLinks);
        ProgramLearnMore::Show(dialog, anchor, topic);
        return true;
    }
    std::string BuildWebUrl(int service, const std::string& page, bool openInBrowser, bool secure) override
    {
        return UrlBuilder(service, page, openInBrowser, secure).url;
    }
    Html::FaqContext CurrentFaqContext() override
    {
        Html::FaqContext context;
        if (const Tax::QuorinProductInfo* product = theModuleManager.GetProductInfo()) {
            context.retailEdition = product->isEdition(7) || product->isEdition(8);
            context.freeEdition = product->isEdition(12);
            context.productType = product->getProductType();
        }
        context.testServer = ServerMode::instance().isTest();
        if (const stQuestion* question = theInterviewManager.GetCurrentQuestion()) {
            context.script = question->m_strScript;
            context.question = question->m_strName;
        }
        return context;
    }

private:
    CTaxApp& app_;
};

}  // namespace

namespace {

// F2 in a form window: the application's instructions of what is on screen,
// as everywhere else.
class FormWindowHelp final : public Forms::IFormHelp {
public:
    explicit FormWindowHelp(CTaxApp& app) : app_(app) {}
    void ShowFormInstructions(const std::string& /*topic*/, const std::string& /*title*/) override
    {
        app_.OnCmdMsg(ProgramCommand::FormInstructions, platform::ui::CmdCode::Command, nullptr);
    }

private:
    CTaxApp& app_;
};

}  // namespace

void InstallBrowserServices(CTaxApp& app)
{
    static std::unique_ptr<FormWindowHelp> formHelp;
    formHelp = std::make_unique<FormWindowHelp>(app);
    Forms::SetFormHelp(formHelp.get());
    static std::unique_ptr<BrowserServices> browserServices;
    static std::unique_ptr<DialogServices> dialogServices;
    browserServices = std::make_unique<BrowserServices>(app);
    dialogServices = std::make_unique<DialogServices>(app);
    HtmlBrowser::SetBrowserServices(browserServices.get());
    Html::SetBrowserDlgServices(dialogServices.get());
}

}  // namespace ProgramPageRequests
