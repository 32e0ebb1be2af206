// The client record brought up to date after the open return was saved:
// locally the list's record refilled (or made for a return the list does not
// know); online only the working copy in the checked-out list, and only
// while this preparer holds the return. Its result decides whether the save
// counts as done.
#pragma once

#include <map>
#include <string>

#include "clientmgr/records/ClientRecFromReturn.h"

namespace Tax {

// What the update asks of the practice beyond the fill.
class IClientUpdatePractice : public IFillPractice {
public:
    // Who this program runs as, for a local hold on a return.
    virtual std::string UserIdentity() = 0;
    // An entry of the online practice's log under the source "Update Client".
    virtual void AddDesktopLog(const std::string& entry, const std::map<std::string, std::string>& info) = 0;
    // Hands the open return's attachment list to the client return store.
    virtual void TransferAttachments(const std::string& key) = 0;
};

// The online log entries of an update that stores nothing.
extern const char* const kClientHasErrors;
extern const char* const kClientNotCheckedOut;
extern const char* const kCachedClientNotFound;

// Save kinds: an ordinary save; a save under a name just chosen (no lookup,
// a new record for the new path); the save that just created the client
// (nothing made here).
enum class ClientSaveKind { Ordinary = 0, NewName = 1, ClientCreated = 2 };

// oldPath: the key the record is looked up by (empty: the open return's
// path); newPath: the key of a record made here and of the attachments
// (empty: oldPath).
bool UpdateClientInfo(const std::string& oldPath, const std::string& newPath, int saveKind,
                      const IReturnFields& fields, IClientUpdatePractice& practice);

}  // namespace Tax
