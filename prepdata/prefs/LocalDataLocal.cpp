/*
 * Keeps a user's three preference records as separate entries of one data file, opened by the
 * constructor. A constructor has no answer to give, so a file that did not open shows through
 * IsOpen and through getters that return false. The getters share ReadOrDefault but differ in what
 * they answer for a missing entry.
 */
#include "prepdata/prefs/LocalDataLocal.h"

#include "foundation/crypto/CipherKeys.h"
#include "foundation/crypto/TextCipher.h"
#include "foundation/misc/Misc.h"
#include "foundation/strings/StrHelpers.h"
#include "practice/records/RecordForms.h"
#include "prepdata/base/PrepDataPaths.h"
#include "prepdata/base/StoredRecords.h"

namespace Tax {

namespace {

// These keys name the entries in files already written; with a changed key the old entry would no
// longer be found and defaults would be returned.
constexpr const char* kClientMgrPrefs = "PREP_CLIENTMGRPREFS";
constexpr const char* kApptMgrPrefs = "PREP_APPTMGRPREFS";
constexpr const char* kPrepPrefs = "PREP_PREPPREFS";

// The stored record, or the record's defaults when the entry is missing;
// false only when the file is not open or the entry missing.
template <class Record>
bool ReadOrDefault(DataMaster& data, const char* key, Record& prefs)
{
    if (!data.isOpen()) return false;
    if (!data.dataExists(key)) {
        // Resetting matters because LoadLocalDataCache passes in a copy of the cached record:
        // without it, the previous values would survive a missing entry.
        prefs = Record{};
        return false;
    }
    StoredRecords::Read(data, key, prefs);
    return true;
}

}  // namespace

LocalDataLocal::LocalDataLocal(int accessMode, const std::string& callerName, bool doNotWait)
{
    data_.OpenFor(callerName, DataLogChannel::LocalData, GetPrefsFilePath(), accessMode, PrepFileSlot::Prefs,
                  doNotWait);
}

LocalDataLocal::LocalDataLocal(const xstring& path, int accessMode, const std::string& callerName, bool doNotWait)
{
    data_.OpenFor(callerName, DataLogChannel::LocalData, path, accessMode, PrepFileSlot::PrefsAtPath, doNotWait);
}

LocalDataLocal::~LocalDataLocal() = default;

xstring LocalDataLocal::GetUserFileStem()
{
    std::string identity;
    Misc::GetUserIdentity(identity);
    std::string kept;
    // Only ASCII letters and digits are kept, so "PC-7 Ann" becomes "PC7Ann" before it is
    // enciphered. Changing this filter or the key would give the user another file name, and the
    // preferences already stored would not be found.
    for (char c : identity)
        if (AsciiIsLetterOrDigit(c)) kept += c;
    xstring stem;
    EncryptTextUpper(CipherKeys::KeyA(), kept, stem);
    return stem;
}

xstring LocalDataLocal::GetPrefsFilePath()
{
    return PrepDataFilePath(GetUserFileStem() + ".dat");
}

xstring LocalDataLocal::GetPriorYearPrefsFilePath()
{
    // The stem is the one used for this year, so last year's file is found only if it was named
    // from the same identity with the same key.
    return PriorYearPrepDataFilePath(GetUserFileStem() + ".dat");
}

bool LocalDataLocal::IsOpen()
{
    return data_.isOpen();
}

bool LocalDataLocal::GetClientMgrPrefs(ClientMgrPrefsRec& prefs)
{
    return ReadOrDefault(data_, kClientMgrPrefs, prefs);
}

bool LocalDataLocal::SaveClientMgrPrefs(const ClientMgrPrefsRec& prefs)
{
    return StoredRecords::Write(data_, kClientMgrPrefs, prefs);
}

bool LocalDataLocal::GetApptMgrPrefs(ApptMgrPrefsRec& prefs)
{
    // ReadOrDefault answers false both for a closed file and for a missing entry. Testing for the
    // closed file first lets a missing entry count as success with defaults, unlike in
    // GetClientMgrPrefs.
    if (!data_.isOpen()) return false;
    ReadOrDefault(data_, kApptMgrPrefs, prefs);
    return true;
}

bool LocalDataLocal::SaveApptMgrPrefs(const ApptMgrPrefsRec& prefs)
{
    return StoredRecords::Write(data_, kApptMgrPrefs, prefs);
}

bool LocalDataLocal::GetPrepPrefs(PrepPrefsRec& prefs)
{
    if (!data_.isOpen()) return false;
    ReadOrDefault(data_, kPrepPrefs, prefs);
    return true;
}

bool LocalDataLocal::SavePrepPrefs(const PrepPrefsRec& prefs)
{
    return StoredRecords::Write(data_, kPrepPrefs, prefs);
}

bool LocalDataLocal::CopyDataFile(const xstring& path)
{
    return data_.copyTo(path);
}

}  // namespace Tax
