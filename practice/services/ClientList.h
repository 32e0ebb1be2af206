// The practice's client list and the check-out of its returns: finding a
// client, the returns checked out, checking out and in, each preparer's auto
// check-out record and the new clients of an online practice. Until the
// client manager installs its own, a practice kept on this computer: no
// client listed (GetAllClients answers none), every check-out and check-in succeeds.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "practice/records/ClientRec.h"
#include "practice/services/PracticeRecords.h"

namespace Tax {

class IClientList {
public:
    virtual ~IClientList() = default;

    virtual std::optional<PracticeClient> FindClientByPath(const std::string& caller, const std::string& path) = 0;
    virtual std::optional<PracticeClient> FindClientByFileTitle(const std::string& caller,
                                                                const std::string& fileTitle) = 0;
    virtual std::vector<PracticeClient> GetCheckedOutClients(const std::string& caller, const std::string& year) = 0;
    // Every client of the practice with its name, number and return type.
    virtual std::vector<ClientIdentity> GetAllClients(const std::string& caller) = 0;
    // Checks the return out to this preparer; `revert` fetches the last
    // stored version. False on failure.
    virtual bool CheckOutReturn(const PracticeClient& client, bool revert) = 0;
    virtual bool CheckInReturn(const PracticeClient& client) = 0;
    virtual bool SetClientCheckedIn(const PracticeClient& client) = 0;
    virtual std::optional<AutoCheckout> GetAutoCheckout(int preparerId) = 0;
    virtual bool SetAutoCheckout(const AutoCheckout& record) = 0;
    // Checks the return at `path` out with `status` (0 checked in, 1 online,
    // 2 local), asking and telling the user as needed; false refuses.
    virtual bool SetCheckoutStatus(const std::string& caller, const std::string& path, int status) = 0;
    // Adds the record to the client list, setting its id and file name.
    virtual bool InsertClient(const std::string& caller, NewClientRecord& record) = 0;
    // Adds the record to the checked-out list.
    virtual bool InsertCheckedOutClient(const std::string& caller, const NewClientRecord& record) = 0;
    // Every client of the practice, for the client reports; none while the
    // practice keeps no client records of its own.
    virtual std::vector<ClientRec> GetClientRecords() { return {}; }
};

// No client and no auto check-out record is found; checking out, in and
// writing a record succeed, as a local practice checks out nothing beyond the
// file itself. There is no online client list to add a client to.
class LocalClientList : public IClientList {
public:
    std::optional<PracticeClient> FindClientByPath(const std::string& caller, const std::string& path) override;
    std::optional<PracticeClient> FindClientByFileTitle(const std::string& caller,
                                                        const std::string& fileTitle) override;
    std::vector<PracticeClient> GetCheckedOutClients(const std::string& caller, const std::string& year) override;
    std::vector<ClientIdentity> GetAllClients(const std::string& caller) override;
    bool CheckOutReturn(const PracticeClient& client, bool revert) override;
    bool CheckInReturn(const PracticeClient& client) override;
    bool SetClientCheckedIn(const PracticeClient& client) override;
    std::optional<AutoCheckout> GetAutoCheckout(int preparerId) override;
    bool SetAutoCheckout(const AutoCheckout& record) override;
    bool SetCheckoutStatus(const std::string& caller, const std::string& path, int status) override;
    bool InsertClient(const std::string& caller, NewClientRecord& record) override;
    bool InsertCheckedOutClient(const std::string& caller, const NewClientRecord& record) override;
};

// The installed client list; never null. Not owned by the caller.
IClientList& ClientList();
// Installs a client list (null restores the default); returns the previous one.
IClientList* SetClientList(IClientList* clients);

}  // namespace Tax
