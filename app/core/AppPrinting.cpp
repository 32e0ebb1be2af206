// File > Print Return, Print Preview and Print to PDF, the print center's
// commands and the preparer's print commands, handed to the print center's
// flow with the environment it runs in; one form copy and the interview's
// print buttons through the direct print commands; Custom Print and Print
// Setup.

#include "app/core/AppPrinting.h"

#include <memory>
#include <string>

#include "app/core/BatchOperationGuard.h"
#include "app/core/ProgramPracticeLists.h"
#include "app/core/StartupObjects.h"
#include "foundation/constants/WindowMessages.h"
#include "efile/bankapp/RepBankAppTracker.h"
#include "foundation/constants/CommandIds.h"
#include "foundation/misc/Misc.h"
#include "modules/callback/CTaxAppObject.h"
#include "modules/access/ModuleDesktop.h"
#include "modules/access/ModuleFieldSetters.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/FormRec.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "platform/core/Prompt.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/Document.h"
#include "platform/ui/FrameWindow.h"
#include "platform/ui/MessageMapBuilder.h"
#include "platform/ui/StandardIds.h"
#include "platform/ui/View.h"
#include "practice/services/ReturnRecords.h"
#include "prepdata/helpers/UserSecurity.h"
#include "print/center/PracticeLists.h"
#include "print/center/PrintCenterLists.h"
#include "print/center/PrintCenterPages.h"
#include "print/centerflow/PrintCenterFlow.h"
#include "print/jobs/ClientPrintJobs.h"
#include "print/jobs/DirectPrint.h"
#include "print/jobs/PrintJobs.h"
#include "print/view/PrinterPort.h"

namespace {

// Preparer > Print Reports; the reports of 1040 figures leave the menu
// without the 1040 edition.
struct ClientReportCommand {
    platform::ui::CommandId id;
    // Decides only whether the command also gets the update handler that can take it off the menu;
    // the command handler is the same for both kinds.
    bool of1040;
};
// GetMessageMap turns each row into a command bound to OnClientReport, so a new report needs a row
// here and an id that RunReportCommand understands, unless OnClientReport handles it itself.
constexpr ClientReportCommand kClientReportCommands[] = {
    {ProgramCommand::ClientReportUnpaidBilling, false},      {ProgramCommand::ClientReportAllBilling, false},
    {ProgramCommand::ClientReportPaidBilling, false},        {ProgramCommand::ClientReportAverageFees, false},
    {ProgramCommand::ClientReportPracticeSummary, true},     {ProgramCommand::ClientReportAdjustedGrossIncome, true},
    {ProgramCommand::ClientReportClientManager, false},      {ProgramCommand::ClientReportContactList, false},
    {ProgramCommand::ClientReportMailingList, false},        {ProgramCommand::ClientReportSelfEmployment, true},
    {ProgramCommand::ClientReportEstimatedPayments, true},   {ProgramCommand::ClientReportCustom, false},
    {ProgramCommand::RefundChangedReport, false},
};

// The practice's client returns for the multi-client jobs: a client's return
// is opened by its file, the batch flag is the application's.
class ProgramClientReturns final : public PrintJobs::IClientReturns {
public:
    ProgramClientReturns(TaxApp::IAppRun& run, TaxApp::RoleUses<TaxApp::IPrepRole> roles) : run_(run), roles_(roles) {}
    bool Open(const std::string& clientId) override
    {
        // The list is read again on each call and ids are compared as decimal text: client 7
        // matches "7" but not "007". The first match decides. If it has no file name, the answer
        // is false without an attempt to open anything, and an id found nowhere ends in false too.
        for (const PrintCenter::PracticeClientRecord& client :
             PrintCenter::PracticeLists().ReadClients("PrintCenter::OpenClient"))
            if (std::to_string(client.clientId) == clientId)
                return !client.fileName.empty() && roles_.Prep().PrepOpenDocument(client.fileName);
        return false;
    }
    std::unique_ptr<void, void (*)(void*)> HoldBatch() override
    {
        // The caller sees only a void pointer, so the deleter has to cast back to
        // BatchOperationGuard for its destructor to run. The guard lives exactly as long as the
        // returned pointer, so the caller must keep it through the whole batch.
        return {new BatchOperationGuard(run_), [](void* guard) { delete static_cast<BatchOperationGuard*>(guard); }};
    }
    bool PrintClientRight() override { return PrepHelpers::CheckPrepUserRight(PrintJobs::kPrintClientRight, true); }

private:
    TaxApp::IAppRun& run_;
    TaxApp::RoleUses<TaxApp::IPrepRole> roles_;
};

}  // namespace

