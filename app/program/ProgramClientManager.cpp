#include "app/program/ProgramClientManager.h"

#include <memory>
#include <optional>

#include "app/core/CTaxApp.h"
#include "app/program/ProgramClientExport.h"
#include "app/program/ProgramClientEdit.h"
#include "app/program/ProgramAppServices.h"
#include "app/program/ProgramAvailability.h"
#include "app/program/ProgramReports.h"
#include "app/core/StartupObjects.h"
#include "clientmgr/commands/OtherCommands.h"
#include "clientmgr/edit/ClientPages.h"
#include "clientmgr/master/CMasterFormPropSheet.h"
#include "clientmgr/master/DialogMasterPrefsServices.h"
#include "clientmgr/master/MasterPrefsBrowserDlg.h"
#include "clientmgr/master/PrepPreferencesBrowserDlg.h"
#include "clientmgr/master/ReviewMasterFormsBrowserDlg.h"
#include "document/taxdoc/ReturnChecks.h"
#include "foundation/constants/CommandIds.h"
#include "foundation/constants/ReturnTypeTexts.h"
#include "foundation/misc/Misc.h"
#include "foundation/strings/StrHelpers.h"
#include "modules/access/ModuleDesktop.h"
#include "modules/features/DisabledFeatures.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"
#include "modules/product/ProductInfo.h"
#include "online/http/ServerInfo.h"
#include "online/http/WebLinks.h"
#include "online/prep/PrepApiClient.h"
#include "online/prep/PrepSignIn.h"
#include "platform/core/Prompt.h"
#include "platform/ui/Document.h"
#include "platform/ui/FrameWindow.h"
#include "platform/ui/SingleDocTemplate.h"
#include "practice/services/ClientManagerRuns.h"
#include "practice/services/PracticeStartup.h"
#include "practice/services/PreparerData.h"
#include "practice/services/ReturnRecords.h"
#include "prepdata/clients/ClientListData.h"
#include "prepdata/online/PrepReturnData.h"
#include "practice/clients/ClientKeys.h"
#include "foundation/log/ILogger.h"
#include "modules/product/QuorinProductInfo.h"
#include "prepdata/helpers/PreparerHelpers.h"
#include "prepdata/masterforms/PrepMasterForms.h"
#include "print/center/PrintCenterPages.h"
#include "reports/tools/CProReportWnd.h"

