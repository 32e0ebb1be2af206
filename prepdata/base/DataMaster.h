#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/strings/xstring.h"
#include "store/sessions/DataAccessInfo.h"
#include "store/sessions/DataFileSession.h"

namespace Tax {

// Which per-thread data manager a preparer data store opens its file in.
namespace PrepFileSlot {
constexpr std::int32_t Master = 0;        // pr16master.dat of the data folder
constexpr std::int32_t Prefs = 1;         // the current user's preference file
constexpr std::int32_t MasterAtPath = 2;  // a master file named by path
constexpr std::int32_t PrefsAtPath = 3;   // a preference file named by path
constexpr std::int32_t Offline = 4;       // pr16local.dat
}  // namespace PrepFileSlot

// The keyed data file under a local preparer data store: opened once by the
// store's constructor, closed when the store goes. Stores of one thread that
// open the same slot share one open file; the first opener owns it, so they
// must go in the reverse order of their opening. Every write and delete of a
// store holding the file read-write reaches the disk at once.
//
// Unlike the bare session, a slot already holding another path is refused
// (logged, the store stays closed): after the data folder moves, a store
// must not read or write the old file believing it the new one.
class DataMaster {
public:
    DataMaster() = default;
    virtual ~DataMaster() = default;
    DataMaster(const DataMaster&) = delete;
    DataMaster& operator=(const DataMaster&) = delete;

    void SetAccessInfo(const DataAccessInfo& info);
    // SetAccessInfo with the caller's name, the mode and the log channel
    // (DataLogChannel), then Open: how every local store opens its file.
    int OpenFor(const std::string& callerName, std::int32_t logChannel, const xstring& path, std::int32_t accessMode,
                std::int32_t slot, bool doNotWait);
    // 1 when the file is open in the slot, 0 otherwise. accessMode 1 read
    // only, 2 read and write; slot 0 to 4 (PrepFileSlot).
    int Open(const xstring& path, std::int32_t accessMode, std::int32_t slot, bool doNotWait);

    bool isOpen();
    bool dataExists(const xstring& key);
    // 0 when the key is absent.
    std::int32_t GetDataSize(const xstring& key);
    // Empties out first; false when the key is absent.
    bool getData(const xstring& key, std::vector<unsigned char>& out);
    // Stores the bytes, then saves the file when it is held read-write. The
    // result is the store's; a failed save is logged.
    bool setData(const xstring& key, const void* bytes, std::size_t size);
    bool setData(const xstring& key, const std::vector<unsigned char>& bytes);
    // True when the key existed; saves as setData does.
    bool deleteData(const xstring& key);
    // Writes the file as saved on disk to path (a new private file replacing
    // what was there whole).
    bool copyTo(const xstring& path);
    // Every key of the open file in the file's order (ascending upper-case
    // bytes); empty when not open.
    std::vector<xstring> keys();

private:
    void SaveAfterChange(const xstring& key);

    DataFileSession session_;
    // False when Open refused a slot holding another file.
    bool usable_ = true;
};

}  // namespace Tax
