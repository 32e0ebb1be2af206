// The client commands' store over the practice's client list (a store made
// per step, as the list's readers do) and its activity log.
#pragma once

#include <string>

#include "clientmgr/edit/ClientRemoval.h"

namespace ClientEdit {

class PracticeClientStore : public IClientStore {
public:
    // `caller` names the command in the stores' log lines.
    explicit PracticeClientStore(std::string caller) : caller_(std::move(caller)) {}

    std::optional<Tax::ClientRec> ReadClient(const std::string& key) override;
    bool DeleteRecord(const std::string& key) override;
    bool RestoreRecord(const Tax::ClientRec& record) override;
    void LogActivity(const std::string& entry) override;

private:
    std::string caller_;
};

}  // namespace ClientEdit
