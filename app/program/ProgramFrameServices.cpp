#include "app/program/ProgramFrameServices.h"

#include "app/program/ProgramAppServices.h"
#include "app/program/ProgramClientManager.h"
#include "app/program/ProgramEfile.h"
#include "app/program/ProgramUpdates.h"

#include "app/core/CTaxApp.h"
#include "app/core/AppStartupSteps.h"
#include "app/core/StartupObjects.h"
#include "app/frame/CFormsSplitterView.h"
#include "app/frame/CFormsView.h"
#include "app/frame/CMainFrame.h"
#include "document/backupui/CAutoSaveDlg.h"
#include "forms/explorer/CExpBar.h"
#include "forms/explorer/CFormsTreeView.h"
#include "forms/toolbar/CFormBar.h"
#include "foundation/constants/CommandIds.h"
#include "foundation/log/ILogger.h"
#include "foundation/misc/Misc.h"
#include "foundation/misc/MiscTextStates.h"
#include "appointments/windows/CApptReminder.h"
#include "help/tips/CPrepTipDlg.h"
#include "modules/access/ModuleFieldSetters.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/IFormManager.h"
#include "modules/product/ProductInfo.h"
#include "platform/core/Prompt.h"
#include "platform/ui/CmdUI.h"
#include "practice/services/PracticeRecords.h"
#include "prepdata/helpers/PreparerHelpers.h"
#include "store/desktopdata/DesktopDataManager.h"
#include "view/controls/CCalendarWnd.h"

namespace {

// A window of a subsystem not in this build: the request is logged.
void LogMissing(const char* what)
{
    Tax::Log(2, (std::string("CMainFrame ") + what + ": not available in this build").c_str());
}

}  // namespace

// ---- the application ----

bool ProgramFrameServices::GetAutoSave()
{
    return app_.Settings().autoSave != 0;
}

void ProgramFrameServices::SetAutoSave(bool on)
{
    app_.Settings().autoSave = on ? 1 : 0;
}

void ProgramFrameServices::AutoSaveNewReturn()
{
    app_.AutoSaveNewReturn();
}

std::string ProgramFrameServices::GetWindowTitle()
{
    std::string title;
    return app_.GetWindowTitle(title);
}

// Tab 0 is the clients tab, any other the reports tab.
bool ProgramFrameServices::ShowClientManager(int tab)
{
    return app_.Views().ShowClientManager(false, tab == 0 ? TaxApp::ClientManagerTab::Clients
                                                                   : TaxApp::ClientManagerTab::Reports);
}

bool ProgramFrameServices::IsFormsViewActive()
{
    return app_.Views().IsFormsViewActive();
}

void ProgramFrameServices::ResumeLastPlace()
{
    app_.History().ResumeLastPlace();
}

void ProgramFrameServices::ShowStateTaxSummary(const std::string& stateName)
{
    std::string abbreviation;
    Misc::StateNameToAbbreviation(abbreviation, stateName.c_str());
    app_.Views().ShowTaxSummary(abbreviation);
}

// The remembered form address names its module and form by number; a
// remembered copy 0 is the form's first copy, not a new one.
void ProgramFrameServices::OpenForm(const FormRec& form, bool addToHistory, int createFlags, bool showTree)
{
    FormRec remembered = form;
    if (remembered.copyNumber == 0) remembered.copyNumber = 1;
    app_.Views().OpenForm(remembered, addToHistory, createFlags, showTree);
}

void ProgramFrameServices::CheckDisplay()
{
    AppStartupSteps(app_).CheckDisplay();
}

CCalendarWnd* ProgramFrameServices::GetPopupCalendar()
{
    return &app_.Views().GetCalendar();
}

bool ProgramFrameServices::ShowRefundIndicator()
{
    return PrepHelpers::ShowRefundOweIndicator() != 0;
}

bool ProgramFrameServices::IsFirmwideEdition()
{
    const Tax::QuorinProductInfo* product = theModuleManager.GetProductInfo();
    return product && product->isEdition(6);
}

