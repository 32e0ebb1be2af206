// The practice's client list as every caller reaches it: a local list file
// in the client data folder, or the online practice. Callers do not choose;
// the factories pick the store by the practice's storage mode at call time.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <stop_token>
#include <string>
#include <vector>

#include "prepdata/base/RemoteCreator.h"

namespace Json {
class Value;
}

namespace Tax {

class ClientRec;

// One client in short form, as the lists of checked-out and deleted clients
// carry it.
struct ClientSummary {
    // The client's key (a ClientRec's FileName).
    std::string FileName;
    std::string Name;
    std::int32_t ReturnType = 0;

    bool operator==(const ClientSummary&) const = default;
};

// Appends to `summaries` (emptied first) one summary per object of a JSON
// array {"ID", "Name", "ReturnType"}: FileName is the local path of the
// online client's fetched return. An object whose type has no return file
// (outside 1 to 6) or whose members are of the wrong kind is skipped and
// counted in the result; a value that is not an array gives -1.
int ReadClientSummaries(const Json::Value& array, std::vector<ClientSummary>& summaries);

// Why the last operation of a store failed.
enum class ClientListError {
    None,
    // Another process held the file past the wait the policy allows (or the
    // wait was stopped, or the user declined to retry).
    Held,
    // The file is inconsistent and no sound backup could take its place; it
    // is never read as an empty list.
    Damaged,
    // The file or the service could not be read or written.
    Unreadable,
};

// How a local store waits while another process holds its file: a try every
// 500 ms, and on the 62nd failure in a row either the question (mayAsk: the
// user-interface thread) or Held (a worker, which never prompts).
struct LockWaitPolicy {
    // One wait between tries; empty sleeps the thread. Tests record the steps.
    std::function<void(std::chrono::milliseconds)> sleep;
    // A requested stop ends the wait with Held before the next try.
    std::stop_token stop;
    bool mayAsk = true;

    static LockWaitPolicy UserInterface() { return {}; }
    static LockWaitPolicy Worker(std::stop_token stop) { return {{}, std::move(stop), false}; }
};

// Decides a change from the record as it is now: `found` false when the key
// has no client (the record then holds only its key as FileName). Changes
// the record and returns true to have it stored, false to leave the list as
// it is.
using ClientJudge = std::function<bool(ClientRec& record, bool found)>;

// A store for one task of its caller; one thread uses it. Keys are the
// ClientRec's FileName, compared without regard to letter case by the local
// store. Every operation answers false on failure and says why in
// lastError().
class ClientListData {
public:
    virtual ~ClientListData() = default;

    // The record even when the client is deleted.
    virtual bool accessSingleClient(const std::string& key, ClientRec& record) = 0;
    // The local store empties the output and leaves deleted clients out; a
    // key already in the map keeps its first record.
    virtual bool accessAllClients(std::map<std::string, ClientRec>& clients) = 0;
    virtual bool accessAllClients(std::vector<ClientRec>& clients) = 0;
    // New or existing alike; the online store gives a new client its key in
    // the record. False for an untitled return or an empty FileName.
    virtual bool insertClient(ClientRec& record) = 0;
    virtual bool updateClient(const ClientRec& record) = 0;
    // Marks the client deleted; false when no client that is not deleted
    // has the key.
    virtual bool deleteClient(const std::string& key) = 0;

    // Reads the client, lets `judge` decide and stores its record, with no
    // other writer in between (the local store holds its file exclusively
    // throughout). False with lastError() None when the judge declined.
    virtual bool updateClientIf(const std::string& key, const ClientJudge& judge) = 0;

    virtual ClientListError lastError() const = 0;
};

// The practice's list: the online practice's store when the practice is
// online at the moment of the call, else the local store over pr16client.dat
// in the client data folder, waiting as the user-interface thread does.
// callerName (the calling operation, "CClientManager::OnDelete") goes to the
// online store's requests.
std::unique_ptr<ClientListData> CreateClientListData(const std::string& callerName);
// The returns this computer holds: online, the local store over
// pr16checkedoutclients.dat (never an online store); locally the same store
// as CreateClientListData. callerName is not used.
std::unique_ptr<ClientListData> CreateCheckedOutClientListData(const std::string& callerName);

// Where CreateClientListData finds the online store's maker, installed by
// the online practice's wiring. accessMode is 2 (read and write). Without
// one, an online practice gets a store that answers false (Unreadable).
RemoteCreatorSlot<ClientListData>& RemoteClientListCreator();

}  // namespace Tax