// Members are built in the order the header declares them, with flow_ last. The practice lists and
// the client opener therefore exist before the flow receives this object as its host, and they are
// destroyed after it. Keep flow_ last when adding members it may ask for.
AppPrinting::AppPrinting(const TaxApp::RoleContext& context)
    : app_(context.app), services_(context.services), return_(context.openReturn), roles_(context.roles),
      practice_(std::make_unique<ProgramPracticeLists>(context.roles)),
      clients_(std::make_unique<ProgramClientReturns>(context.run, context.roles)),
      flow_(*this, theModuleManager, &theAppObject)
{
    // The lists installed before are remembered so that the destructor can put them back.
    previousPractice_ = PrintCenter::SetPracticeLists(practice_.get());
}

AppPrinting::~AppPrinting()
{
    // The former lists return only if ours are still the installed ones; otherwise a set installed
    // later would be thrown out. This has to happen in the destructor's body, while practice_
    // still exists, or the print center would be left holding a pointer to deleted lists.
    if (&PrintCenter::PracticeLists() == practice_.get())
        PrintCenter::SetPracticeLists(previousPractice_);
}

bool AppPrinting::PrintOpenReturn(TaxApp::PrintRoad road)
{
    using PrintCenter::ReturnRoad;
    // Preview and Pdf are tested by name and any other road prints, so a road added to PrintRoad
    // would print until it gets its own branch here.
    return flow_.PrintOpenReturn(road == TaxApp::PrintRoad::Preview ? ReturnRoad::Preview
                                 : road == TaxApp::PrintRoad::Pdf   ? ReturnRoad::Pdf
                                                                    : ReturnRoad::Print);
}

PrintJobs::Environment AppPrinting::JobEnvironment()
{
    // Built afresh for each request, so the parent is the main window of that moment. Two of the
    // callbacks capture this object, and the environment must not be used after it is gone.
    PrintJobs::Environment environment;
    environment.parent = app_.GetMainWnd();
    environment.activityLog = [](const std::string& entry) { Tax::ReturnRecords().AddActivityLogEntry(entry); };
    environment.switchProduct = [this](int returnType) { return return_.SwitchProduct(returnType); };
    environment.printViewClosed = [this](platform::ui::View* owner) { AfterPrintView(owner); };
    return environment;
}

// A job printed from the client manager over a return never saved leaves a
// fresh return behind it, as a new start would.
void AppPrinting::AfterPrintView(platform::ui::View* owner)
{
    // The new return is made only if the client manager is active and is still the view the job
    // began over. The owner is compared by address and never dereferenced, so it need not be alive
    // any more.
    if (owner == nullptr || !roles_.Views().IsClientManagerActive() || roles_.Views().GetActiveView() != owner)
        return;
    const platform::ui::Document* document = return_.GetActiveDocument();
    if (document == nullptr) return;
    // An empty path and an untitled file name both count as never saved. A return with a real file
    // name stays open.
    const std::string path = document->GetPathName();
    if (path.empty() || IsUntitledFileName(path)) return_.NewReturn();
}

int AppPrinting::ShowPrintCenter(int page, int returnType, CTaxModule* stateModule, int labelType, bool estimateOnly)
{
    // The request is filled by position, so these five values must keep the order of the flow's
    // request fields.
    return flow_.Show({page, returnType, stateModule, labelType, estimateOnly});
}

QWidget* AppPrinting::DialogParent()
{
    return app_.GetMainWnd();
}

bool AppPrinting::InClientManager()
{
    return roles_.Views().IsClientManagerActive();
}

bool AppPrinting::InFormsView()
{
    return roles_.Views().IsFormsViewActive();
}

bool AppPrinting::AskToSaveModifiedReturn()
{
    return return_.AskToSaveModifiedReturn();
}

bool AppPrinting::AutoSaveOn()
{
    // A missing setting reads as 0 and means off; any other number means on.
    return services_.GetProfileInt("SETTINGS", "AUTOSAVE", 0) != 0;
}

bool AppPrinting::ReturnHasFileName()
{
    const platform::ui::Document* document = return_.GetActiveDocument();
    // This is the opposite of the never-saved test in AfterPrintView, with no open document
    // counting as false. The two should change together, or a return could count as saved in one
    // place and unsaved in the other.
    return document != nullptr && !document->GetPathName().empty() && !IsUntitledFileName(document->GetPathName());
}