namespace ProgramClientManager {

namespace {

constexpr int kRightCreateNewReturn = 1;
constexpr int kRightEditMasterForms = 16;

// The new client's main form counts as edited: the editor's values are the
// user's own entries.
void MarkMainFormEdited(int returnType)
{
    CTaxModule* federal = theModuleManager.GetModuleAt(1);
    IFormManager* forms = federal != nullptr ? federal->GetFormManager() : nullptr;
    const char* name = Tax::MainFormName(returnType);
    if (forms == nullptr || name == nullptr) return;
    const std::uint16_t id = forms->GetFormId(name);
    if (id == 0) return;
    if (ICalcForm* copy = forms->GetFormCopy(id, 1)) copy->SetFlags(CalcModule::CopyFlag::Changed, 1);
}

}  // namespace

void Host::AddClient()
{
    app_.OnFileNew();
}

bool Host::AsksWhatToAdd()
{
    const Tax::QuorinProductInfo* product = theModuleManager.GetProductInfo();
    return product != nullptr && product->isPreparer();
}

void Host::AddClientOfType(int returnType)
{
    if (!Tax::PreparerData().CheckPrepUserRight(kRightCreateNewReturn, true)) return;
    app_.SetModified(false);
    const char* typeName = Tax::ReturnTypeName(returnType);
    if (ReturnChecks::CheckModuleVersion(returnType, typeName != nullptr ? typeName : "", false) != 0) return;
    if (app_.CurrentReturnType() != returnType && !app_.SwitchProduct(returnType)) return;
    ProgramClientEdit::EditServices services(app_, theModuleManager);
    ClientEdit::ClientEditBrowserDlg editor(app_.GetMainWnd(), &services);
    editor.Editor().loadDefaultData(services);
    if (editor.DoModal() != 1) return;
    // The application's New: the client manager is left for the new return,
    // which starts with the preparer's data.
    platform::ui::SingleDocTemplate* returns = app_.GetDocTemplate();
    if (returns == nullptr || returns->OpenDocumentFile(std::nullopt) == nullptr) {
        platform::MessageBox("Unable to create a new return, please verify there is enough room on your hard drive.",
                             app_.GetAppName(), platform::MB_OK | platform::MB_ICONWARNING);
        return;
    }
    editor.Editor().saveUserData(services, true);
    MarkMainFormEdited(returnType);
    app_.SetModified(true);
    app_.States().AutoAttachStates();
    if (app_.IsPrepOnline()) StoreAsOnlineClient(app_, "CClientManager::AddNewClient");
    app_.Prep().PrepEnterReturn();
}

bool Host::EditClients(const std::vector<std::string>& keys)
{
    platform::ui::Document* document = app_.GetActiveDocument();
    if (keys.empty() || document == nullptr) return false;
    if (keys.size() > 1) {
        if (!document->SaveModified()) return false;
        ProgramClientEdit::BulkServices services(app_, theModuleManager);
        ClientEdit::UpdateMultiClientBrowserDlg dialog(services, keys, app_.GetMainWnd());
        const int result = dialog.DoModal();
        const std::string failed = ClientEdit::UpdateMultiClient::FailureText(dialog.Failed());
        if (!failed.empty())
            platform::MessageBox(failed, app_.GetAppName(), platform::MB_OK | platform::MB_ICONWARNING);
        app_.Views().ShowClientManager(true, TaxApp::ClientManagerTab::Clients);
        return result == 1;
    }
    const std::string& key = keys.front();
    if (!StrEqualNoCase(key, document->GetPathName())) {
        if (!document->SaveModified()) return false;
        if (!app_.Prep().PrepOpenDocument(key)) return false;
    }
    ProgramClientEdit::EditServices services(app_, theModuleManager);
    ClientEdit::ClientEditBrowserDlg editor(app_.GetMainWnd(), &services);
    editor.Editor().loadUserData(services);
    const bool accepted = editor.DoModal() == 1;
    // The client manager leaves the save's update alone: its list is read
    // again, texts discarded, once the edit is written.
    const Tax::ClientManagerRuns::Scope editing(Tax::ClientManagerRuns::ClientEditRunning);
    if (accepted) {
        editor.Editor().saveUserData(services, false);
        // The save refreshes the client's record in the list.
        platform::ui::Document* open = app_.GetActiveDocument();
        if (open != nullptr && !IsUntitledFileName(open->GetPathName()))
            if (platform::ui::FrameWindow* frame = app_.GetMainWnd())
                frame->SendMessage(platform::ui::WM_COMMAND, platform::ui::ID_FILE_SAVE);
    }
    app_.NewReturn();
    app_.Views().ShowClientManager(true, TaxApp::ClientManagerTab::Clients);
    return accepted;
}

std::string Host::OpenReturnPath()
{
    const platform::ui::Document* document = app_.GetActiveDocument();
    return document != nullptr ? document->GetPathName() : std::string();
}

// A return picked from the disk: a client of the practice opens through the
// client open (checked out first where the practice is online); one it does
// not list yet opens and becomes its client.
void Host::OpenReturnFile()
{
    static constexpr const char* kCaller = "CClientManager::OpenSelectedFile";
    std::string path;
    if (!app_.DoPromptFileName(path, "Open", true)) return;
    bool listed = false;
    if (std::unique_ptr<Tax::ClientListData> store = Tax::CreateClientListData(kCaller)) {
        Tax::ClientRec record;
        listed = store->accessSingleClient(Tax::ClientListKey(path), record) && !record.getDeleteFlag();
    }
    if (listed) {
        if (!app_.Prep().PrepOpenDocument(path)) return;
    } else {
        if (app_.OpenDocumentFile(path) == nullptr) return;
        if (app_.IsPrepOnline())
            StoreAsOnlineClient(app_, kCaller);
        else
            Tax::ReturnRecords().UpdateClientInfo({}, {}, 0);
    }
    if (platform::ui::Document* document = app_.GetActiveDocument()) document->UpdateAllViews(nullptr, 8);
}

void Host::OpenClient(const std::string& key)
{
    app_.Prep().PrepOpenDocument(key);
}

bool Host::SignIn()
{
    // The session refused the list's requests: a new token is needed.
    return app_.Prep().GetPrepApiClient().requestSignIn(kPrepReasonUnauthorized, "2016", true) == kPrepSignedIn;
}

// The reports' site is the host the reports link is built on (the web
// links' service), which Refresh loads; the practice service may live on
// another host.
QWidget* Host::MakeReportsPane(QWidget* parent)
{
    const ServerInfo links(Service::ServerQuorin);
    std::string site = links.getHost();
    if (links.getPort() != 0) site += ":" + std::to_string(links.getPort());
    return new Reports::CProReportWnd(site, parent);
}

ClientMgr::ClientListSources Host::ListSources()
{
    return ClientMgr::ClientListSources::Practice();
}

void Host::AfterFirstPaint(std::function<void()> work)
{
    app_.RunAfterFirstPaint(std::move(work));
}

// The master information is claimed for the life of the dialog; another
// user's claim is taken over only when the user says so.
bool RunMasterInformation(CTaxApp& app, int page)
{
    if (!PrepHelpers::checkOutMasterInfo()) return false;
    QWidget* parent = app.GetMainWnd();
    MasterPrefs::DialogMasterPrefsServices services(theModuleManager, parent);
    {
        MasterPrefs::MasterPrefsBrowserDlg dialog(services, parent);
        services.SetParent(&dialog);
        dialog.PageSet().setInitialPage(page);
        dialog.DoModal();
    }
    PrepHelpers::checkInMasterInfo();
    Tax::ReturnRecords().AddActivityLogEntry("Reviewed/Updated master information.");
    return true;
}

bool Host::OpenMasterInformation(int page)
{
    if (!RunMasterInformation(app_, page)) return false;
    app_.SetModified(false);
    return true;
}

namespace {

// The master forms sheet's needs: the return type switched with its modules,
// the open return's modified flag, the activity log and the print dialog.
class ProgramSheetHost : public MasterPrefs::IMasterFormSheetHost {
public:
    explicit ProgramSheetHost(CTaxApp& app) : app_(app) {}
    bool SwitchReturnType(int returnType) override { return app_.SwitchProduct(returnType); }
    void ClearModified() override { app_.SetModified(false); }
    void LogActivity(const std::string& text) override { Tax::ReturnRecords().AddActivityLogEntry(text); }
    void PrintForm(const FormRec& form) override { app_.Printing().PrintFormCopy(form); }

private:
    CTaxApp& app_;
};

// The sheet of a return type (0 the open return's); true when it ended with
// OK (or its close box), which keeps the edits.
bool RunMasterFormSheet(CTaxApp& app, int returnType, int page, QWidget* parent)
{
    ProgramSheetHost sheetHost(app);
    MasterPrefs::CMasterFormPropSheet sheet(theModuleManager, sheetHost, returnType, parent);
    if (sheet.PageCount() == 0) return false;
    sheet.SetActivePage(page);
    return sheet.DoModal() == platform::IDOK;
}

}  // namespace

bool ReviewServices::IsInstalled(int returnType)
{
    return ModuleDesktop::IsCalcModuleInstalled("FED", returnType);
}

bool ReviewServices::MasterFormExists(const std::string& form, int returnType)
{
    return PrepMasterForms::DoesPrepMasterFormExist(theModuleManager, form, returnType);
}

bool ReviewServices::OpenSheet(int returnType, int page)
{
    return RunMasterFormSheet(app_, returnType, page, nullptr);
}

void ReviewServices::RefreshViews()
{
    if (platform::ui::Document* document = app_.GetActiveDocument()) {
        document->UpdateAllViews(nullptr, 16);
        document->UpdateAllViews(nullptr, 8);
    }
}

bool Host::OpenMasterForms(int page)
{
    return RunMasterFormSheet(app_, 0, page, app_.GetMainWnd());
}

void Host::ReviewMasterForms()
{
    if (!Tax::PreparerData().CheckPrepUserRight(kRightEditMasterForms, false)) return;
    ReviewServices services(app_);
    MasterPrefs::CReviewMasterFormsBrowserDlg dialog(services, app_.GetMainWnd());
    if (dialog.Review().needsReview()) dialog.DoModal();
}

// The open return takes the preparer's options once they are stored: it is
// saved first when it has changes.
bool Host::OpenPreparerPreferences(int tab)
{
    platform::ui::Document* document = app_.GetActiveDocument();
    if (document != nullptr && document->IsModified()) {
        if (platform::MessageBox(kSaveBeforePreferencesText, app_.GetAppName(),
                                 platform::MB_YESNO | platform::MB_ICONQUESTION) != platform::IDYES)
            return false;
        if (platform::ui::FrameWindow* frame = app_.GetMainWnd())
            frame->SendMessage(platform::ui::WM_COMMAND, platform::ui::ID_FILE_SAVE);
    }
    QWidget* parent = app_.GetMainWnd();
    MasterPrefs::DialogMasterPrefsServices services(theModuleManager, parent);
    const bool auditOffer = theModuleManager.GetDisabledFeatures()->isFeatureEnabled("DEDAZOVIRUVEVE");
    int result = 0;
    {
        MasterPrefs::PrepPreferencesBrowserDlg dialog(services, auditOffer, parent);
        services.SetParent(&dialog);
        dialog.Preferences().SetInitialFrame(tab);
        result = dialog.DoModal();
    }
    if (result != platform::IDOK) return false;
    app_.Prep().UpdatePrepData();
    app_.SetModified(false);
    return true;
}

bool Host::ShowClientReport(int reportId, const std::string& page, const std::string& title)
{
    auto* program = dynamic_cast<ProgramAppServices*>(&app_.Program().ReturnPages());
    if (program == nullptr) return false;
    program->Reports().ShowSchedule(reportId, page, title);
    return true;
}

bool Host::RunUpdateSummary()
{
    auto* program = dynamic_cast<ProgramAppServices*>(&app_.Program().ReturnPages());
    if (program == nullptr) return false;
    ProgramClientExport::RunUpdateSummary(app_, program->Reports());
    return true;
}

bool Host::AskToSaveReturn()
{
    return app_.AskToSaveModifiedReturn();
}

void Host::LeaveReturn()
{
    app_.NewReturn();
}

void Host::SetBatchOperation(bool on)
{
    app_.SetBatchOperation(on);
}

void Host::AddActivityLogEntry(const std::string& entry)
{
    Tax::ReturnRecords().AddActivityLogEntry(entry);
}

bool Host::ShowProReports(QWidget* pane)
{
    // Switched off, the feature notice shows; its Check Updates runs the
    // update check.
    if (!ProgramAvailability::FeatureOn(app_, "PROFESSIONALREPORTS")) return true;
    if (app_.Prep().IsPrepOfflineMode()) {
        platform::MessageBox(ClientMgr::kProReportsOfflineText, app_.GetAppName(), platform::MB_OK);
        return true;
    }
    PrepApiClient& session = app_.Prep().GetPrepApiClient();
    // Without a sign-in nothing is shown.
    if (session.requestSignIn(kPrepReasonOnDemand, "2016", false) != kPrepSignedIn) return true;
    const ClientMgr::ProReportsRequest request = ClientMgr::MakeProReportsRequest(
        GetWebLinkPath(82, "tax_redirect.asp?link=2016_PrepReports"), session.getRawToken(), session.getFirmID());
    if (auto* window = dynamic_cast<Reports::CProReportWnd*>(pane); window != nullptr && !request.address.empty())
        window->ShowSitePage(request.address, request.body);
    return true;
}

bool Host::PrintReportsPane(QWidget* pane)
{
    if (auto* window = dynamic_cast<Reports::CProReportWnd*>(pane)) window->PrintPage();
    return true;
}

bool Host::ShowPrintCenter()
{
    app_.Printing().ShowPrintCenter(0, PrintCenter::PrintReturnType::Ordinary);
    return true;
}

bool Host::MigratePractice()
{
    // One road for the key wherever it is pressed: the practice's own move.
    return app_.OnCmdMsg(ClientMgrCommand::PracticeMigration, platform::ui::CmdCode::Command, nullptr);
}

// One host per application: a program that starts again (or a test's next
// application) gets a host of its own, never one of an application gone.
void Install(CTaxApp& app)
{
    static std::unique_ptr<Host> host;
    auto next = std::make_unique<Host>(app);
    ClientMgr::SetClientManagerHost(next.get());
    host = std::move(next);
}

}  // namespace ProgramClientManager
