/*
 * Gives the update check and the state-module installation what they need from the program, and
 * starts both. CheckForUpdates builds a host and a service for one run, and the check calls back
 * into the host for rights, saving, the selection dialog and the launch. The mark of a
 * user-started check is kept in the application's online object, not in the host, so it outlasts
 * these short-lived objects; it has to be set before the check that reads it.
 */
#include "app/program/ProgramUpdates.h"

#include <QApplication>
#include <QCursor>

#include <sys/statfs.h>

#include <algorithm>

#include "app/core/CTaxApp.h"
#include "app/core/StartupObjects.h"
#include "app/frame/CMainFrame.h"
#include "foundation/log/ILogger.h"
#include "modules/access/ModuleDesktop.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/product/ProductInfo.h"
#include "online/http/InternetCheck.h"
#include "online/updates/UpdateLauncher.h"
#include "online/updates/UpdateServices.h"
#include "view/controls/CPlanningDlg.h"
#include "view/controls/PlanningDlgLayout.h"
#include "online/updates/ui/CSelectUpdates.h"
#include "platform/core/Folders.h"
#include "platform/core/Prompt.h"
#include "platform/ui/Document.h"
#include "platform/ui/FrameWindow.h"
#include "platform/ui/StandardIds.h"
#include "practice/services/PreparerData.h"
#include "practice/services/ReturnRecords.h"

namespace {

constexpr int kInstallUpdatesRight = 8;
constexpr int kFirmwideEdition = 6;

// File systems reached over the network: NFS, SMB, CIFS, SMB2, AFS, Coda,
// NCP and FUSE (sshfs and the like).
bool IsNetworkFileSystem(const std::string& folder)
{
    struct statfs info {};
    // A folder that cannot be queried counts as not being on a network.
    if (::statfs(folder.c_str(), &info) != 0) return false;
    // Where the field is a signed 32-bit number, a type such as 0xFF534D42 reads as negative; the
    // cast gives back the unsigned value the case labels are written in.
    switch (static_cast<unsigned long>(info.f_type)) {
    case 0x6969UL:      // NFS
    case 0x517BUL:      // SMB
    case 0xFF534D42UL:  // CIFS
    case 0xFE534D42UL:  // SMB2
    case 0x5346414FUL:  // AFS
    case 0x73757245UL:  // Coda
    case 0x564CUL:      // NCP
    case 0x65735546UL:  // FUSE
        return true;
    default:
        return false;
    }
}

}  // namespace

bool ProgramUpdateHost::HasInstallRight(bool showMessage)
{
    return Tax::PreparerData().CheckPrepUserRight(kInstallUpdatesRight, showMessage);
}

bool ProgramUpdateHost::IsFirmwideEdition()
{
    const auto* product = theModuleManager.GetProductInfo();
    // Without product information the edition counts as not firm-wide.
    return product != nullptr && product->isEdition(kFirmwideEdition);
}

bool ProgramUpdateHost::IsProgramOnNetworkShare()
{
    return IsNetworkFileSystem(platform::ProgramDirectory());
}

// The result tells whether the update may go on. It is false in one case: a save was wanted and
// the document is still modified afterwards. Nothing to save, a completed save and the user's "No"
// all give true.
bool ProgramUpdateHost::SaveOpenReturnForUpdate(bool ask)
{
    platform::ui::FrameWindow* frame = app_.GetMainWnd();
    platform::ui::Document* document = app_.GetActiveDocument();
    if (frame == nullptr || document == nullptr || !document->IsModified()) return true;
    // "No" lets the changes go with the program, as the user chose.
    const bool save = !ask || platform::MessageBox(kSaveQuestion, "", platform::MB_YESNO | platform::MB_ICONQUESTION) ==
                                  platform::IDYES;
    if (save) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // Sent rather than posted: the save has to be over before the cursor is restored and the
        // modified flag is read below.
        frame->SendMessage(platform::ui::WM_COMMAND, platform::ui::ID_FILE_SAVE, 0);
        QApplication::restoreOverrideCursor();
    }
    // The document is fetched anew because the save command runs in between; the earlier pointer
    // is not relied on after it. With no document left there is nothing to hold the update back.
    platform::ui::Document* still = app_.GetActiveDocument();
    if (still == nullptr) return true;
    // The save command's own result is not looked at; a flag still set shows that the changes were
    // not written, for instance after a cancelled save.
    if (save && still->IsModified()) return false;
    // Closing the program for the update asks nothing more.
    still->SetModifiedFlag(false);
    return true;
}

bool ProgramUpdateHost::IsCalcModuleInstalled(const std::string& modulePart, int returnType)
{
    return ModuleDesktop::IsCalcModuleInstalled(modulePart, returnType);
}

// The connection to the main web host is the test: the state of the
// network interfaces adds nothing to it.
bool ProgramUpdateHost::IsInternetAvailable()
{
    return OnlineDesktop::IsInternetAvailable();
}

// The backup and restore wizard is not there yet: no restore ever runs.
bool ProgramUpdateHost::IsRestoreInProgress()
{
    return false;
}

bool ProgramUpdateHost::IsManualCheck()
{
    return app_.Online().IsUserInitiatedUpdate();
}