void AppPrinting::SaveReturn()
{
    // The save goes through the frame's own File > Save command, so it takes the same path as the
    // user's. Without a main window nothing is saved, and the caller is not told.
    if (platform::ui::FrameWindow* frame = app_.GetMainWnd())
        frame->SendMessage(platform::ui::WM_COMMAND, platform::ui::ID_FILE_SAVE, 0);
}

void AppPrinting::PostCommand(int command)
{
    services_.PostCommand(command);
}

void AppPrinting::NewReturn()
{
    return_.NewReturn();
    // The jobs opened the clients' returns in the main window: the user goes
    // back to the client manager the print started from.
    if (!roles_.Views().IsClientManagerActive()) roles_.Views().ShowClientManager(true, TaxApp::ClientManagerTab::Last);
}

int AppPrinting::StoredCopies()
{
    // One copy is the answer when no number has been stored.
    return services_.GetProfileInt("Print", "PrintCopies", 1);
}

PrintJobs::IClientReturns& AppPrinting::ClientReturns()
{
    return *clients_;
}

void AppPrinting::OnClientReport(platform::ui::CommandId id)
{
    // The right and the feature are checked before the client manager comes forward, so a refusal
    // leaves the user in the view he was in.
    if (!PrepHelpers::CheckPrepUserRight(PrintJobs::kPrintClientRight, true))
        return;
    // Only the estimated payments report depends on a feature switch; for the other ids the
    // comparison fails first and the switch is not asked.
    if (id == ProgramCommand::ClientReportEstimatedPayments && !roles_.Online().FeatureAvailable("ESTIMATEDPAYMENTSREPORT"))
        return;
    if (!roles_.Views().ShowClientManager())
        return;
    // This report is a message to the active view, which is the client manager only because
    // ShowClientManager has just succeeded. The order of the two steps must stay.
    if (id == ProgramCommand::ClientReportClientManager) {
        // The client list as the client manager shows it: its own report.
        if (platform::ui::View* manager = roles_.Views().GetActiveView())
            manager->SendMessage(WindowMessage::ClientListReport);
        return;
    }
    // The remaining reports are told apart by the command id itself, which is passed on unchanged.
    roles_.Program().ReturnPages().RunReportCommand(id);
}

void AppPrinting::OnUpdateClientReport(platform::ui::CmdUI& ui)
{
    // A submenu entry is left alone, since removing it would take the whole submenu and not just
    // one command.
    if (!ui.IsSubMenu() && !ModuleDesktop::IsCalcModuleInstalled("FED", 1))
        ui.Remove();
}

void AppPrinting::OnFilePrint()
{
    // Printing the return marks it for paper filing with its state returns,
    // here even when the print center is cancelled; the return's print job
    // marks it again once it runs.
    if (CTaxModule* federal = theModuleManager.GetFederalModule()) {
        // Without a federal module both fields are skipped and the print center still opens.
        // Setting them is all that separates this command from OnPreviewReturn, which opens the
        // same page with the same return type.
        ModuleAccess::SetFieldValue(federal, "EFN", 1, 0);
        ModuleAccess::SetFieldValue(federal, "PiggyBackN", 1, 0);
    }
    ShowPrintCenter(PrintCenter::SettingsKind::Return, PrintCenter::PrintReturnType::Ordinary);
}

void AppPrinting::OnFilePrintPreview()
{
    // The menu's preview goes straight to the flow's preview road, while the toolbar's preview
    // button opens the print center first.
    PrintOpenReturn(TaxApp::PrintRoad::Preview);
}

void AppPrinting::OnPreviewReturn()
{
    ShowPrintCenter(PrintCenter::SettingsKind::Return, PrintCenter::PrintReturnType::Ordinary);
}

void AppPrinting::OnFilePrintPdf()
{
    // The print center saving the return as PDF: the print dialog only
    // writes PDF files, and the return is not marked for paper filing.
    ShowPrintCenter(PrintCenter::SettingsKind::Return, PrintCenter::PrintReturnType::SaveAsPdf);
}

void AppPrinting::OnCustomPrint()
{
    if (!roles_.Online().FeatureAvailable("PRINTCUSTOMREPORT"))
        return;
    ShowPrintCenter(PrintCenter::SettingsKind::CustomReport, PrintCenter::PrintReturnType::Ordinary);
}

void AppPrinting::OnPrintCenter()
{
    // Page 0 is the print center's home page; two command ids lead here.
    ShowPrintCenter(0, PrintCenter::PrintReturnType::Ordinary);
}

