/*
 * Copies the practice's chosen master forms into clients' returns, for the preparer edition. Run
 * gathers the client list, the installed return types and the preferred type, then hands them to
 * the dialog together with a CopyRun, the object through which the copy acts on the application.
 * BeginRun has to come before any transfer, because it opens the master form store the transfers
 * read; EndRun lets go of it again. In between, a client's return becomes the application's open
 * return, is asked about its forms, filled and saved, so one return is worked on at a time.
 */
#include "app/core/ProgramCopyMasterData.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/BatchOperationGuard.h"
#include "app/core/StartupObjects.h"
#include "clientmgr/tools/CopyMasterData.h"
#include "clientmgr/tools/ui/CopyMasterDataBrowserDlg.h"
#include "foundation/constants/ReturnTypeTexts.h"
#include "modules/access/ModuleDesktop.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/masterforms/MasterForms.h"
#include "modules/product/QuorinProductInfo.h"
#include "online/prep/PrepApiClient.h"
#include "platform/core/Prompt.h"
#include "platform/ui/Document.h"
#include "platform/ui/FrameWindow.h"
#include "platform/ui/StandardIds.h"
#include "practice/records/PreferenceRecords.h"
#include "practice/services/ClientManagerRuns.h"
#include "practice/services/OnlineSession.h"
#include "prepdata/clients/ClientListData.h"
#include "prepdata/masterforms/MasterFormStoreAdapter.h"
#include "prepdata/masterforms/MasterFormsFactory.h"
#include "prepdata/masterforms/PrepMasterForms.h"
#include "prepdata/online/MasterFormsRemote.h"
#include "prepdata/prefs/LocalDataFactory.h"
#include "prepdata/prefs/LocalDataMan.h"

namespace ProgramCopyMasterData {

namespace {

constexpr const char* kPreparerOnlyText =
    "Copy Master Form Data to Client(s) is part of the preparer edition's practice.";
// The views read the client list again after this hint.
constexpr long kHintClientList = 8;

// The optional and pointer members are empty until BeginRun and again after EndRun. They are
// declared in the order BeginRun fills them, so destruction without EndRun still releases them in
// reverse, the store before the forms it is built on.
class CopyRun final : public ClientMgr::ICopyMasterDataRun {
public:
    explicit CopyRun(const TaxApp::RoleContext& parts) : parts_(parts) {}

    void BeginRun() override
    {
        batch_.emplace(parts_.run);
        // The client manager leaves each client's save alone until the end.
        running_.emplace(Tax::ClientManagerRuns::RebuildRunning);
        cache_.emplace();
        // The master data stays open for the whole run.
        practice_ = Tax::CreateMasterFormsMan(2, "CopyMasterData::UpdateClients", false);
        // Without a master forms manager store_ stays null, and the form question and both
        // transfers below then answer false.
        if (practice_) store_ = std::make_unique<Tax::MasterFormStoreAdapter>(*practice_);
    }
    void EndRun() override
    {
        // The adapter goes before the manager it was built over. The last client's return is then
        // replaced by a new one while running_ still holds.
        store_.reset();
        practice_.reset();
        parts_.openReturn.NewReturn();
        // The run's mark is lifted before the views are told to read the client list again, so
        // they do so once, after the last save.
        running_.reset();
        if (platform::ui::Document* document = parts_.openReturn.GetActiveDocument())
            document->UpdateAllViews(nullptr, kHintClientList);
        cache_.reset();
        batch_.reset();
    }
    void Tell(const std::string& text, bool warning) override
    {
        platform::MessageBox(text, parts_.app.GetAppName(),
                             platform::MB_OK | (warning ? platform::MB_ICONWARNING : platform::MB_ICONINFORMATION));
    }

