#pragma once

#include <string>
#include <vector>

#include "prepdata/einbook/EINDataMan.h"
#include "store/sessions/MiscDataManager.h"

// The EIN book in a keyed data file, held open with its map in memory for
// the store's life. Mode 1 reads and lets others read; mode 2 reads and
// writes and keeps everyone else out; any other mode opens nothing. A store
// whose file did not open (held by another store, damaged, missing at an
// explicit path) answers false to everything.
class EINDataLocal final : public EINDataMan {
public:
    static constexpr int kReadOnly = 1;
    static constexpr int kReadWrite = 2;

    // The current year's book (GetCurrentYearPath), made empty when the path
    // names nothing; a file that exists is never replaced, whatever its state.
    EINDataLocal(int mode, const std::string& callerName);
    // The book at path, never created (another year's or folder's book).
    EINDataLocal(const std::string& path, int mode, const std::string& callerName);
    ~EINDataLocal() override;
    EINDataLocal(const EINDataLocal&) = delete;
    EINDataLocal& operator=(const EINDataLocal&) = delete;

    // The client data folder followed by "pr16db.dat".
    static std::string GetCurrentYearPath();
    // "PREPEIN_" followed by the EIN.
    static std::string MakeKey(const std::string& ein);

    bool IsOpen() const;

    bool GetEinInfoList(std::vector<EinInfo>& out) override;
    bool GetEinInfo(const std::string& ein, EinInfo& out) override;
    // Mode 2 writes the whole book to disk at once (replaced by rename) and
    // answers that write; mode 1 changes only the map in memory.
    bool SaveEinInfo(const EinInfo& entry) override;

private:
    void Open(const std::string& path, bool createWhenMissing);

    int mode_;
    Tax::MiscDataManager data_;
};
