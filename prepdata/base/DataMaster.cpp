/*
 * Opens a data file in a numbered slot through a session and reads, changes, copies or lists its
 * keyed entries. Open must succeed first; until then the readers answer with nothing and the
 * changers with false. A change goes to the session's manager and, in read-write mode, is saved at
 * once.
 */
#include "prepdata/base/DataMaster.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "foundation/log/ILogger.h"
#include "store/sessions/MiscDataManager.h"

namespace Tax {

namespace {

// As the data manager records the path it opened.
std::string FullPath(const xstring& path)
{
    // The error code form reports failure without throwing; the path is then compared as given.
    // Normalizing removes dot segments, so "data/../x.dat" and "x.dat" come out equal.
    std::error_code error;
    const std::filesystem::path full = std::filesystem::absolute(path.c_str(), error);
    return error ? std::string(path.c_str()) : full.lexically_normal().string();
}

}  // namespace

void DataMaster::SetAccessInfo(const DataAccessInfo& info)
{
    session_.accessInfo = info;
}

int DataMaster::OpenFor(const std::string& callerName, std::int32_t logChannel, const xstring& path,
                        std::int32_t accessMode, std::int32_t slot, bool doNotWait)
{
    DataAccessInfo info(callerName);
    info.setAccessMode(accessMode);
    info.setLogChannel(logChannel);
    // Set before Open, so the session already has the caller's name and log channel when it opens
    // the file.
    SetAccessInfo(info);
    return Open(path, accessMode, slot, doNotWait);
}

int DataMaster::Open(const xstring& path, std::int32_t accessMode, std::int32_t slot, bool doNotWait)
{
    const xstring held = DataFileSession::OpenPath(slot);
    // A slot already holding a different file is refused, so this object cannot read or change the
    // wrong data. An empty slot or the same file goes through.
    if (!held.IsEmpty() && FullPath(held) != FullPath(path)) {
        Log(2, ("DataMaster::Open - slot " + std::to_string(slot) + " holds " + std::string(held.c_str()) +
                ", not " + std::string(path.c_str()))
                   .c_str());
        // Makes isOpen false even if the session is still open from an earlier call.
        usable_ = false;
        return 0;
    }
    usable_ = true;
    return session_.Open(path, accessMode, slot, doNotWait);
}

bool DataMaster::isOpen()
{
    return usable_ && session_.IsOpen();
}

bool DataMaster::dataExists(const xstring& key)
{
    return isOpen() && session_.GetManager()->KeyExists(key);
}

std::int32_t DataMaster::GetDataSize(const xstring& key)
{
    return isOpen() ? session_.GetManager()->GetDataSize(key) : 0;
}

bool DataMaster::getData(const xstring& key, std::vector<unsigned char>& out)
{
    // Cleared first, so a failed read does not leave old bytes behind.
    out.clear();
    return isOpen() && session_.GetManager()->GetData(key, out) == 1;
}

bool DataMaster::setData(const xstring& key, const void* bytes, std::size_t size)
{
    if (!isOpen()) return false;
    const bool stored = session_.GetManager()->SetData(key, bytes, size) == 1;
    // Saved only after the manager accepted the change. A failed save is logged but not returned:
    // true means the manager stored the data.
    if (stored) SaveAfterChange(key);
    return stored;
}

bool DataMaster::setData(const xstring& key, const std::vector<unsigned char>& bytes)
{
    // An empty vector passes size 0, possibly with a null pointer.
    return setData(key, bytes.data(), bytes.size());
}

bool DataMaster::deleteData(const xstring& key)
{
    if (!isOpen()) return false;
    const bool removed = session_.GetManager()->DeleteData(key) == 1;
    if (removed) SaveAfterChange(key);
    return removed;
}

void DataMaster::SaveAfterChange(const xstring& key)
{
    // Read-only holders change only their in-memory copy.
    if (session_.GetMode() != DataAccessMode::ReadWrite) return;
    if (session_.Save() != 1) Log(2, ("DataMaster::setData - unable to save after changing " + key).c_str());
}

bool DataMaster::copyTo(const xstring& path)
{
    return isOpen() && session_.CopyTo(path) == 1;
}

std::vector<xstring> DataMaster::keys()
{
    std::vector<xstring> all;
    if (!isOpen()) return all;
    const MiscDataManager* manager = session_.GetManager();
    DynamicDataManager::Position at;
    // Sets the starting position for GetNextKey, which moves it on and returns 0 at the end.
    manager->GetStartPosition(at);
    xstring key;
    while (manager->GetNextKey(at, key) != 0) all.push_back(key);
    return all;
}

}  // namespace Tax