    void StampActivity() override { Tax::OnlineSession().RenewActivity(); }
    bool OpenClientReturn(const Tax::ClientRec& client) override
    {
        if (!parts_.roles.Prep().PrepOpenDocument(client.getFileName())) return false;
        // The hint takes the type of the return just opened, so it has to follow the open; asked
        // earlier, OpenReturnType would describe the return before it.
        Tax::MasterFormsRemoteCache::CacheAllMasterFormsHint(OpenReturnType());
        return true;
    }
    int OpenReturnType() override
    {
        // Gives 0 when there is no product information, so callers get a type that names no open
        // product.
        const Tax::QuorinProductInfo* product = theModuleManager.GetProductInfo();
        return product != nullptr ? product->getReturnType() : 0;
    }
    bool MasterFormExists(const std::string& form) override
    {
        return store_ != nullptr && store_->FormDataExists(OpenReturnType(), form);
    }
    bool TransferMasterForm(const std::string& form) override
    {
        // Only a result of 1 counts as transferred; any other result is reported as false.
        return store_ != nullptr && MasterForms(theModuleManager).Transfer(*store_, form) == 1;
    }
    bool TransferStateChargeBy() override
    {
        return store_ != nullptr && PrepMasterForms::TransferStateMasterCBF(theModuleManager, *store_);
    }
    bool SaveReturn() override
    {
        // The return is marked modified first, so the flag can prove the save: if it still stands
        // after the command, or no document is open, the save did not happen and the answer is
        // false. The flag is read straight after SendMessage, which relies on the command having
        // run to its end by then.
        parts_.openReturn.SetModified(true);
        if (platform::ui::FrameWindow* frame = parts_.app.GetMainWnd())
            frame->SendMessage(platform::ui::WM_COMMAND, platform::ui::ID_FILE_SAVE);
        const platform::ui::Document* document = parts_.openReturn.GetActiveDocument();
        return document != nullptr && !document->IsModified();
    }

private:
    const TaxApp::RoleContext parts_;
    std::optional<BatchOperationGuard> batch_;
    std::optional<Tax::ClientManagerRuns::Scope> running_;
    std::optional<Tax::MasterFormsRemoteCache> cache_;
    std::unique_ptr<Tax::MasterFormsMan> practice_;
    std::unique_ptr<Tax::MasterFormStoreAdapter> store_;
};

std::vector<std::string> InstalledTypes()
{
    std::vector<std::string> types;
    // The names come out in this order, not by number: with only types 1 and 3 installed, the name
    // of 1 comes first, then that of 3.
    for (int type : {6, 1, 4, 5, 3, 2})
        if (ModuleDesktop::IsCalcModuleInstalled("FED", type)) types.emplace_back(Tax::ReturnTypeName(type));
    return types;
}

}  // namespace

void Run(const TaxApp::RoleContext& parts)
{
    const Tax::QuorinProductInfo* product = theModuleManager.GetProductInfo();
    if (product == nullptr || !product->isPreparer()) {
        platform::MessageBox(kPreparerOnlyText, parts.app.GetAppName(), platform::MB_OK | platform::MB_ICONINFORMATION);
        return;
    }
    // The open return is offered for saving first (Cancel stops); the run
    // works from the client manager.
    if (!parts.roles.Views().ShowClientManager()) return;
    // When no client list can be made the dialog still opens, with no clients. The list object
    // lives only inside the if, so it is released before the dialog runs.
    std::vector<Tax::ClientRec> clients;
    if (std::unique_ptr<Tax::ClientListData> list = Tax::CreateClientListData("CopyMasterData::CopyMasterData"))
        list->accessAllClients(clients);
    // All types is the fallback when the preferences cannot be opened or hold no record.
    std::string selectedType = Tax::kAllReturnTypes;
    if (std::unique_ptr<Tax::LocalDataMan> prefs = Tax::CreateLocalDataMan(1, "CopyMasterData::GetProductTypes", false)) {
        Tax::ClientMgrPrefsRec record;
        if (prefs->GetClientMgrPrefs(record)) selectedType = record.SelectedType;
    }
    // Both data and run are declared before the dialog and so outlive it. The clients vector is
    // moved from here and must not be used afterwards.
    ClientMgr::CopyMasterData data(std::move(clients), Tax::ClientNamesFirstNameFirst("CopyMasterData::CopyMasterData"));
    CopyRun run(parts);
    ClientMgr::CopyMasterDataBrowserDlg dialog(data, run, InstalledTypes(), selectedType, parts.app.GetMainWnd());
    dialog.DoModal();
}

}  // namespace ProgramCopyMasterData
