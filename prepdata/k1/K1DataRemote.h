#pragma once

#include <string>
#include <vector>

#include "prepdata/k1/K1DataMan.h"

class PrepApiClient;

namespace Tax {

// The K-1 store of the online practice: the service keeps each K-1 under its
// key with a record id (K1ImportID) of its own. Each operation is one to
// four calls through the program's practice session in the store's year;
// any failed call, non-zero code or reply of another form answers false (-1
// for the id) and leaves the caller's values alone.
class K1DataRemote final : public K1DataMan {
public:
    // client is not owned and outlives the store.
    K1DataRemote(PrepApiClient& client, std::string year, int mode, const std::string& callerName);

    // A concrete type (1-3): whether the call succeeded, also with nothing
    // listed. A filter (4, 5): one call per type it covers, the successful
    // lists appended; true when any key is listed.
    bool getK1ImportList(int k1Type, const std::string& ssn, std::vector<K1Key>& out) override;
    bool saveK1Import(const K1Key& key, const std::string& companyName) override;
    bool getK1Import(const K1Key& key, std::string& companyName) override;
    // The K-1 must exist on the service (saveK1Import made it): without its
    // id nothing is sent.
    bool saveK1ImportData(const K1Key& key, const K1FieldMap& fields) override;
    // A field named twice keeps its first value.
    bool getK1ImportData(const K1Key& key, K1FieldMap& fields) override;

    // The service's record id of the K-1; -1 on any failure.
    int GetK1ImportID(const K1Key& key);

private:
    bool ListOneType(int k1Type, const std::string& ssn, std::vector<K1Key>& out);

    PrepApiClient& client_;
    std::string year_;
};

// The reply readers, also for the fuzz target: false for a reply of another
// form (the outputs are then left alone).
namespace K1Replies {
bool ReadKeyList(const Json::Value& reply, std::vector<K1Key>& out);
bool ReadFieldList(const Json::Value& reply, K1FieldMap& out);
bool ReadImportId(const Json::Value& reply, int& id);
}  // namespace K1Replies

}  // namespace Tax