void ProgramFrameServices::MarkShutdownRequested()
{
    app_.MarkShutdownRequested();
}

// ---- the modules ----

bool ProgramFrameServices::IsFederalLoaded()
{
    return theModuleManager.GetFederalModule() != nullptr;
}

std::string ProgramFrameServices::ReadFederalText(const std::string& name)
{
    CTaxModule* federal = theModuleManager.GetFederalModule();
    return federal ? std::string(federal->GetNamedTextString(name.c_str()).c_str()) : std::string();
}

// The e-file markers are the program's bookkeeping, not the user's change:
// the return is not marked modified for them.
void ProgramFrameServices::SetFederalField(const std::string& field, int value)
{
    if (CTaxModule* federal = theModuleManager.GetFederalModule())
        ModuleAccess::SetModuleFieldValue(federal, field.c_str(), value, 1, false);
}

int ProgramFrameServices::GetLoadedModuleCount()
{
    return theModuleManager.GetModuleCount();
}

// The per-state items of the menus act on the k-th active state.
std::optional<IFrameModules::ActiveModule> ProgramFrameServices::GetActiveModule(int position)
{
    CTaxModule* module = theModuleManager.GetActiveModuleAt(position);
    if (!module) return std::nullopt;
    ActiveModule active;
    active.name = module->GetName().c_str();
    active.loadIndex = theModuleManager.GetModuleIndex(active.name.c_str());
    return active;
}

CTaxModuleManager* ProgramFrameServices::ModuleHost()
{
    return &theModuleManager;
}

int ProgramFrameServices::LoadNewStateModules()
{
    int loaded = 0;
    theModuleManager.LoadStateModules(loaded, app_.CurrentReturnType(), Tax::xstring(""));
    return loaded;
}

// ---- the open return and the client returns ----

bool ProgramFrameServices::OpenClientReturn(const Tax::PracticeClient& client)
{
    return app_.Prep().PrepOpenDocument(client.returnPath);
}

void ProgramFrameServices::SetReturnMenu()
{
    app_.Views().SetReturnMenu();
}

void ProgramFrameServices::EnterClientReturn()
{
    app_.Prep().PrepEnterReturn();
}

void ProgramFrameServices::AddPendingStates()
{
    app_.States().AddStates();
}

bool ProgramFrameServices::WarnCheckedOutClients()
{
    return app_.Prep().PrepWarnCheckedOutClients();
}

// The frame goes at shutdown: the return store closes with it.
void ProgramFrameServices::CloseReturnStore()
{
    theDataManager.Close(true);
}

void ProgramFrameServices::CheckInClientReturn(const std::string& path)
{
    app_.Prep().OnPrepCloseReturn(path);
}

// ---- the per-state menu items ----

void ProgramFrameServices::OpenStateClientLetter(int position)
{
    app_.States().OpenStateClientLetter(position);
}

void ProgramFrameServices::StatePaperFiling(int position)
{
    app_.States().StatePaperFiling(position);
}

void ProgramFrameServices::StateExtension(int position)
{
    app_.States().StateExtension(position);
}

void ProgramFrameServices::OpenStateChargeByForm(int position)
{
    app_.States().OpenStateChargeByForm(position);
}

// The per-state e-file instructions of the Reports menu.
void ProgramFrameServices::RunReportDialog(int moduleIndex, int report)
{
    auto* program = dynamic_cast<ProgramAppServices*>(&app_.Program().ReturnPages());
    if (program == nullptr) {
        LogMissing("CReportDlg");
        return;
    }
    FormRec form;
    form.moduleIndex = static_cast<std::uint8_t>(moduleIndex);
    program->Reports().ShowReportDialog(report, form);
}

// Select State is a command of its own, carried along the frame's routing.
void ProgramFrameServices::SelectState(CMainFrame& frame)
{
    if (!frame.OnCmdMsg(ProgramCommand::SelectState, platform::ui::CmdCode::Command, nullptr))
        LogMissing("Select State");
}

