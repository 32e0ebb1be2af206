// The program's side of the client manager's batch commands: each return
// of a batch import or a rebuild is opened, made, saved and left in the
// application's one document, quietly, while the client manager stays the
// view.
#pragma once

#include "clientmgr/commands/BatchImport.h"
#include "clientmgr/commands/RebuildClientList.h"

class CTaxApp;
class CTaxModuleManager;

namespace ProgramClientManager {

// An online practice keeps a new client once its return is saved as one
// (Save As names it), then takes the return's first upload, still checked
// out to this preparer. True when the service lists the client.
bool StoreAsOnlineClient(CTaxApp& app, const char* caller);

// The firm's next invoice number into the open return's billing invoice;
// the firm's numbering moves on only when the return took one.
bool TransferPrepInvoiceNumber(CTaxModuleManager& host);

class BatchReturns final : public ClientMgr::IBatchImportReturns, public ClientMgr::IRebuildReturns {
public:
    explicit BatchReturns(CTaxApp& app) : app_(app) {}

    // Both.
    bool IsTypeInstalled(int returnType) override;

    // The batch import.
    int ImportedStatus() override;
    int NotPaidStatus() override;
    std::vector<Tax::PreparerRec> Preparers() override;
    bool IsOnline() override;
    bool FileExists(const std::string& path) override;
    Replace AskReplace(const std::string& target) override;
    bool NewReturn(int returnType) override;
    bool ImportPriorYear(const std::string& source) override;
    std::string PreparerNameInReturn() override;
    void TransferPrepData(int preparerId) override;
    void SetStatuses(int returnStatus, int payStatus) override;
    bool SaveNewClient(const std::string& target) override;
    // The save of a new client alone, without the states (the PDF batch's).
    bool SaveClient(const std::string& target);
    void LogActivity(const std::string& entry) override;
    void LeaveReturn() override;
    void Tell(const std::string& text) override;

    // The rebuild.
    bool OpenReturn(const std::string& path) override;
    std::string TaxpayerNumber() override;
    bool TransferMasterForms(int returnType) override;
    void TransferInvoiceNumber() override;
    bool SaveReturn() override;
    Tax::ClientRec FillClientRec() override;
    bool TransferAttachments(const std::string& path) override;
    void CloseReturn() override;

private:
    bool SwitchTo(int returnType);

    CTaxApp& app_;
    // The statuses of the return being imported.
    int returnStatus_ = -1;
    int payStatus_ = -1;
};

}  // namespace ProgramClientManager