void AppPrinting::ShowClientPage(int page, int labelType, bool estimateOnly)
{
    // A cancelled save question leaves the user where he was.
    if (!roles_.Views().ShowClientManager()) return;
    // The client pages work over several clients, so no state module is passed.
    ShowPrintCenter(page, PrintCenter::PrintReturnType::Ordinary, nullptr, labelType, estimateOnly);
}

bool AppPrinting::Has1040Edition(const char* what)
{
    // The same module test removes the menu entries in OnUpdateClientReport. It is repeated here
    // for a command that arrives by another way than the menu.
    if (ModuleDesktop::IsCalcModuleInstalled("FED", 1))
        return true;
    // The text passed in begins the sentence, so it must be a capitalized plural: "Organizers"
    // gives "Organizers are a part of...".
    platform::MessageBox(std::string(what) +
                             " are a part of Quorin Preparer 1040 Edition. Please verify that your Quorin Preparer "
                             "1040 Edition has been successfully installed.",
                         app_.GetAppName(), platform::MB_OK | platform::MB_ICONEXCLAMATION);
    return false;
}

void AppPrinting::OnPrintClientReturns()
{
    ShowClientPage(PrintCenter::SettingsKind::PrepBatchReturn);
}

void AppPrinting::OnPrintOrganizers()
{
    if (Has1040Edition("Organizers"))
        ShowClientPage(PrintCenter::SettingsKind::PrepOrganizers);
}

void AppPrinting::OnPrintConsentForms()
{
    if (Has1040Edition("Consent Forms"))
        ShowClientPage(PrintCenter::SettingsKind::PrepConsent);
}

void AppPrinting::OnPrintBlankForms()
{
    roles_.Views().ShowClientManager();
    if (roles_.Online().FeatureAvailable("PRINTBLANKFORMS"))
        ShowPrintCenter(PrintCenter::SettingsKind::BlankForms, PrintCenter::PrintReturnType::Ordinary);
}

bool AppPrinting::MayPrintLabels()
{
    // The label commands ask this before they bring the client manager forward, so a refusal does
    // not change the view.
    return PrepHelpers::CheckPrepUserRight(PrintJobs::kPrintClientRight, true);
}

void AppPrinting::OnClientLabels()
{
    // The label type tells the three label commands apart on one shared page: 0 for clients, 1 for
    // preparers and 2 for the others.
    if (MayPrintLabels()) ShowClientPage(PrintCenter::SettingsKind::PrepLabels, 0);
}

void AppPrinting::OnPreparerLabels()
{
    if (MayPrintLabels()) ShowClientPage(PrintCenter::SettingsKind::PrepLabels, 1);
}

void AppPrinting::OnOtherLabels()
{
    if (MayPrintLabels()) ShowClientPage(PrintCenter::SettingsKind::PrepLabels, 2);
}

void AppPrinting::OnClientLabelsButton()
{
    // ShowClientPage does not fit here because the feature check stands between the client manager
    // and the print center. With the feature off, the user is therefore left in the client
    // manager. The final true limits the labels to clients with estimated tax.
    if (!MayPrintLabels() || !roles_.Views().ShowClientManager()) return;
    if (roles_.Online().FeatureAvailable("PREVIEWFORMPRINTING"))
        ShowPrintCenter(PrintCenter::SettingsKind::PrepLabels, PrintCenter::PrintReturnType::Ordinary, nullptr, 0, true);
}

void AppPrinting::OnPrintSetup()
{
    PrintView::PrinterPort().SelectPrinter(app_.GetMainWnd());
}

PrintJobs::DirectPrint ProgramDirectPrint(platform::ui::Application& app)
{
    // The empty braces hold the places of the environment and the two callbacks, which are filled
    // by name below.
    PrintJobs::DirectPrint context{theModuleManager, {}, PrintCenter::PdfOutputFolder(), {}, {}};
    // Only the parent and the activity log are set. Unlike JobEnvironment, nothing here switches
    // products or reports a closed print view, so AfterPrintView does not run after a direct
    // print.
    context.environment.parent = app.GetMainWnd();
    context.environment.activityLog = [](const std::string& entry) { Tax::ReturnRecords().AddActivityLogEntry(entry); };
    context.printClientRight = [] { return PrepHelpers::CheckPrepUserRight(PrintJobs::kPrintClientRight, true); };
    context.bankApplicationPrinted = [](bool timeOnly) { Efile::RepBankAppTracker().RecordPrint(&theModuleManager, timeOnly); };
    return context;
}

