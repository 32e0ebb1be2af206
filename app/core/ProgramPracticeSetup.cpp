/*
 * Runs the storage choice page and the start-up wizard of a practice, each through a small host
 * that passes the dialog's questions to the program's services and preparer role. RunStorageChoice
 * records whether storage came out initialized; ShouldImportMasterData relies on that and must be
 * asked afterwards. RunStartupWizard holds the master information checked out while its pages are
 * open.
 */
#include "app/core/ProgramPracticeSetup.h"

#include "app/core/AppRoles.h"
#include "app/core/StartupObjects.h"
#include "clientmgr/master/DialogMasterPrefsServices.h"
#include "clientmgr/master/MasterPrefsBrowserDlg.h"
#include "clientmgr/master/PrepInfoBrowserDlg.h"
#include "clientmgr/setup/SetupBrowserDlgs.h"
#include "foundation/misc/Misc.h"
#include "modules/host/CTaxModuleManager.h"
#include "platform/core/Prompt.h"
#include "platform/ui/Document.h"
#include "platform/ui/FrameWindow.h"
#include "practice/records/PreferenceRecords.h"
#include "practice/records/UserRights.h"
#include "practice/services/OnlineSession.h"
#include "practice/services/ReturnRecords.h"
#include "prepdata/helpers/PreparerHelpers.h"
#include "prepdata/master/MasterDataFactory.h"
#include "prepdata/master/MasterDataMan.h"
#include "prepdata/online/MasterDataRemote.h"

namespace {

// Borrows the services and the role by reference, so it may live no longer than they do;
// RunStorageChoice keeps it just for one dialog.
class StorageHost final : public Setup::IPrepStorageHost {
public:
    StorageHost(Tax::IAppServices& services, TaxApp::IPrepRole& prep) : services_(services), prep_(prep) {}
    // -1 is the default and means that no choice is stored, apart from any stored 0 or 1.
    int StoredStorageChoice() override { return services_.GetProfileInt("SETTINGS", "PREPONLINE", -1); }
    void SetPrepOnline(bool online) override { prep_.SetStorageOnline(online); }
    bool InitializePrep() override { return prep_.InitializePrep(true); }
    std::string GetClientDataPath() override
    {
        std::string folder;
        return Misc::GetClientDataPath(folder);
    }
    void SetClientDataPath(const std::string& folder) override
    {
        // The same profile entry the practice migration writes, so both ways of choosing a folder
        // end in one setting.
        services_.WriteProfileString("MASTERFORM", "PREPDATAPATH", folder);
    }
    std::string BrowseForFolder(const std::string& start, const std::string& title) override
    {
        return platform::ChooseFolder(start, title);
    }

private:
    Tax::IAppServices& services_;
    TaxApp::IPrepRole& prep_;
};

// Serves the wizard's requests, opening the preparer and master information dialogs on top of the
// wizard itself.
class WizardHost final : public Setup::IPrepStartupHost {
public:
    WizardHost(TaxApp::IPrepRole& prep, MasterPrefs::DialogMasterPrefsServices& services)
        : prep_(prep), services_(services) {}
    bool IsPrepOnline() override { return prep_.IsStorageOnline(); }
    int SessionPreparerId() override { return Tax::OnlineSession().GetSessionPreparerId(); }
    int AddPreparer() override
    {
        MasterPrefs::PrepInfoBrowserDlg dialog(services_, parent_);
        // Key -1 starts the editor without an existing preparer. The key it holds after DoModal is
        // the answer.
        dialog.Editor().SetPrepKey(-1);
        dialog.Editor().SetShowOnlineTabs(false);
        dialog.DoModal();
        return dialog.Editor().GetPrepKey();
    }
    bool InviteSelf(int preparerId) override { return Tax::OnlineSession().InviteSelf(preparerId); }
    bool IsActiveOwner(int preparerId) override
    {
        // All three must hold: the security record can be read, it is active, and it has super
        // administrator rights. A failed read therefore counts as not an owner.
        Tax::PreparerSecurityRec security;
        Tax::MasterDataRemote store(prep_.GetPrepApiClient(), "2016", 1, "PrepStartup::initDataFrame");
        return store.GetPreparerSecurity(preparerId, security) && security.Active && security.rights.IsSuperAdmin;
    }
    void ShowMasterInfo() override
    {
        MasterPrefs::MasterPrefsBrowserDlg dialog(services_, parent_);
        // The pages are hidden and the first page chosen before DoModal, so the dialog opens
        // straight on the client status page.
        dialog.PageSet().hidePage(MasterPrefs::kPractice);
        dialog.PageSet().hidePage(MasterPrefs::kPreparers);
        dialog.PageSet().setInitialPage(MasterPrefs::kClientStatus);
        dialog.DoModal();
    }
    // The host is built before the wizard dialog that needs it, so the parent can only be supplied
    // afterwards; until then it is null.
    void SetParent(QWidget* parent) { parent_ = parent; }

private:
    TaxApp::IPrepRole& prep_;
    MasterPrefs::DialogMasterPrefsServices& services_;
    QWidget* parent_ = nullptr;
};

}  // namespace

