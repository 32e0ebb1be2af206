// The client manager's batch commands: last year's returns imported as new
// clients, and the local client list rebuilt from the folder's returns. The
// work is clientmgr/commands' over the host's side; here the questions, the
// progress window and the list brought up to date.
#include <QTableView>

#include "clientmgr/commands/BatchImport.h"
#include "clientmgr/commands/ClientImportSelectBrowserDlg.h"
#include "clientmgr/commands/OnlineReturnFetch.h"
#include "clientmgr/commands/PdfBatchImport.h"
#include "clientmgr/commands/RebuildClientList.h"
#include "clientmgr/list/ClientListController.h"
#include "clientmgr/view/CClientManager.h"
#include "clientmgr/view/CRebuildClientMgrDlg.h"
#include "clientmgr/view/IClientManagerHost.h"
#include "clientmgr/view/QueuedSteps.h"
#include "foundation/constants/CommandIds.h"
#include "foundation/services/AppServices.h"
#include "modules/product/ProductInfo.h"
#include "platform/core/Folders.h"
#include "platform/core/Prompt.h"
#include "platform/ui/Application.h"
#include "platform/ui/FrameWindow.h"
#include "practice/services/ClientManagerRuns.h"
#include "practice/services/OnlineSession.h"
#include "practice/services/PracticeStartup.h"
#include "practice/services/PreparerData.h"
#include "prepdata/base/PriorYearFolder.h"
#include "prepdata/clients/ClientListDataLocal.h"
#include "prepdata/online/ClientListDataRemote.h"
#include "prepdata/online/MasterFormsRemote.h"
#include "prepdata/online/PrepReturnData.h"
#include "prepdata/prefs/LocalDataFactory.h"

using namespace platform::ui;

namespace {

// Right numbers for CheckPrepUserRight: the rebuild asks for kRightAdmin, both imports ask for
// kRightImportClient.
constexpr int kRightAdmin = 0;
constexpr int kRightImportClient = 5;
// The hint OnCommandRebuild passes to the view's own OnUpdate once the rebuild is over.
constexpr std::intptr_t kHintChanged = 8;
// The import-source choice: 0 closed, 1 none, 2 local files, 3 and 4 online.
constexpr int kSourceLocal = 2;

constexpr const char* kAutoAttachQuestion =
    "Currently, the 'Auto Attach States' setting has not been specified in Preparer Preferences. If this setting is "
    "not specified and states are installed, you will be prompted to specify states with each client return "
    "imported.\r\n\r\nWould you like to specify the 'Auto Attach States' setting now?";
constexpr const char* kAutoAttachHow =
    "With the Preparer Preferences dialog that will appear, click the 'Miscellaneous' tab to specify the 'Auto "
    "Attach States' setting. After the 'Auto Attach States' setting has been specified, please restart the import "
    "process.";
constexpr const char* kOnlineSessionMissingText =
    "Last year's online practice could not be reached. Please sign in again and retry the import.";
constexpr const char* kNoOnlineClientsText = "No 2015 clients were found in last year's online practice.";

// Title for the message boxes here; empty while no Application instance exists, so a box can still
// be shown.
std::string AppName()
{
    Application* app = Application::Instance();
    return app != nullptr ? app->GetAppName() : std::string();
}

// The local client list's folder, with its trailing separator.
std::string ClientListFolder()
{
    // The cut keeps the last slash: "/a/b/list.dat" gives "/a/b/". A path without a slash gives an
    // empty string, because npos + 1 wraps to 0.
    const std::string listPath = Tax::ClientListDataLocal().listFilePath();
    return listPath.substr(0, listPath.find_last_of('/') + 1);
}

// The type order of the picker's patterns.
constexpr int kPickerTypes[] = {1, 3, 4, 5, 2, 6};

}  // namespace

