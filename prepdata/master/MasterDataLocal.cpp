/*
 * Keeps the master data as records under string keys in one data file, which the constructor opens
 * and every method reaches through data_. Statuses, logins and local users are each one list under
 * a fixed key, so changing an entry means reading the list, altering it and writing it whole.
 * Preparers, locations and attachments have a key per id or client. New statuses, preparers and
 * locations draw ids from the counters record, which is updated before the new record is stored. A
 * file that did not open shows up as false from the methods, not as an exception from the
 * constructor's own code.
 */
#include "prepdata/master/MasterDataLocal.h"

#include <algorithm>

#include "foundation/misc/Misc.h"
#include "foundation/strings/StrHelpers.h"
#include "practice/records/LocationAddress.h"
#include "practice/records/RecordForms.h"
#include "prepdata/base/PrepDataPaths.h"
#include "prepdata/base/StoredRecords.h"

namespace Tax {

namespace {

// These keys name data already stored in master files; a changed string would leave the existing
// records unfound.
constexpr const char* kFirm = "PREPFIRM";
constexpr const char* kReturnStatuses = "CLIENTSTATUS";
constexpr const char* kPayStatuses = "CLIENTPAYSTATUS";
constexpr const char* kMasterPrefs = "PREPMASTERPREFS";
constexpr const char* kCounters = "PREPGLOBALPREFS";
constexpr const char* kPrepUsers = "PREP_USER";
constexpr const char* kLocalUsers = "USERINFO";
constexpr const char* kClientDataLogs = "PREPENABLECLIENTDATALOGS";

// Preparer 12 is stored under PREPARER_12. GetPreparerList finds it by the part before the
// underscore, so the prefix here must match the kind given there.
xstring PreparerKey(int id)
{
    return "PREPARER_" + std::to_string(id);
}

// The prefix must stay the kind that GetFirmLocationList looks for. It differs from the firm's own
// key as a whole field, so PREPFIRM is not taken for a location.
xstring LocationKey(int id)
{
    return "PREPFIRMLOCATION_" + std::to_string(id);
}

// The first field of this key is PREP, so attachment lists are not picked up when preparers or
// locations are gathered.
xstring AttachmentKey(const xstring& clientKey)
{
    return "PREP_CLIENTATTACHMENT_" + clientKey;
}

// The login under which GetCurrentPrepKey and SetCurrentPrepKey keep the default preparer, asked
// at each call rather than stored.
xstring CurrentLogin()
{
    std::string login;
    return Misc::GetUserIdentity(login);
}

// The records of every key whose first field (before an underscore) is the
// kind, in the file's key order; empty and unreadable values are skipped.
template <class Record>
void AppendAllOfKind(DataMaster& data, const char* kind, std::vector<Record>& list)
{
    std::string field;
    for (const xstring& key : data.keys()) {
        // Field 1 of PREPARER_12 is PREPARER. The whole field is compared, not a prefix, so
        // PREPFIRMLOCATION_3 does not match a kind of PREPFIRM.
        StrGetField(field, key.c_str(), 1, '_');
        if (!StrEqualNoCase(field, kind)) continue;
        Record record;
        if (StoredRecords::Read(data, key, record)) list.push_back(std::move(record));
    }
}

// The id field of a status list's entries.
int& IdOf(ReturnStatusRec& status)
{
    return status.ReturnStatusID;
}
int& IdOf(PayStatusRec& status)
{
    return status.PayStatusID;
}

// New entries (id -1) draw ids from the counter in list order; the counters
// are written before the list, so an id is never handed out twice.
template <class Record>
bool ReplaceStatusList(MasterDataLocal& store, DataMaster& data, const char* key, std::vector<Record>& list,
                       int GlobalPrefsRec::*counter)
{
    // With no counters stored, a list with ids -1, 5, -1 comes back as 1, 5, 2 and the counter
    // moves on to 3. The ids are written into the caller's list, which SaveStatus relies on.
    GlobalPrefsRec counters;
    if (!store.GetGlobalPrefs(counters)) return false;
    for (Record& status : list)
        if (IdOf(status) == -1) IdOf(status) = (counters.*counter)++;
    store.SaveGlobalPrefs(counters);
    return StoredRecords::Write(data, key, list);
}

// Updates the entry with the same id or appends a new one, then stores the list through replace,
// which is where ids are assigned. The member pointers name virtual methods, so the call reaches
// the override of the store's actual class.
template <class Record>
bool SaveStatus(MasterDataMan& store, bool (MasterDataMan::*get)(std::vector<Record>&),
                bool (MasterDataMan::*replace)(std::vector<Record>&), Record& status)
{
    std::vector<Record> list;
    if (!(store.*get)(list)) return false;
    const auto found = std::find_if(list.begin(), list.end(), [&status](Record& entry) {
        // An id of -1 means "new" and must not match, or a new status could overwrite a stored
        // entry that also holds -1.
        return IdOf(status) != -1 && IdOf(entry) == IdOf(status);
    });
    const bool appended = found == list.end();
    if (appended) {
        // An id that is not in the list is dropped in favor of a fresh one: saving id 7 with the
        // counter at 4 stores the status as 4.
        IdOf(status) = -1;
        list.push_back(status);
    } else {
        *found = status;
    }
    if (!(store.*replace)(list)) return false;
    // The new entry was pushed last and replace keeps the order, so the last element holds the id
    // just drawn.
    if (appended) IdOf(status) = IdOf(list.back());
    return true;
}

// An id that is not found is no failure: the list is written back unchanged and the result is that
// of the write.
template <class Record>
bool DeleteStatus(MasterDataMan& store, bool (MasterDataMan::*get)(std::vector<Record>&),
                  bool (MasterDataMan::*replace)(std::vector<Record>&), int id)
{
    std::vector<Record> list;
    if (!(store.*get)(list)) return false;
    const auto found = std::find_if(list.begin(), list.end(), [id](Record& entry) { return IdOf(entry) == id; });
    if (found != list.end()) list.erase(found);
    return (store.*replace)(list);
}

// False means only that the file is not open; a key with nothing stored gives true and an empty
// list. The add and save methods depend on this to write their first entry.
template <class Record>
bool GetList(DataMaster& data, const char* key, std::vector<Record>& list)
{
    list.clear();
    if (!data.isOpen()) return false;
    // An empty or unreadable list reads as no list.
    if (!StoredRecords::Read(data, key, list)) list.clear();
    return true;
}

}  // namespace

MasterDataLocal::MasterDataLocal(int accessMode, const std::string& callerName, bool doNotWait)
{
    // A failed open is not reported here; callers learn of it from IsOpen or from the false of the
    // first call.
    data_.OpenFor(callerName, DataLogChannel::MasterData, GetMasterDataFilePath(), accessMode, PrepFileSlot::Master,
                  doNotWait);
}

MasterDataLocal::MasterDataLocal(const xstring& path, int accessMode, const std::string& callerName,
                                 bool doNotWait)
{
    // Uses a slot of its own, apart from the one for the regular master file, so a master file
    // elsewhere can be opened beside it.
    data_.OpenFor(callerName, DataLogChannel::MasterData, path, accessMode, PrepFileSlot::MasterAtPath, doNotWait);
}

MasterDataLocal::~MasterDataLocal() = default;

xstring MasterDataLocal::GetMasterDataFilePath()
{
    return PrepDataFilePath(kMasterFileName);
}

xstring MasterDataLocal::GetPriorYearMasterDataFilePath()
{
    return PriorYearPrepDataFilePath(kPriorYearMasterFileName);
}

bool MasterDataLocal::IsOpen()
{
    return data_.isOpen();
}

// ---- statuses ----

bool MasterDataLocal::GetReturnStatusList(std::vector<ReturnStatusRec>& list)
{
    return GetList(data_, kReturnStatuses, list);
}

bool MasterDataLocal::ReplaceReturnStatusList(std::vector<ReturnStatusRec>& list)
{
    // The list given becomes the whole stored list, so entries left out of it are gone. Return and
    // pay statuses count separately, and both may have an id 1.
    return ReplaceStatusList(*this, data_, kReturnStatuses, list, &GlobalPrefsRec::nextReturnStatusID);
}

bool MasterDataLocal::DeleteAllReturnStatuses()
{
    if (!data_.isOpen()) return false;
    // Having nothing stored counts as success. The id counter is not reset, so statuses added
    // later go on from the old numbers.
    if (data_.dataExists(kReturnStatuses)) data_.deleteData(kReturnStatuses);
    return true;
}

bool MasterDataLocal::SaveReturnStatus(ReturnStatusRec& status)
{
    return SaveStatus<ReturnStatusRec>(*this, &MasterDataMan::GetReturnStatusList,
                                       &MasterDataMan::ReplaceReturnStatusList, status);
}

bool MasterDataLocal::DeleteReturnStatus(int id)
{
    return DeleteStatus<ReturnStatusRec>(*this, &MasterDataMan::GetReturnStatusList,
                                         &MasterDataMan::ReplaceReturnStatusList, id);
}

bool MasterDataLocal::GetPayStatusList(std::vector<PayStatusRec>& list)
{
    return GetList(data_, kPayStatuses, list);
}

bool MasterDataLocal::ReplacePayStatusList(std::vector<PayStatusRec>& list)
{
    return ReplaceStatusList(*this, data_, kPayStatuses, list, &GlobalPrefsRec::nextPayStatusID);
}

bool MasterDataLocal::DeleteAllPayStatuses()
{
    if (!data_.isOpen()) return false;
    if (data_.dataExists(kPayStatuses)) data_.deleteData(kPayStatuses);
    return true;
}

bool MasterDataLocal::SavePayStatus(PayStatusRec& status)
{
    return SaveStatus<PayStatusRec>(*this, &MasterDataMan::GetPayStatusList, &MasterDataMan::ReplacePayStatusList,
                                    status);
}

bool MasterDataLocal::DeletePayStatus(int id)
{
    return DeleteStatus<PayStatusRec>(*this, &MasterDataMan::GetPayStatusList, &MasterDataMan::ReplacePayStatusList,
                                      id);
}

// ---- firm-wide preferences ----

bool MasterDataLocal::GetMasterPrefs(MasterPrefsRec& prefs)
{
    // False when no preferences are stored yet as well as when the file is not open, unlike
    // GetFirm, which answers true for a missing record.
    return StoredRecords::Read(data_, kMasterPrefs, prefs);
}

bool MasterDataLocal::SaveMasterPrefs(const MasterPrefsRec& prefs)
{
    return StoredRecords::Write(data_, kMasterPrefs, prefs);
}

bool MasterDataLocal::GetOpenedBy(xstring& openedBy)
{
    MasterPrefsRec prefs;
    if (!GetMasterPrefs(prefs)) return false;
    openedBy = prefs.OpenedBy;
    return true;
}

bool MasterDataLocal::SetOpenedBy(const xstring& openedBy)
{
    MasterPrefsRec prefs;
    // The record is read first so that the other preferences survive the write. Until
    // SaveMasterPrefs has stored a record there is nothing to change and the answer is false.
    if (!GetMasterPrefs(prefs)) return false;
    prefs.OpenedBy = openedBy;
    return SaveMasterPrefs(prefs);
}

bool MasterDataLocal::SetPriorYearImported(bool imported)
{
    MasterPrefsRec prefs;
    if (!GetMasterPrefs(prefs)) return false;
    prefs.PriorYearImported = imported;
    return SaveMasterPrefs(prefs);
}

bool MasterDataLocal::GetPriorYearImported()
{
    MasterPrefsRec prefs;
    // False covers both "not imported" and "no preferences could be read".
    return GetMasterPrefs(prefs) && prefs.PriorYearImported;
}

// ---- preparers ----

void MasterDataLocal::ApplyFirmLocation(PreparerRec& preparer)
{
    // A LocationID of -1 means the preparer has no firm location and keeps the address in the
    // preparer's own record.
    if (preparer.LocationID == -1) return;
    FirmLocationRec location;
    // When the location was deleted, or the record under its key carries another id, the
    // preparer's stored address stays as it is.
    if (!GetFirmLocation(preparer.LocationID, location) || location.LocationID != preparer.LocationID) return;
    TakeLocationAddress(preparer, location);
}

bool MasterDataLocal::GetPreparerList(std::vector<PreparerRec>& list)
{
    if (!data_.isOpen()) return false;
    // The list is appended to, not cleared. Remembering its old size limits the address lookup to
    // the preparers added here and leaves the caller's earlier entries alone.
    const std::size_t first = list.size();
    AppendAllOfKind(data_, "PREPARER", list);
    for (std::size_t i = first; i < list.size(); ++i) ApplyFirmLocation(list[i]);
    return true;
}

bool MasterDataLocal::FindPreparerByFullName(const xstring& fullName, PreparerRec& preparer)
{
    std::vector<PreparerRec> list;
    if (!GetPreparerList(list)) return false;
    // If several preparers share the name, the first in the file's key order is taken, with the
    // firm location's address already applied. The caller's record is untouched when none matches.
    const auto found = std::find_if(list.begin(), list.end(),
                                    [&fullName](const PreparerRec& entry) { return entry.FullName == fullName; });
    if (found == list.end()) return false;
    preparer = *found;
    return true;
}

bool MasterDataLocal::GetPreparer(int id, PreparerRec& preparer)
{
    if (!StoredRecords::Read(data_, PreparerKey(id), preparer)) return false;
    // The address is filled in on each read, so a changed firm location shows up at once without
    // rewriting its preparers.
    ApplyFirmLocation(preparer);
    return true;
}

bool MasterDataLocal::AddPreparer(PreparerRec& preparer)
{
    GlobalPrefsRec counters;
    if (!GetGlobalPrefs(counters)) return false;
    // Any id the caller set is overwritten, and the caller reads the new one from the record. With
    // no counters stored, the first preparer gets 1 and the counter becomes 2.
    preparer.PreparerID = counters.nextPrepKey++;
    SaveGlobalPrefs(counters);
    return UpdatePreparer(preparer.PreparerID, preparer);
}

bool MasterDataLocal::UpdatePreparer(int id, const PreparerRec& preparer)
{
    // The key comes from id, not from the record's PreparerID, and no earlier record is required;
    // AddPreparer uses this to store a new one.
    return StoredRecords::Write(data_, PreparerKey(id), preparer);
}

bool MasterDataLocal::DeletePreparer(int id)
{
    const xstring key = PreparerKey(id);
    // Deleting a preparer that is not stored answers false, unlike the deletion of a status, which
    // ignores an unknown id.
    return data_.dataExists(key) && data_.deleteData(key);
}

// ---- the firm and its locations ----

bool MasterDataLocal::GetFirm(FirmRec& firm)
{
    if (!data_.isOpen()) return false;
    // Read into a copy so that a failed read cannot leave the caller's record half filled. With no
    // firm stored the answer is still true and firm keeps what the caller put in it.
    FirmRec stored = firm;
    if (StoredRecords::Read(data_, kFirm, stored)) firm = stored;
    return true;
}

bool MasterDataLocal::SaveFirm(const FirmRec& firm)
{
    return StoredRecords::Write(data_, kFirm, firm);
}

bool MasterDataLocal::SetIsOnline(bool online)
{
    FirmRec firm;
    // Since GetFirm succeeds without a stored firm, this creates the firm's record when there is
    // none, with the other fields at their defaults.
    if (!GetFirm(firm)) return false;
    firm.IsOnline = online;
    return SaveFirm(firm);
}

bool MasterDataLocal::GetFirmLocationList(std::vector<FirmLocationRec>& list)
{
    if (!data_.isOpen()) return false;
    // Appends to the caller's list without clearing it, as GetPreparerList does.
    AppendAllOfKind(data_, "PREPFIRMLOCATION", list);
    return true;
}

bool MasterDataLocal::GetFirmLocation(int id, FirmLocationRec& location)
{
    return StoredRecords::Read(data_, LocationKey(id), location);
}

bool MasterDataLocal::AddFirmLocation(FirmLocationRec& location)
{
    GlobalPrefsRec counters;
    if (!GetGlobalPrefs(counters)) return false;
    // Location ids have their own counter, so a location and a preparer may share a number; the
    // key prefixes keep them apart.
    location.LocationID = counters.nextFirmLocationID++;
    SaveGlobalPrefs(counters);
    return UpdateFirmLocation(location.LocationID, location);
}

bool MasterDataLocal::UpdateFirmLocation(int, const FirmLocationRec& location)
{
    return StoredRecords::Write(data_, LocationKey(location.LocationID), location);
}

bool MasterDataLocal::DeleteFirmLocation(int id)
{
    const xstring key = LocationKey(id);
    // Preparers that name this location are not changed; ApplyFirmLocation then finds no record
    // and leaves them their own address.
    return data_.dataExists(key) && data_.deleteData(key);
}

// ---- logins and their default preparers ----

bool MasterDataLocal::FindPrepUser(const xstring& login, PrepUserRec& entry)
{
    std::vector<PrepUserRec> list;
    // False only when the file is not open. An unknown login gives true with a fresh entry that is
    // not stored until SavePrepUser is called, so callers must look at defaultPrepKey.
    if (!GetList(data_, kPrepUsers, list)) return false;
    const auto found = std::find_if(list.begin(), list.end(), [&login](const PrepUserRec& user) {
        return StrEqualNoCase(user.userLoginID, login);
    });
    if (found != list.end()) {
        entry = *found;
    } else {
        entry = PrepUserRec{};
        entry.userLoginID = login;
        entry.defaultPrepKey = -1;
    }
    return true;
}

bool MasterDataLocal::SavePrepUser(const PrepUserRec& entry)
{
    std::vector<PrepUserRec> list;
    if (!GetList(data_, kPrepUsers, list)) return false;
    const auto found = std::find_if(list.begin(), list.end(), [&entry](const PrepUserRec& user) {
        return StrEqualNoCase(user.userLoginID, entry.userLoginID);
    });
    // Replacing the match keeps one entry per login, even when the login is typed in another case.
    if (found != list.end())
        *found = entry;
    else
        list.push_back(entry);
    return StoredRecords::Write(data_, kPrepUsers, list);
}

bool MasterDataLocal::GetUserPrepKey(const xstring& login, int& prepKey)
{
    PrepUserRec entry;
    // The test for 0 or more is needed because FindPrepUser also succeeds for a login it does not
    // know, with a default preparer of -1.
    if (FindPrepUser(login, entry) && entry.defaultPrepKey >= 0) {
        prepKey = entry.defaultPrepKey;
        return true;
    }
    prepKey = -1;
    return false;
}

bool MasterDataLocal::GetCurrentPrepKey(int& prepKey)
{
    return GetUserPrepKey(CurrentLogin(), prepKey);
}

bool MasterDataLocal::SetUserPrepKey(const xstring& login, int prepKey)
{
    PrepUserRec entry;
    if (!FindPrepUser(login, entry)) return false;
    // A first setting for a login works too, since FindPrepUser supplies the entry and
    // SavePrepUser appends it. Storing -1 makes GetUserPrepKey answer false again.
    entry.defaultPrepKey = prepKey;
    return SavePrepUser(entry);
}

bool MasterDataLocal::SetCurrentPrepKey(int prepKey)
{
    return SetUserPrepKey(CurrentLogin(), prepKey);
}

// ---- attachments and the client data logs ----

bool MasterDataLocal::GetClientAttachmentList(const xstring& clientKey, std::vector<ClientAttachmentRec>& list)
{
    // Read into a local list, so the caller's list is left as it was when the client has none
    // stored.
    std::vector<ClientAttachmentRec> stored;
    if (!StoredRecords::Read(data_, AttachmentKey(clientKey), stored)) return false;
    list = std::move(stored);
    return true;
}

bool MasterDataLocal::SaveClientAttachmentList(const xstring& clientKey,
                                               const std::vector<ClientAttachmentRec>& list)
{
    const xstring key = AttachmentKey(clientKey);
    if (!list.empty()) return StoredRecords::Write(data_, key, list);
    // An empty list is kept as no key at all. The file must be checked here, since a closed file
    // might otherwise pass for one without the key and be reported as success.
    if (!data_.isOpen()) return false;
    return !data_.dataExists(key) || data_.deleteData(key);
}

bool MasterDataLocal::SetClientDataLogsEnabled(bool enabled)
{
    if (!data_.isOpen()) return false;
    // Kept as one raw byte, 1 or 0, not as a record, so it goes through the data file directly
    // instead of through StoredRecords.
    const unsigned char flag = enabled ? 1 : 0;
    data_.setData(kClientDataLogs, &flag, 1);
    return true;
}

bool MasterDataLocal::GetClientDataLogsEnabled()
{
    std::vector<unsigned char> value;
    // A missing or empty value reads as off, and any first byte other than 0 as on.
    return data_.getData(kClientDataLogs, value) && !value.empty() && value[0] != 0;
}

// ---- local users ----

bool MasterDataLocal::GetUserList(std::vector<LocalUserRec>& users)
{
    return GetList(data_, kLocalUsers, users);
}

bool MasterDataLocal::FindUser(const xstring& userName, LocalUserRec& user)
{
    std::vector<LocalUserRec> users;
    if (!GetUserList(users)) return false;
    const auto found = std::find_if(users.begin(), users.end(), [&userName](const LocalUserRec& entry) {
        return StrEqualNoCase(entry.username, userName);
    });
    // False stands for an unknown user as well as for a file that is not open; user is left
    // untouched in both cases.
    if (found == users.end()) return false;
    user = *found;
    return true;
}

bool MasterDataLocal::GetUserRights(const xstring& userName, PrepUserRights& rights)
{
    LocalUserRec user;
    if (!FindUser(userName, user)) return false;
    rights = user.userRights;
    return true;
}

bool MasterDataLocal::AddUser(const LocalUserRec& user)
{
    std::vector<LocalUserRec> users;
    if (!GetUserList(users)) return false;
    // The first user can be added to a file without a user list, because GetUserList then gives an
    // empty list and true.
    users.push_back(user);
    return StoredRecords::Write(data_, kLocalUsers, users);
}

bool MasterDataLocal::DeleteUser(const xstring& userName)
{
    std::vector<LocalUserRec> users;
    if (!GetUserList(users) || users.empty()) return false;
    const auto found = std::find_if(users.begin(), users.end(), [&userName](const LocalUserRec& entry) {
        return StrEqualNoCase(entry.username, userName);
    });
    if (found == users.end()) return false;
    // Removes one entry only; if the same name was added twice, the second becomes the one
    // FindUser returns.
    users.erase(found);
    return StoredRecords::Write(data_, kLocalUsers, users);
}

bool MasterDataLocal::UpdateUser(const LocalUserRec& user)
{
    std::vector<LocalUserRec> users;
    if (!GetUserList(users) || users.empty()) return false;
    const auto found = std::find_if(users.begin(), users.end(), [&user](const LocalUserRec& entry) {
        // The name is the only link to the stored entry, so this can change its letter case but
        // not rename a user.
        return StrEqualNoCase(entry.username, user.username);
    });
    if (found == users.end()) return false;
    *found = user;
    return StoredRecords::Write(data_, kLocalUsers, users);
}

// ---- id counters and the file ----

bool MasterDataLocal::GetGlobalPrefs(GlobalPrefsRec& counters)
{
    if (!data_.isOpen()) return false;
    GlobalPrefsRec stored;
    // Missing or unreadable: every counter starts at 1.
    if (!StoredRecords::Read(data_, kCounters, stored)) stored = GlobalPrefsRec{};
    counters = stored;
    return true;
}

bool MasterDataLocal::SaveGlobalPrefs(const GlobalPrefsRec& counters)
{
    return StoredRecords::Write(data_, kCounters, counters);
}

bool MasterDataLocal::CopyDataFile(const xstring& path)
{
    return data_.copyTo(path);
}

}  // namespace Tax