void ProgramFrameServices::NoStateNotice(int autoAttach, int showAlways)
{
    app_.States().DisplayNoStateDlg(autoAttach, showAlways);
}

// ---- windows of other subsystems ----

int ProgramFrameServices::RunAutoSaveDialog(QWidget& parent)
{
    CAutoSaveDlg dialog(&parent);
    return dialog.DoModal();
}

namespace {

CFormsSplitterView* ShownFormsView()
{
    return dynamic_cast<CFormsSplitterView*>(CMainFrame::GetCurrentView());
}

}  // namespace

void ProgramFrameServices::SetFormToolbarTitle(const std::string& title)
{
    if (CFormsSplitterView* forms = ShownFormsView())
        forms->GetFormsView()->GetFormBar()->SetTitle(title);
}

void ProgramFrameServices::SendToExplorerBar(platform::ui::WPARAM, platform::ui::LPARAM lParam)
{
    const char* word = reinterpret_cast<const char*>(lParam);
    if (word == nullptr)
        return;
    // The forms explorer's own bar while the forms show, else the frame's.
    if (CFormsSplitterView* forms = ShownFormsView())
        forms->GetTreeView()->GetExplorerBar()->OnViewCommand(word);
    else if (CMainFrame* frame = CMainFrame::GetMainFrame(); frame != nullptr && frame->GetExplorerStrip() != nullptr)
        frame->GetExplorerStrip()->OnViewCommand(word);
}

void ProgramFrameServices::RefreshExplorerFilters()
{
    // States came or went: the filters offer them and the tree follows.
    if (CFormsSplitterView* forms = ShownFormsView())
        forms->GetTreeView()->Reload();
}

void ProgramFrameServices::RunPrepTipDialog()
{
    CPrepTipDlg::Run(theModuleManager.GetProductInfo(), app_.GetMainWnd());
}

int ProgramFrameServices::RunReminderDialog(const std::vector<std::string>& subjects,
                                            const std::vector<std::string>& times)
{
    std::string identity;
    Misc::GetUserIdentity(identity);
    CApptReminder reminder(subjects, times, identity, app_.GetMainWnd());
    reminder.raise();
    reminder.exec();
    return reminder.Changed() ? platform::IDOK : platform::IDCANCEL;
}

// Start-up found a newly installed state module: the dialog says so.
int ProgramFrameServices::RunAddStatesDialog()
{
    return app_.States().RunAddStatesDialog(true);
}

void ProgramFrameServices::CheckForUpdates(int flag)
{
    ProgramUpdates::CheckForUpdates(app_, flag == 1);
}

// The test and pre-production servers come with the online practice.
void ProgramFrameServices::ShowToolsCenter()
{
    auto* program = dynamic_cast<ProgramAppServices*>(&app_.Program().ReturnPages());
    if (program == nullptr) {
        ProgramEfile::NotAvailableYet("The Tools Center");
        return;
    }
    program->Reports().RunToolsCenter();
}

void ProgramFrameServices::RunReportCommand(int command)
{
    app_.Program().ReturnPages().RunReportCommand(command);
}

int ProgramFrameServices::ServerMode()
{
    return 0;
}

// ---- the preparer start-up ----

bool ProgramFrameServices::DoPrepStartup(CMainFrame& frame)
{
    return frame.DoPrepStartup();
}

bool ProgramFrameServices::RecoverInterruptedReturn(CMainFrame& frame)
{
    return frame.PrepRecoverCrash();
}

void ProgramFrameServices::AskForPreparer(CMainFrame&)
{
    // Not the Preparers command's road: that one brings the client manager
    // forward and opens the dialog later, so a return just opened would be
    // left and the preparer added would be seen only at the next start-up.
    // A practice's only preparer is taken without showing the master
    // information: a user who may not change it would meet it for nothing.
    if (PrepHelpers::TakeOnlyPreparer("CMainFrame::DoPrepStartup")) return;
    ProgramClientManager::RunMasterInformation(app_, 1);
}