// The right and the auto-attach question come first, so a user who is turned away there is not
// asked to save or to choose a source. Returns 1 on every path, whether or not anything was
// imported.
LRESULT CClientManager::OnImportClients(WPARAM, LPARAM)
{
    if (!Tax::PreparerData().CheckPrepUserRight(kRightImportClient, true)) return 1;
    if (UpdateAutoAttachSetting() != 0) return 1;
    ClientMgr::IClientManagerHost& host = ClientMgr::ClientManagerHost();
    host.ReviewMasterForms();
    // Cancel at the save question goes on like No.
    host.AskToSaveReturn();
    const int source = Tax::PracticeStartup().ChooseImportSource();
    // Choices 0 and 1 end here without a message; 2 goes on to the file picker, 3 and 4 to the
    // online session.
    if (source < kSourceLocal) return 1;
    // Tested once for both kinds of source, before a picker opens, so that nobody chooses returns
    // that cannot be imported.
    if (host.BatchImportReturns() == nullptr) {
        Tell(ClientMgr::kBatchMissingText);
        return 1;
    }
    if (source > kSourceLocal) {
        PrepApiClient* session = Tax::PracticeStartup().ImportSourceClient();
        if (session == nullptr)
            Tell(kOnlineSessionMissingText);
        else
            ImportOnlineReturns(*session);
        return 1;
    }
    // A cancelled picker hands over an empty vector, which ImportBatchReturns drops without a
    // message.
    ImportBatchReturns(SelectLocalReturnsForBatchImport());
    return 1;
}

// Lets the user pick from last year's list, then hands RunBatchImport a run that gets each return
// through a fetch object. The session must stay valid until the run is over, since both the list
// and the store work through it.
void CClientManager::ImportOnlineReturns(PrepApiClient& session)
{
    ClientMgr::IClientManagerHost& host = ClientMgr::ClientManagerHost();
    ClientMgr::IBatchImportReturns* returns = host.BatchImportReturns();
    if (returns == nullptr) return;
    // Declared outside the block so that the choice outlives the dialog and the remote list, which
    // are both gone before the import starts.
    std::vector<Tax::ClientRec> chosen;
    {
        Tax::ClientListDataRemote list(session, "2015", "CClientManager::SelectOnlineReturnsForBatchImport");
        ClientMgr::ClientImportSelectBrowserDlg dialog(
            list, Tax::ClientNamesFirstNameFirst("CClientManager::SelectOnlineReturnsForBatchImport"), this);
        // The dialog's data is looked at before DoModal, so an empty practice brings a message and
        // not an empty picker.
        if (dialog.Data().Clients().empty()) {
            Tell(kNoOnlineClientsText);
            return;
        }
        // Empty after Cancel or the close box.
        dialog.DoModal();
        chosen = dialog.Data().getSelectedClients();
    }
    if (chosen.empty()) return;
    const std::string copies = platform::TempDirectoryBase();
    if (copies.empty()) {
        Tell(kOnlineSessionMissingText);
        return;
    }
    // Names and keys run in parallel: entry i of both belongs to the same chosen client, so a
    // client must be added to both or to neither.
    std::vector<std::string> names;
    std::vector<std::string> keys;
    for (const Tax::ClientRec& client : chosen) {
        names.push_back(ClientMgr::OnlineSourceName(client.getReturnTitle(), client.getReturnType()));
        keys.push_back(client.getFileName());
    }
    // The store, the fetch and the run are declared in the order they depend on each other; locals
    // are destroyed in reverse, so the run goes first.
    Tax::PrepReturnDataRemote store(&session, "2015", "CClientManager::ImportBatchReturns", false);
    ClientMgr::OnlineReturnFetch fetch(store, copies + "priorclients");
    const std::string folder = ClientListFolder();
    ClientMgr::BatchImportRun run(std::move(names), std::move(keys), fetch, folder,
                                  {returns->ImportedStatus(), returns->NotPaidStatus()}, returns->Preparers(),
                                  *returns);
    RunBatchImport(run);
}