namespace {

ICalcForm* OpenReturnCopy(const FormRec& copy)
{
    // The record names the copy by module index, form id and copy number, and is looked up anew on
    // each use. A missing module, form manager or copy each ends in null, which the callers turn
    // into false.
    CTaxModule* module = theModuleManager.GetModuleAt(copy.moduleIndex);
    IFormManager* forms = module != nullptr ? module->GetFormManager() : nullptr;
    return forms != nullptr ? forms->GetFormCopy(copy.formId, copy.copyNumber) : nullptr;
}

}  // namespace

bool AppPrinting::PrintFormCopy(const FormRec& copy)
{
    ICalcForm* form = OpenReturnCopy(copy);
    if (form == nullptr)
        return false;
    PrintJobs::DirectPrint context = ProgramDirectPrint(app_);
    PrintJobs::PrintCurrentForm(context, form, true);
    // True means that the copy was found and handed to the print job; what became of the job is
    // not reported.
    return true;
}

bool AppPrinting::PreviewFormCopy(const FormRec& copy)
{
    ICalcForm* form = OpenReturnCopy(copy);
    if (form == nullptr)
        return false;
    PrintJobs::DirectPrint context = ProgramDirectPrint(app_);
    PrintJobs::PreviewCurrentForm(context, form);
    return true;
}

const platform::ui::MessageMap& AppPrinting::GetMessageMap() const
{
    // The map is built once, on the first call, and shared by later calls. It holds member
    // function pointers and not this object, which the lambda needs only to reach the base class.
    static const platform::ui::MessageMap map = [this] {
        // The base class is named explicitly because a plain virtual call would come back into
        // this function while its static map is still being initialized.
        platform::ui::MessageMapBuilder<AppPrinting> builder(platform::ui::CmdTarget::GetMessageMap());
        for (const auto& [id, of1040] : kClientReportCommands) {
            // A range of a single id is used because the range form passes the id to the handler,
            // and OnClientReport needs it to know which report was chosen.
            builder.ON_COMMAND_RANGE(id, id, &AppPrinting::OnClientReport);
            if (of1040)
                builder.ON_UPDATE_COMMAND_UI_RANGE(id, id, &AppPrinting::OnUpdateClientReport);
        }
        // Organizers and consent forms borrow the reports' update handler, so they leave the menu
        // under the same condition as the reports of 1040 figures.
        return builder
            .ON_COMMAND(ProgramCommand::PrintReturn, &AppPrinting::OnFilePrint)
            .ON_COMMAND(ProgramCommand::PreviewReturnButton, &AppPrinting::OnPreviewReturn)
            .ON_COMMAND(ProgramCommand::SaveReturnAsPdf, &AppPrinting::OnFilePrintPdf)
            .ON_COMMAND(platform::ui::ID_FILE_PRINT_PREVIEW, &AppPrinting::OnFilePrintPreview)
            .ON_COMMAND(ProgramCommand::PrintToPdf, &AppPrinting::OnFilePrintPdf)
            .ON_COMMAND(ProgramCommand::CustomPrint, &AppPrinting::OnCustomPrint)
            .ON_COMMAND(platform::ui::ID_FILE_PRINT_SETUP, &AppPrinting::OnPrintSetup)
            .ON_COMMAND(ProgramCommand::PrintCenter, &AppPrinting::OnPrintCenter)
            .ON_COMMAND(ProgramCommand::PrintCenterOther, &AppPrinting::OnPrintCenter)
            .ON_COMMAND(ProgramCommand::PrintClientReturns, &AppPrinting::OnPrintClientReturns)
            .ON_COMMAND(ProgramCommand::ClientOrganizer, &AppPrinting::OnPrintOrganizers)
            .ON_COMMAND(ProgramCommand::PrintConsentForms, &AppPrinting::OnPrintConsentForms)
            .ON_UPDATE_COMMAND_UI(ProgramCommand::ClientOrganizer, &AppPrinting::OnUpdateClientReport)
            .ON_UPDATE_COMMAND_UI(ProgramCommand::PrintConsentForms, &AppPrinting::OnUpdateClientReport)
            .ON_COMMAND(ProgramCommand::PrintBlankForms, &AppPrinting::OnPrintBlankForms)
            .ON_COMMAND(ProgramCommand::ClientLabels, &AppPrinting::OnClientLabels)
            .ON_COMMAND(ProgramCommand::PreparerLabels, &AppPrinting::OnPreparerLabels)
            .ON_COMMAND(ProgramCommand::OtherLabels, &AppPrinting::OnOtherLabels)
            .ON_COMMAND(ProgramCommand::ClientLabelsButton, &AppPrinting::OnClientLabelsButton)
            .Build();
    }();
    return map;
}
