// The practice's K-1 store: the K-1s business returns exported, listed and
// read by the individual returns of their recipients. A store is made per
// task (CreateK1DataMan) and dropped after it; no operation throws or shows
// anything, every one answers false on failure.
#pragma once

#include <string>
#include <vector>

#include "prepdata/k1/K1Key.h"

namespace Tax {

class K1DataMan {
public:
    virtual ~K1DataMan() = default;

    // The keys of the stored K-1s of that SSN passing the type filter
    // (K1TypeMatches); see each store for what true means.
    virtual bool getK1ImportList(int k1Type, const std::string& ssn, std::vector<K1Key>& out) = 0;
    // Stores or replaces the issuer's name of a K-1.
    virtual bool saveK1Import(const K1Key& key, const std::string& companyName) = 0;
    // One name per key, in key order, empty where none was found
    // (getK1Import of each key).
    virtual bool getK1Imports(const std::vector<K1Key>& keys, std::vector<std::string>& names);
    virtual bool getK1Import(const K1Key& key, std::string& companyName) = 0;
    // Stores or replaces the field map of a K-1.
    virtual bool saveK1ImportData(const K1Key& key, const K1FieldMap& fields) = 0;
    virtual bool getK1ImportData(const K1Key& key, K1FieldMap& fields) = 0;
    // Whether everything saved so far has reached its keeping (a local
    // store writes its file here; the online store sent each save at once).
    virtual bool Commit() { return true; }
};

}  // namespace Tax
