// The client list kept in a list file of the client data folder
// (ClientListFile gives its bytes), shared by the practice's workstations:
// readers share the file, a writer holds it alone, and every operation
// opens, works and closes, so one change (slot, index, header) happens under
// one exclusive open. Nothing is cached between operations.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "prepdata/clients/ClientListData.h"

namespace Tax {

class ClientListDataLocal : public ClientListData {
public:
    // Shown once the practice is set up when the file cannot be made (%s: its path).
    static constexpr const char* kCreateFailed =
        "Unable to create %s. Please verify you have enough space on your hard drive, and you have the "
        "appropriate rights to this location.";

    static constexpr const char* kListFileName = "pr16client.dat";
    static constexpr const char* kCheckedOutFileName = "pr16checkedoutclients.dat";
    // A deletion that brings this many deleted clients rewrites the file
    // without them.
    static constexpr std::int32_t kPurgeThreshold = 100;

    // Which list of the client data folder: the practice's, or the returns
    // checked out from an online practice.
    enum class ListFile { Practice, CheckedOut };

    explicit ClientListDataLocal(ListFile which = ListFile::Practice,
                                 LockWaitPolicy policy = LockWaitPolicy::UserInterface());
    // A list file of the caller's choosing.
    explicit ClientListDataLocal(std::string path, LockWaitPolicy policy = LockWaitPolicy::UserInterface());
    ~ClientListDataLocal() override;

    bool accessSingleClient(const std::string& key, ClientRec& record) override;
    bool accessAllClients(std::map<std::string, ClientRec>& clients) override;
    bool accessAllClients(std::vector<ClientRec>& clients) override;
    bool insertClient(ClientRec& record) override;
    bool updateClient(const ClientRec& record) override;
    bool deleteClient(const std::string& key) override;
    bool updateClientIf(const std::string& key, const ClientJudge& judge) override;
    ClientListError lastError() const override { return lastError_; }

    // Deletes the file when it exists.
    virtual bool removeClientListFile();
    // Stores each record in order under one exclusive open, all or none;
    // after removeClientListFile it writes a new, compact file.
    virtual bool saveAllClients(const std::vector<ClientRec>& clients);
    // The list made anew of these records alone (the rebuild): written beside
    // the old file and renamed over it under the writer's hold, so the old
    // list, damaged or not, stays whole until the new one is in place. The
    // change counter goes on from the old file's when it can be read.
    virtual bool replaceAllClients(const std::vector<ClientRec>& clients);
    // Appends the clients changed after `stamp`, deleted ones with their
    // DeleteFlag set, and advances the stamp to the file's change counter. A
    // stamp beyond the counter (a purge restarted it) gets nothing and stays.
    virtual bool getModifiedClients(std::vector<ClientRec>& clients, std::uint32_t& stamp);
    // The file's change counter.
    virtual bool getLastUpdated(std::uint32_t& stamp);

    // Copies the file over its backup when it holds together and keeps at
    // least one client that is not deleted; false when nothing was copied.
    bool backUp();

    const std::string& listFilePath() const { return path_; }
    // Slots of the last read that did not decipher: skipped, never returned
    // or written back.
    int skippedSlots() const { return skippedSlots_; }
    // The file did not hold together and its backup took its place (the
    // user-interface thread was told what was lost).
    bool restoredBackup() const { return restoredBackup_; }

    // The file that takes the list's place when its header and index do
    // not hold: pr16client.bak beside pr16client.dat.
    static std::string BackupPathOf(const std::string& listPath);

private:
    class Session;

    // The list file opened for one operation, checked, restored from its
    // backup when damaged; null with lastError_ set when that fails.
    std::unique_ptr<Session> open(bool forWriting, const char* caller);
    // The file held with the share rule, waiting as the policy says; not
    // checked.
    std::unique_ptr<Session> acquire(bool forWriting, const char* caller);
    bool restoreBackup(Session& session);
    bool backupHoldsClients() const;
    bool createClientData();
    // `expect`, when given, hears how many slots the list holds before the first is read.
    bool readAll(const std::function<void(ClientRec&&)>& take, const std::function<void(std::size_t)>& expect = {});
    bool writeRecord(Session& session, const ClientRec& record);
    bool storeRecord(const ClientRec& record, const char* caller);
    // Rewrites the file without its deleted clients, beside the old one and
    // renamed over it, while `session` holds it.
    bool purgeDeletedClients(Session& session);
    bool fail(ClientListError error);

    std::string path_;
    LockWaitPolicy policy_;
    ClientListError lastError_ = ClientListError::None;
    int skippedSlots_ = 0;
    bool restoredBackup_ = false;
};

}  // namespace Tax
