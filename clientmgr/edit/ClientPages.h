// The client manager's form dialogs over their pages: the client information
// editor, the bulk status update and Restore Deleted Clients.
#pragma once

#include <string>
#include <vector>

#include "clientmgr/edit/ClientEdit.h"
#include "clientmgr/edit/ClientFormDlg.h"
#include "clientmgr/edit/ClientRemoval.h"
#include "clientmgr/edit/UpdateMultiClient.h"

namespace ClientEdit {

// Ends with 1 when the page posted its form and the map took it (the map
// then holds the posted fields), 0 on Cancel or the close box.
class ClientEditBrowserDlg : public ClientFormDlg {
    Q_OBJECT

public:
    // `checks`: the interview's checks of the posted fields (none: the
    // page inputs' own checks only); kept by pointer, outlives the dialog.
    explicit ClientEditBrowserDlg(QWidget* parent = nullptr, IClientEditServices* checks = nullptr);
    ClientEdit& Editor() { return editor_; }

protected:
    std::string DataFrame() override;
    std::optional<std::string> OnSubmit(const std::map<std::string, std::string>& fields) override;
    std::string RefusedInput() const override { return editor_.refusedInput(); }

private:
    ClientEdit editor_;
    IClientEditServices* checks_;
};

// Ends with 1 after an update run, whatever its outcome (Failed() names the
// clients not updated), 0 on Cancel or the close box.
class UpdateMultiClientBrowserDlg : public ClientFormDlg {
    Q_OBJECT

public:
    UpdateMultiClientBrowserDlg(IBulkUpdateServices& services, const std::vector<std::string>& keys,
                                QWidget* parent = nullptr);
    const std::vector<std::string>& Failed() const { return failed_; }
    UpdateMultiClient& Update() { return update_; }

protected:
    std::string DataFrame() override;
    std::optional<std::string> OnSubmit(const std::map<std::string, std::string>& fields) override;

private:
    IBulkUpdateServices& services_;
    UpdateMultiClient update_;
    std::vector<std::string> failed_;
};

inline constexpr const char* kSelectOneClientText = "Please select at least one client.";

// Ends with 1 after the chosen clients were restored (Failed() names those
// that were not), 0 on Cancel or the close box.
class PrepUndeleteClientBrowserDlg : public ClientFormDlg {
    Q_OBJECT

public:
    PrepUndeleteClientBrowserDlg(IClientStore& store, std::vector<DeletedClient> clients, QWidget* parent = nullptr);
    const std::vector<std::string>& Restored() const { return restored_; }
    const std::vector<std::string>& Failed() const { return failed_; }

protected:
    std::string DataFrame() override;
    std::optional<std::string> OnSubmit(const std::map<std::string, std::string>& fields) override;

private:
    IClientStore& store_;
    std::vector<DeletedClient> clients_;
    std::vector<std::string> restored_;
    std::vector<std::string> failed_;
};

}  // namespace ClientEdit