// The warning is shown once per user: the setting is cleared before the question.
int CClientManager::UpdateAutoAttachSetting()
{
    // A result of 0 lets the import go on, 1 stops it. It stops only when the user answers Yes,
    // because the import then has to be started again with the setting made.
    const Tax::PrepPreferences prefs = Tax::PreparerData().GetPrepPrefs("CClientManager::UpdateAutoAttachSetting");
    // The question is skipped when states are already attached automatically, or when the stored
    // flag is anything but 1. With no stored flag the default of 1 lets it appear.
    if (prefs.stateAutoAttach || Tax::AppServices().GetProfileInt("SETTINGS", "SHOWAUTOATTACHWARNING", 1) != 1)
        return 0;
    Tax::AppServices().WriteProfileInt("SETTINGS", "SHOWAUTOATTACHWARNING", 0);
    if (platform::MessageBox(kAutoAttachQuestion, AppName(), platform::MB_YESNO | platform::MB_ICONWARNING) !=
        platform::IDYES)
        return 0;
    platform::MessageBox(kAutoAttachHow, AppName(), platform::MB_OK | platform::MB_ICONINFORMATION);
    // Without a parent frame the preferences are not opened, yet the result is still 1 and the
    // import still stops.
    if (FrameWindow* frame = GetParentFrame()) frame->SendMessage(WM_COMMAND, ProgramCommand::PreparerPreferences);
    return 1;
}

std::vector<std::string> CClientManager::SelectLocalReturnsForBatchImport()
{
    ClientMgr::IBatchImportReturns* returns = ClientMgr::ClientManagerHost().BatchImportReturns();
    // Each installed type adds one pattern with its own semicolon: extensions "aaa" and "bbb"
    // would give "*.aaa;*.bbb;". The order is that of kPickerTypes.
    std::string patterns;
    std::string backups;
    for (int type : kPickerTypes) {
        // With no import object every type is skipped, and both pattern lists stay empty.
        if (returns == nullptr || !returns->IsTypeInstalled(type)) continue;
        patterns += std::string("*.") + Tax::PriorYearFileExtension(type) + ";";
        backups += std::string("*.") + Tax::PriorYearBackupExtension(type) + ";";
    }
    platform::FileDialogRequest request;
    request.open = true;
    request.multiSelect = true;
    request.title = "Select Quorin 2015 Return(s)";
    // Last year's client data folder, where last year's returns are.
    request.initialFolder = Tax::FindPriorYearPrepDataPath();
    if (request.initialFolder.empty()) request.initialFolder = platform::HomeDirectory();
    // Pairs of label and patterns separated by bars, with a double bar at the end. The patterns
    // appear twice in each pair: once for the user to read, once for the dialog to match.
    request.filter = "2015 Tax Return Files (" + patterns + ")|" + patterns + "|2015 Tax Return Backup Files (" +
                     backups + ")|" + backups + "||";
    std::vector<std::string> chosen;
    for (std::string& path : platform::ChooseFiles(request))
        if (!path.empty()) chosen.push_back(std::move(path));
    return chosen;
}

// The local counterpart of ImportOnlineReturns: the sources are file paths, so the run needs
// neither keys nor a fetch object.
void CClientManager::ImportBatchReturns(const std::vector<std::string>& sources)
{
    ClientMgr::IClientManagerHost& host = ClientMgr::ClientManagerHost();
    ClientMgr::IBatchImportReturns* returns = host.BatchImportReturns();
    if (sources.empty() || returns == nullptr) return;
    const std::string folder = ClientListFolder();
    ClientMgr::BatchImportRun run(sources, folder, {returns->ImportedStatus(), returns->NotPaidStatus()},
                                  returns->Preparers(), *returns);
    RunBatchImport(run);
}

