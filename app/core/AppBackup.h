// The application's backup and restore: the open return to and from a
// backup file, the client returns and the preparer's information through the
// wizard or a folder, copying client returns and restoring deleted clients;
// and the open return's password.
#pragma once

#include <string>

#include "app/core/AppRoles.h"
#include "app/core/RoleContext.h"
#include "platform/ui/CmdTarget.h"

namespace platform::ui {
class CmdUI;
}

// Commands: File > Backup Return, Restore Backup, Backup/Restore Client
// Return(s), Preparer's Information (local and online), Copy Client
// Return(s), Restore Deleted Clients; Password Add, Change and Delete.
class AppBackup final : public TaxApp::IBackupRole, public platform::ui::CmdTarget {
public:
    explicit AppBackup(const TaxApp::RoleContext& context)
        : app_(context.app), services_(context.services), settings_(context.settings), return_(context.openReturn),
          roles_(context.roles)
    {
    }

    bool IsRestoreInProgress() const override { return restoreInProgress_; }
    int RunBackupRestoreWizard(bool backup) override;

    // The wizard's end code on Finish.
    static constexpr int kWizardFinish = 12325;
    // The current user's local preference file in the client data folder.
    static std::string LocalPreferenceFileName();

    const platform::ui::MessageMap& GetMessageMap() const override;

private:
    // The open return to a backup file; a failed copy leaves no piece of one.
    void OnBackupReturn();
    // A backup file to a return file of the user's choice; a return changed
    // after the backup was made is replaced only when the user says so. A
    // restore over the open return opens it again.
    void OnRestoreBackup();
    void OnBackupClientReturns();
    void OnRestoreClientReturns();
    void OnBackupPrepOnline();
    void OnRestorePrepOnline();
    void OnFileBackupPrepLocal();
    void OnFileRestorePrepLocal();
    void OnCopyClientReturns();
    void OnRestoreDeletedClients();
    // Backup is enabled while there is an open return.
    void OnUpdateBackup(platform::ui::CmdUI& ui);
    void OnFilePasswordAdd();
    void OnFilePasswordChange();
    void OnFilePasswordDelete();
    // Add only for a return without a password; Change and Delete only for
    // a protected one.
    void OnUpdatePasswordAdd(platform::ui::CmdUI& ui);
    void OnUpdatePasswordProtected(platform::ui::CmdUI& ui);

    platform::ui::Application& app_;
    Tax::IAppServices& services_;
    AppSettings& settings_;
    TaxApp::IAppReturn& return_;
    // The roles it uses.
    TaxApp::RoleUses<TaxApp::IPrepRole, TaxApp::IProgram, TaxApp::IViewsRole> roles_;
    bool restoreInProgress_ = false;
};