void ProgramPracticeSetup::RunStorageChoice()
{
    StorageHost host(services_, prep_);
    Setup::PrepStorageBrowserDlg dialog(host, app_.GetMainWnd());
    dialog.DoModal();
    // Taken from the role's state, not from how the dialog was closed: a page left without setting
    // storage up keeps this false, and no import is offered.
    storageChosen_ = prep_.IsStorageInitialized();
}

bool PracticeHoldsMasterData(TaxApp::IPrepRole& prep)
{
    // Online the role answers from its session; otherwise a store is opened just for this
    // question, and reading the preferences successfully counts as holding master data.
    if (prep.IsStorageOnline()) return prep.HasMasterData();
    std::unique_ptr<Tax::MasterDataMan> store = Tax::CreateMasterDataMan(1, "PrepImport::shouldImportMasterData", false);
    Tax::MasterPrefsRec prefs;
    return store->GetMasterPrefs(prefs);
}

bool ProgramPracticeSetup::ShouldImportMasterData()
{
    // The cheap flag comes first, so no store is opened at a start without a storage choice. The
    // helper has closed its own store by the time the next one is opened.
    if (!storageChosen_ || PracticeHoldsMasterData(prep_)) return false;
    std::unique_ptr<Tax::MasterDataMan> store = Tax::CreateMasterDataMan(1, "PrepImport::shouldImportMasterData", false);
    return !store->GetPriorYearImported();
}

// Returns 0 on each path, whether or not the wizard was shown.
int ProgramPracticeSetup::RunStartupWizard()
{
    // Another user holds the master information and it is not taken over:
    // no wizard.
    if (!PrepHelpers::checkOutMasterInfo()) return 0;
    // The main window is the parent only until the wizard exists.
    QWidget* parent = app_.GetMainWnd();
    MasterPrefs::DialogMasterPrefsServices services(theModuleManager, parent);
    {
        // This block destroys the dialog and then its host before the master information is
        // checked in.
        WizardHost host(prep_, services);
        Setup::PrepStartupBrowserDlg dialog(host, services, parent, roles_.Program().ReviewMasterForms());
        // Both are pointed at the wizard, so dialogs opened from its pages belong to it and not to
        // the main window behind it.
        services.SetParent(&dialog);
        host.SetParent(&dialog);
        dialog.DoModal();
    }
    // Pairs with the check-out above, which is why the early return for a refused check-out does
    // not come here.
    PrepHelpers::checkInMasterInfo();
    // The return opened before the practice had a preparer is a new one:
    // it takes the preparer the pages just made.
    if (const platform::ui::Document* open = return_.GetActiveDocument();
        open != nullptr && (open->GetPathName().empty() || IsUntitledFileName(open->GetPathName())))
        prep_.TransferPrepData(-1, true);
    // Comes after the transfer, so the preparer data just filled in does not leave the return
    // marked as modified.
    return_.SetModified(false);
    Tax::ReturnRecords().AddActivityLogEntry("Reviewed/Updated master information.");
    // The wizard makes no choice of last year's preferences.
    return 0;
}