// One source a queued step under the progress window, then the summary and
// the list read again; false when the program went meanwhile (nothing is
// left to show).
template <class Run>
bool CClientManager::RunImportSteps(Run& run)
{
    ClientMgr::IClientManagerHost& host = ClientMgr::ClientManagerHost();
    // The view leaves the saves' updates alone until the last source; online,
    // each type's master forms are read once for the whole run.
    const Tax::ClientManagerRuns::Scope running(Tax::ClientManagerRuns::BatchImportRunning);
    // Both this and the scope above must stay named locals: an unnamed temporary would be
    // destroyed at the end of its own statement, before the first step ran.
    const Tax::MasterFormsRemoteCache masterForms;
    // The step function returns true while sources remain. The other two report the position to
    // the progress window and pass its cancel on to the run.
    ClientMgr::RunQueuedSteps(
        this, "Importing...", run.Total(),
        [&run] {
            // Each source counts as the user's work: a long run brings no
            // sign-in for idleness.
            Tax::OnlineSession().RenewActivity();
            // Set before the last step, not after it, so that the last save already finds the
            // refresh allowed. With a total of 3 this happens at position 2 (2 + 1 >= 3); with a
            // single source, at position 0.
            if (run.Position() + 1 >= run.Total())
                Tax::ClientManagerRuns::Set(Tax::ClientManagerRuns::BatchImportRefreshAllowed, true);
            run.Step();
            return !run.Done();
        },
        [&run] { return run.Position(); }, [&run] { run.Cancel(); });
    // Decided at compile time: a Run type without Stopped() is built without this test and can
    // only return true. When it does stop here, the summary, LeaveReturn and the reload are all
    // skipped.
    if constexpr (requires { run.Stopped(); })
        if (run.Stopped()) return false;
    list_->clearSelection();
    const std::string summary = run.SummaryText();
    // An empty summary shows no box. A single failed source is enough to turn the information icon
    // into a warning.
    if (!summary.empty())
        platform::MessageBox(summary, AppName(),
                             platform::MB_OK | (run.Failed().empty() ? platform::MB_ICONINFORMATION
                                                                     : platform::MB_ICONWARNING));
    host.LeaveReturn();
    // The controller is made with the first initial update, so it can still be null here.
    if (controller_) controller_->reload(false);
    SetButtonStates();
    return true;
}

// The result is dropped because both callers end right after this call and have nothing to hold
// back when the run was stopped.
void CClientManager::RunBatchImport(ClientMgr::BatchImportRun& run)
{
    RunImportSteps(run);
}

LRESULT CClientManager::OnImportPdfData(WPARAM, LPARAM)
{
    ImportSelectedPDFFiles();
    return 1;
}

int CClientManager::ImportSelectedPDFFiles()
{
    if (!Tax::PreparerData().CheckPrepUserRight(kRightImportClient, true)) return 0;
    if (UpdateAutoAttachSetting() != 0) return 0;
    ClientMgr::IClientManagerHost& host = ClientMgr::ClientManagerHost();
    ClientMgr::IPdfBatchReturns* returns = host.PdfBatchReturns();
    ClientMgr::IBatchImportReturns* statuses = host.BatchImportReturns();
    // Two objects are needed: one does the PDF work, the other supplies the status values and the
    // preparers that the run takes.
    if (returns == nullptr || statuses == nullptr) {
        Tell(ClientMgr::kBatchMissingText);
        return 0;
    }
    // Cancel at the save question goes on like No.
    host.AskToSaveReturn();
    if (!returns->Available()) return 0;
    std::string software;
    if (!returns->ChooseSoftware(software)) return 0;
    platform::FileDialogRequest request;
    request.open = true;
    request.multiSelect = true;
    request.title = "Select 2015 PDF Return(s)";
    request.initialFolder = returns->LastFolder();
    // The starting folder falls back in steps: the last one used, then last year's data folder,
    // then the home directory.
    if (request.initialFolder.empty()) request.initialFolder = Tax::FindPriorYearPrepDataPath();
    if (request.initialFolder.empty()) request.initialFolder = platform::HomeDirectory();
    request.filter = "2015 PDF Returns (*.pdf)|*.pdf;||";
    std::vector<std::string> files;
    for (std::string& path : platform::ChooseFiles(request))
        if (!path.empty()) files.push_back(std::move(path));
    if (files.empty()) return 0;

    ClientMgr::PdfBatchImportRun run(std::move(files), software, ClientListFolder(),
                                     {statuses->ImportedStatus(), statuses->NotPaidStatus()}, statuses->Preparers(),
                                     *returns);
    // Failed files do not change the result: RunImportSteps returns false only for a stopped run.
    return RunImportSteps(run) ? 1 : 0;
}