bool ProgramUpdateHost::IsAutomaticCheck()
{
    return app_.Settings().updateCheckAtStart != 0;
}

void ProgramUpdateHost::ClearManualCheck()
{
    app_.Online().SetUserInitiatedUpdate(false);
}

// The selection record goes both ways: its lists and switches fill the dialog, and the user's
// choice and the startup check are written back into it. That happens whatever the answer, so
// after a cancel the record can differ too, and the returned answer decides whether the choice
// counts.
int ProgramUpdateHost::RunSelectionDialog(Updates::UpdateSelection& selection)
{
    CSelectUpdates dialog(app_.GetMainWnd());
    dialog.SetUpdateList(selection.updateList);
    dialog.SetVersions(selection.versions);
    dialog.SetStateInstall(selection.stateInstall);
    dialog.SetStartupCheck(selection.startupCheck);
    dialog.SetManualCheck(IsManualCheck());
    // With the feature switched off, the dialog is given no release notes address.
    if (theModuleManager.GetDisabledFeatures()->isFeatureEnabled("RELEASENOTES"))
        dialog.SetReleaseNotesAddress(Updates::UpdateService::ReleaseNotesAddress());
    const int answer = dialog.DoModal();
    selection.selection = dialog.GetSelection();
    selection.startupCheck = dialog.GetStartupCheck();
    return answer;
}

bool ProgramUpdateHost::LaunchUpdater(const std::string& arguments)
{
    // The order matters: the program shuts down only once the update program has started. When the
    // start fails, it keeps running and the caller gets false.
    if (!Updates::StartUpdateProgram(platform::ProgramDirectory(), arguments)) return false;
    CMainFrame::ShutDownApplication();
    return true;
}

void ProgramUpdateHost::AddActivityLogEntry(const std::string& entry)
{
    Tax::ReturnRecords().AddActivityLogEntry(entry);
}

namespace {

// The program's side of "Install State Module".
class ProgramStateInstallHost : public IStateInstallHost {
public:
    explicit ProgramStateInstallHost(CTaxApp& app) : app_(app) {}

    std::vector<std::string> StateNames() override
    {
        // The list stays empty when there is no product information.
        std::vector<std::string> names;
        if (const auto* product = theModuleManager.GetProductInfo())
            for (const auto& name : product->getStateNames()) names.emplace_back(name);
        return names;
    }
    std::string ReturnTypeText() override
    {
        const char* name = Tax::ReturnTypeName(app_.CurrentReturnType());
        // A return type without a name is taken as "1040".
        return name != nullptr ? name : "1040";
    }
    std::string ProgramDirectory() override { return platform::ProgramDirectory(); }
    Updates::IStateDownloadService& DownloadService() override { return service_; }
    void SetManualUpdateCheck() override { app_.Online().SetUserInitiatedUpdate(true); }
    bool SelectAndLaunchUpdates(const std::string& typeName, const std::string& list) override
    {
        // The host and service made here serve this one call. The mark set by SetManualUpdateCheck
        // still reaches the new host, because both go through the same application object.
        ProgramUpdateHost host(app_);
        Updates::UpdateService service;
        return Updates::UpdateCheck(host, service).SelectAndLaunchUpdates(typeName, list, true);
    }
    bool IsAddStateEnabled() override
    {
        return theModuleManager.GetDisabledFeatures()->isFeatureEnabled("ADDSTATE");
    }
    void OfferProgramUpdate() override { ProgramUpdates::OfferProgramUpdate(app_); }

private:
    CTaxApp& app_;
    // Held as a member because DownloadService hands out a reference, which stays valid as long as
    // this host does.
    Updates::StateDownloadService service_;
};

}  // namespace

namespace ProgramUpdates {

void CheckForUpdates(CTaxApp& app, bool atStartup)
{
    ProgramUpdateHost host(app);
    // The host and the service are locals that outlive the check using them; nothing of the run is
    // kept here afterwards.
    Updates::UpdateService service;
    Updates::UpdateCheck(host, service).CheckForUpdates(atStartup);
}

void OfferProgramUpdate(CTaxApp& app)
{
    CPlanningDlg dialog(nullptr);
    dialog.SetFlags(PlanningDlgLayout::kCheckUpdates | PlanningDlgLayout::kCancel);
    // Every answer other than the update command, cancel included, ends the offer without a check.
    if (dialog.DoModal() != PlanningDlgLayout::kCheckUpdatesCommand) return;
    // Set before the check starts, so that IsManualCheck already answers yes when the check or its
    // dialog asks.
    app.Online().SetUserInitiatedUpdate(true);
    CheckForUpdates(app, false);
}

int RunStateInstall(CTaxApp& app)
{
    // The switch is tested before any dialog is built. The caller gets IDCANCEL on this path even
    // when the user accepts the offer and an update check runs, since no state was installed
    // through the dialog.
    if (!theModuleManager.GetDisabledFeatures()->isFeatureEnabled("ADDSTATE")) {
        OfferProgramUpdate(app);
        return platform::IDCANCEL;
    }
    // Declared before the dialog that uses it, so it is destroyed after the dialog.
    ProgramStateInstallHost host(app);
    CDownloadState dialog(app.GetMainWnd(), host);
    return dialog.DoModal();
}

}  // namespace ProgramUpdates
