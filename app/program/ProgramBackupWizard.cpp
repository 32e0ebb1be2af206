/*
 * Runs the backup or restore wizard as a modal sheet and answers what the wizard asks of the
 * program. The host lists the return files in the client data folder, signs the user in to online
 * storage, and opens a restored return as the program's document to update its client record and
 * attach its states. Once the restore is over, a new return takes the place of the last one
 * opened. The host keeps no data of its own, only a reference to the application.
 */
#include "app/program/ProgramBackupWizard.h"

#include "app/core/BatchOperationGuard.h"
#include "app/core/CTaxApp.h"
#include "app/core/StartupObjects.h"
#include "document/backupwizard/BackupFiles.h"
#include "document/backupwizard/CBackupReturnsPropSheet.h"
#include "document/taxdoc/ReturnFiles.h"
#include "foundation/misc/MiscDesktop.h"
#include "foundation/strings/StrHelpers.h"
#include "modules/host/CTaxModuleManager.h"
#include "online/http/ServerBuilder.h"
#include "online/storage/OnlineStorageClient.h"
#include "online/updates/ui/WaypLoginBrowserDlg.h"
#include "platform/core/FileOps.h"
#include "platform/ui/Document.h"
#include "platform/ui/FrameWindow.h"
#include "platform/ui/StandardIds.h"
#include "practice/services/ClientList.h"
#include "practice/services/PreparerData.h"
#include "practice/services/ReturnRecords.h"
#include "view/controls/CYesNoAllDlg.h"

namespace ProgramBackupWizard {

namespace {

// The return type of a return file's extension; 0 for any other file.
int TypeOfReturnFile(const std::string& name)
{
    // The index is the return type, so the order matters: "home.QC6" matches slot 3 and gives 3.
    // Slot 0 only fills the place of "no type" and is never compared, as the loop starts at 1. A
    // further extension needs the loop's bound raised as well.
    static const char* const kExtensions[] = {"", ".qa6", ".qs6", ".qc6", ".qp6", ".qe6", ".qx6"};
    for (int type = 1; type <= 6; ++type)
        if (StrEndsWithNoCase(name, kExtensions[type])) return type;
    return 0;
}

class WizardHost final : public BackupWizard::IWizardHost {
public:
    explicit WizardHost(CTaxApp& app) : app_(app) {}

    std::vector<BackupWizard::WizardClient> Clients() override
    {
        std::vector<BackupWizard::WizardClient> clients;
        for (const platform::FoundFile& found : platform::FindFiles(ClientDataFolder() + "*.*")) {
            // A folder counts as type 0 whatever its name, so one called "old.qa6" is skipped like
            // any unrelated file.
            const int type = found.isDirectory ? 0 : TypeOfReturnFile(found.name);
            if (type == 0) continue;
            // The file's title is the fallback. The client list's title replaces it only when a
            // record is found and its title is not empty, so a return without a client record is
            // still listed.
            std::string shown = MiscDesktop::GetFileTitle(found.path);
            if (std::optional<Tax::PracticeClient> client =
                    Tax::ClientList().FindClientByPath("CBackupRestoreClientSelectPage::FillClientList", found.path))
                if (!client->returnTitle.empty()) shown = client->returnTitle;
            clients.push_back({found.path, shown, type});
        }
        return clients;
    }

    std::string OpenReturnPath() override
    {
        const platform::ui::Document* document = app_.GetActiveDocument();
        return document != nullptr ? document->GetPathName() : std::string();
    }

    std::string ClientDataFolder() override
    {
        std::string folder;
        MiscDesktop::GetClientDataPath(folder);
        // Clients appends its "*.*" pattern directly to this result, so the folder has to end with
        // a slash.
        return BackupFiles::WithSlash(folder);
    }

    bool CheckOnlineRight() override { return Tax::PreparerData().CheckPrepUserRight(7, true); }
    bool IsOfflineMode() override { return app_.Prep().IsPrepOfflineMode(); }

    std::optional<std::string> SignIn() override
    {
        WaypLoginBrowserDlg dialog(app_.GetMainWnd(),
                                   ServerBuilder(Quorin::OnlineStorageClient::kStorageService).getHost());
        dialog.DoModal();
        // Any result other than success gives no token at all, so the wizard can tell a sign-in
        // that did not complete from one that did.
        if (dialog.getResult() != WaypLoginBrowserDlg::kSuccess) return std::nullopt;
        return dialog.getToken();
    }

    BackupWizard::RestoredOpen RegisterRestoredReturn(const std::string& path) override
    {
        bool opened = false;
        {
            // The inner braces end the guard's life right after the client record is updated. The
            // password check and the adding of states below run without it.
            BatchOperationGuard quiet(app_);
            opened = app_.Prep().PrepOpenDocument(path);
            Tax::ReturnRecords().UpdateClientInfo("", "", 0);
        }
        // Without prompts a protected return stays closed: say so, rather
        // than that it could not be opened.
        if (!opened)
            return ReturnFiles::IsPasswordProtected(path) ? BackupWizard::RestoredOpen::PasswordProtected
                                                          : BackupWizard::RestoredOpen::Failed;
        // The states the return asks for. A new return replaces this one
        // right after the restore, so what was attached is saved with it.
        const int active = theModuleManager.GetActiveModuleCount();
        // The module count from before is compared with the one after. Going from 2 to 3 marks the
        // return modified and sends File Save to the main window; staying at 2 skips both.
        app_.States().AddStates();
        if (theModuleManager.GetActiveModuleCount() != active) {
            app_.SetModified(true);
            if (platform::ui::FrameWindow* frame = app_.GetMainWnd())
                frame->SendMessage(platform::ui::WM_COMMAND, platform::ui::ID_FILE_SAVE);
        }
        return BackupWizard::RestoredOpen::Opened;
    }

    void AfterRestore() override
    {
        // This comes first, so the document fetched below for the view update is the one current
        // after the change.
        app_.NewReturn();
        // The client manager reads its list again.
        if (app_.Views().IsClientManagerActive())
            if (platform::ui::Document* document = app_.GetActiveDocument()) document->UpdateAllViews(nullptr, 64);
    }

    int AskYesNoAll(const std::string& text, const std::string& caption) override
    {
        CYesNoAllDlg dialog(text, caption, app_.GetMainWnd());
        return dialog.DoModal();
    }

private:
    // A reference, not owned: the application must outlive the host, which Run keeps only for one
    // modal call.
    CTaxApp& app_;
};

}  // namespace

int Run(CTaxApp& app, bool backup)
{
    // Declared before the sheet and therefore destroyed after it, so the sheet can call the host
    // for as long as it exists.
    WizardHost host(app);
    BackupWizard::CBackupReturnsPropSheet sheet(host, backup, app.GetMainWnd());
    return sheet.DoModal();
}

}  // namespace ProgramBackupWizard
