#pragma once

#include <string>
#include <vector>

#include "prepdata/k1/K1DataMan.h"
#include "store/sessions/MiscDataManager.h"

namespace Tax {

// The K-1 store in the keyed data file K1Import16.dat: per K-1 the blobs
// "DATA_" + key text (the issuer's name) and "MAP_" + key text (the field
// map); the file upper-cases keys. Mode 1 reads and lets others read, mode 2
// writes and keeps others out; any other mode opens nothing. A path that
// names nothing gets a new empty file; a file that exists and does not open
// (damaged, held, foreign) is never replaced and the store answers false.
class K1DataLocal final : public K1DataMan {
public:
    static constexpr int kRead = 1;
    static constexpr int kWrite = 2;
    static constexpr const char* kFileName = "K1Import16.dat";
    // A field map larger than this is not read (a K-1's map is a few KiB).
    static constexpr std::size_t kMostBlobBytes = 4u * 1024u * 1024u;
    // The most the file's records may take unpacked, read or written. Every
    // K-1 carries its 80 rental rows, filled or not (about 7 KiB), so a
    // practice's 10,000 K-1s pass the bound of return files; they pack
    // small, so the ratio that bound also asks for does not fit them.
    static constexpr std::size_t kMostFileBytes = std::size_t{256} << 20;

    // The client data folder's K1Import16.dat.
    K1DataLocal(int mode, const std::string& callerName);
    K1DataLocal(const std::string& path, int mode, const std::string& callerName);
    // A write store not yet committed writes its file here.
    ~K1DataLocal() override;
    K1DataLocal(const K1DataLocal&) = delete;
    K1DataLocal& operator=(const K1DataLocal&) = delete;

    static std::string DefaultPath();
    bool IsOpen() const;

    // Keys in the file's order; true when any key is listed.
    bool getK1ImportList(int k1Type, const std::string& ssn, std::vector<K1Key>& out) override;
    bool saveK1Import(const K1Key& key, const std::string& companyName) override;
    bool getK1Imports(const std::vector<K1Key>& keys, std::vector<std::string>& names) override;
    bool getK1Import(const K1Key& key, std::string& companyName) override;
    bool saveK1ImportData(const K1Key& key, const K1FieldMap& fields) override;
    bool getK1ImportData(const K1Key& key, K1FieldMap& fields) override;
    // Mode 2: writes the file (replaced by rename, 0600) and answers that;
    // records past kMostFileBytes are not written (the file stays as it was).
    bool Commit() override;

private:
    void Open(const std::string& path);
    bool ReadBlob(const std::string& key, std::vector<unsigned char>& blob);

    int mode_;
    bool dirty_ = false;
    MiscDataManager data_;
};

}  // namespace Tax
