// Deleting clients from the client list and restoring them: the checks that
// come before a delete, its questions, which return files may go with a
// client, and the deleted clients a practice can bring back. The stores and
// the activity log are reached through IClientStore.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "practice/records/ClientRec.h"

namespace ClientEdit {

class IClientStore {
public:
    virtual ~IClientStore() = default;

    // The client's record, deleted or not; none when it cannot be read.
    virtual std::optional<Tax::ClientRec> ReadClient(const std::string& key) = 0;
    virtual bool DeleteRecord(const std::string& key) = 0;
    // Stores the record as a listed client again.
    virtual bool RestoreRecord(const Tax::ClientRec& record) = 0;
    virtual void LogActivity(const std::string& entry) = 0;
};

inline constexpr const char* kClientUnreadableText = "Error getting the client information.";
inline constexpr const char* kOneOnlineText =
    "The selected client will be removed from the Client Manager.\n\nAre you sure you want to remove the selected "
    "client?";
inline constexpr const char* kSeveralText =
    "The selected clients will be removed from the Client Manager.\n\nAre you sure you want to remove the selected "
    "clients?";
inline constexpr const char* kNoDeletedClientsText = "There are no deleted clients.";

// Why the clients cannot be deleted: the first that cannot be read, is
// checked out or is open elsewhere. `warning` for the unreadable one (the
// others are information).
struct DeleteRefusal {
    std::string text;
    bool warning = false;
};
std::optional<DeleteRefusal> CheckDeletable(IClientStore& store, const std::vector<std::string>& keys);

// The question before removing one local client: also delete its file?
std::string OneLocalPromptText(const std::string& key);

// A return file goes with its client only when it is a regular file inside
// the client data folder (links and ".." resolved first): a key names a
// file, and a damaged or hostile list must not delete anything else.
bool MayDeleteReturnFile(const std::string& path, const std::string& clientDataFolder);
// Said when a file outside the folder was kept.
std::string FileKeptText(const std::string& path);

struct RemoveOutcome {
    bool recordRemoved = false;
    bool fileRemoved = false;
    // The file was asked for but is not the folder's to delete.
    bool fileRefused = false;
};
// Removes the client's record and, when asked and allowed, its return file;
// each step logged before it runs.
RemoveOutcome RemoveClientByFileName(IClientStore& store, const std::string& key, bool deleteRecord, bool deleteFile,
                                     const std::string& clientDataFolder);

// A deleted client that can be restored: its key and the name the page shows.
struct DeletedClient {
    std::string key;
    std::string name;
};

// Locally, a deleted client is a return file of the client data folder
// whose record is kept marked deleted; the files in name order.
std::vector<DeletedClient> LocalDeletedClients(IClientStore& store, const std::string& clientDataFolder,
                                               const std::vector<std::string>& returnExtensions);

// The restore page's data: the names and keys as two lists.
std::string UndeleteDataFrameDocument(const std::vector<DeletedClient>& clients);

// The posted keys (the form parser decoded them) that are listed clients, in key order; a
// key the page did not list is dropped.
std::vector<std::string> PostedDeletedKeys(const std::map<std::string, std::string>& posted,
                                           const std::vector<DeletedClient>& listed);

// Restores each chosen client; the undo is logged after it worked. Answers
// the keys that could not be restored.
std::vector<std::string> RestoreClients(IClientStore& store, const std::vector<std::string>& keys);

}  // namespace ClientEdit