void CClientManager::OnCommandRebuild()
{
    // The rebuild works on the local list, so for an online practice the command ends silently,
    // before the right is checked.
    if (Tax::AppServices().IsPrepOnline()) return;
    if (!Tax::PreparerData().CheckPrepUserRight(kRightAdmin, true)) return;
    const std::string folder = ClientListFolder();
    // The dialog gets the folder without its trailing slash: "/a/b/" becomes "/a/b". A lone "/" or
    // an empty folder is passed unchanged.
    ClientMgr::CRebuildClientMgrDlg dialog(folder.size() > 1 ? folder.substr(0, folder.size() - 1) : folder, this);
    if (dialog.Run() != ClientMgr::CRebuildClientMgrDlg::kYes) return;
    ClientMgr::IClientManagerHost& host = ClientMgr::ClientManagerHost();
    ClientMgr::IRebuildReturns* returns = host.RebuildReturns();
    if (returns == nullptr) {
        Tell(ClientMgr::kBatchMissingText);
        return;
    }
    host.AddActivityLogEntry("Rebuilding client manager.");
    host.AskToSaveReturn();
    ClientMgr::ClientListRebuild rebuild(
        folder, {dialog.TransferMasterFormData(), dialog.WarnDuplicateSsnEin(), dialog.TransferInvoiceNumber()},
        *returns);
    // Set by the progress window's cancel and read by the next step, which then does no work and
    // returns false to end the loop.
    bool cancelled = false;
    // Stays false after a cancel, since Finish is then not called.
    bool written = false;
    {
        // Nobody is asked while the returns are opened (a protected or held
        // return is left out and named), and the view leaves each save's
        // update alone: the list is read once when the rebuild is written.
        const ClientMgr::BatchOperationScope batch(host);
        const Tax::ClientManagerRuns::Scope running(Tax::ClientManagerRuns::RebuildRunning);
        ClientMgr::RunQueuedSteps(
            this, "Rebuilding Client Manager...", rebuild.Total(),
            [&] {
                if (!cancelled) rebuild.Step();
                return !cancelled && !rebuild.Done();
            },
            [&rebuild] { return rebuild.Position(); }, [&cancelled] { cancelled = true; });
        host.LeaveReturn();
        // A rebuild cut short writes nothing: the old list stays whole.
        if (!cancelled) {
            Tax::ClientListDataLocal store;
            written = rebuild.Finish(store);
        }
    }
    // Comes after the block so that both scopes have ended and the view no longer holds back
    // updates when the new list is read.
    if (controller_) controller_->reload(true);
    OnUpdate(nullptr, kHintChanged);
    // Duplicates found before a cancel are shown too, one box each, ahead of the closing message.
    for (const std::string& text : rebuild.DuplicateMessages())
        platform::MessageBox(text, AppName(), platform::MB_OK);
    if (cancelled)
        Tell("The rebuild was cancelled. The client list is left as it was.");
    else
        platform::MessageBox(rebuild.SummaryText(written), AppName(),
                             platform::MB_OK | (written && rebuild.Skipped().empty() ? platform::MB_ICONINFORMATION
                                                                                     : platform::MB_ICONWARNING));
    SetButtonStates();
}
