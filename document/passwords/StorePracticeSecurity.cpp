/*
 * Serves the sign-in's password reads and writes from the local master data. Each call builds its
 * own MasterDataLocal, read-only for the lookups and read-write for the updates, so the class
 * holds no state between calls. False means that the record could not be fetched or, for an
 * update, not saved.
 */
#include "document/passwords/StorePracticeSecurity.h"

#include "practice/records/PreferenceRecords.h"
#include "practice/records/UserRights.h"
#include "prepdata/master/MasterDataLocal.h"

namespace Tax {

namespace {

constexpr int kReadOnly = 1;
constexpr int kReadWrite = 2;

}  // namespace

bool StorePracticeSecurity::ReadSecurity(const std::string& caller, int& securityType, std::string& programPassword)
{
    MasterPrefsRec prefs;
    if (!MasterDataLocal(kReadOnly, caller, false).GetMasterPrefs(prefs)) return false;
    securityType = prefs.securityType;
    programPassword = prefs.programPassword;
    return true;
}

bool StorePracticeSecurity::FindUser(const std::string& caller, const std::string& username, LocalUser& user)
{
    LocalUserRec stored;
    if (!MasterDataLocal(kReadOnly, caller, false).FindUser(username, stored)) return false;
    user.username = stored.username;
    user.password = stored.password;
    return true;
}

bool StorePracticeSecurity::StoreProgramPassword(const std::string& caller, const std::string& stored)
{
    // The whole record is read first and written back with one field changed, so the other
    // preferences keep their values.
    MasterDataLocal store(kReadWrite, caller, false);
    MasterPrefsRec prefs;
    if (!store.GetMasterPrefs(prefs)) return false;
    prefs.programPassword = stored;
    return store.SaveMasterPrefs(prefs);
}

bool StorePracticeSecurity::StoreUserPassword(const std::string& caller, const std::string& username,
                                              const std::string& stored)
{
    MasterDataLocal store(kReadWrite, caller, false);
    LocalUserRec user;
    // Only an existing user gets a password; an unknown name is never added here.
    if (!store.FindUser(username, user)) return false;
    user.password = stored;
    return store.UpdateUser(user);
}

}  // namespace Tax
