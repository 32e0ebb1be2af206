// The practice's answers to the Document Manager (Attachments::IClientReturns)
// in the running program: the client list and check-out of practice/services,
// the client attachment lists of the master data, the return password and
// the preparer's rights.
#pragma once

#include "attachments/docmanager/ClientReturns.h"

namespace ProgramDocManager {

class ProgramClientReturns : public Attachments::IClientReturns {
public:
    bool IsOnline() override;
    // The client manager's list and its text cache come with the client
    // manager itself; until then no client is listed.
    std::vector<Attachments::ClientRow> ListClients() override;
    std::optional<Attachments::ClientReturnInfo> FindClient(const std::string& key) override;
    bool CheckOut(const std::string& key, bool revert) override;
    bool CheckIn(const std::string& key) override;
    bool GetAttachmentList(const std::string& key, std::vector<Tax::ClientAttachmentRec>& list) override;
    std::shared_ptr<void> HoldMasterDataForReading() override;
    bool SetAttachmentList(const std::string& key, const std::vector<Tax::ClientAttachmentRec>& list) override;
    bool CheckPassword(const std::string& key, const std::string& prompt, Tax::DesktopDataManager& store) override;
    bool HasRight(int right) override;
    CTaxModuleManager* Modules() override;
};

// Installs the program's answers where none but the default answers yet (a
// test's practice stays).
void Install();

}  // namespace ProgramDocManager
