// The practice's client list and the check-out of its returns over the
// client list and return stores: the local list file, or the online
// practice with the returns checked out here; each preparer's auto
// check-out kept in the offline file (pr16local.dat).
#pragma once

#include "practice/services/ClientList.h"

namespace Tax {
class ClientRec;
}

namespace PrepRoles {

class StoreClientList : public Tax::IClientList {
public:
    // Online the key is the client's online key (a fetched copy's path
    // names it by its file title); locally the return path.
    std::optional<Tax::PracticeClient> FindClientByPath(const std::string& caller, const std::string& path) override;
    std::optional<Tax::PracticeClient> FindClientByFileTitle(const std::string& caller,
                                                             const std::string& fileTitle) override;
    // Online the service's list for the session's preparer; locally the
    // clients this user holds.
    std::vector<Tax::PracticeClient> GetCheckedOutClients(const std::string& caller, const std::string& year) override;
    std::vector<Tax::ClientIdentity> GetAllClients(const std::string& caller) override;
    bool CheckOutReturn(const Tax::PracticeClient& client, bool revert) override;
    bool CheckInReturn(const Tax::PracticeClient& client) override;
    bool SetClientCheckedIn(const Tax::PracticeClient& client) override;
    std::optional<Tax::AutoCheckout> GetAutoCheckout(int preparerId) override;
    bool SetAutoCheckout(const Tax::AutoCheckout& record) override;
    bool SetCheckoutStatus(const std::string& caller, const std::string& path, int status) override;
    bool InsertClient(const std::string& caller, Tax::NewClientRecord& record) override;
    bool InsertCheckedOutClient(const std::string& caller, const Tax::NewClientRecord& record) override;
    std::vector<Tax::ClientRec> GetClientRecords() override;

    // The shell's view of a record read from the practice's list.
    static Tax::PracticeClient PracticeClientOf(const Tax::ClientRec& record);
};

}  // namespace PrepRoles
