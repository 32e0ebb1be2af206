/*
 * Decides whether rights are enforced for the current user and, if so, loads them from the online
 * or the local store. The result carries two separate facts: securityActive says that rights
 * apply, rightsLoaded that they could be read. Returns made before securityActive is set hand back
 * the record as constructed. CheckPrepUserRight passes that result straight to HasRight, which
 * gives the answer.
 */
#include "prepdata/helpers/UserSecurity.h"

#include "foundation/misc/Misc.h"
#include "foundation/services/AppServices.h"
#include "online/prep/PrepApiClient.h"
#include "practice/records/PreferenceRecords.h"
#include "prepdata/master/MasterDataLocal.h"
#include "prepdata/online/MasterDataRemote.h"
#include "prepdata/online/PracticeApi.h"

namespace PrepHelpers {

namespace {

constexpr const char* kCaller = "GetPrepUserSecurity";
constexpr int kReadOnly = 1;
constexpr int kUsersAndPasswords = 2;

}  // namespace

Tax::PrepUserSecurity GetPrepUserSecurity()
{
    Tax::PrepUserSecurity security;
    if (!Tax::AppServices().IsPrepInitialized()) return security;

    if (Tax::AppServices().IsPrepOnline()) {
        PrepApiClient* client = Tax::PracticeApiClient();
        if (client == nullptr) return security;
        // A firm signed in without a preparer is still setting itself up.
        if (client->getFirmID() != -1 && client->getPreparerID() == -1) return security;
        // Set before the record is read, here and in the local branch, so a failed read shows as
        // active security with rightsLoaded false, not as security switched off.
        security.securityActive = true;
        Tax::MasterDataRemote store(*client, Tax::kPracticeApiYear, kReadOnly, kCaller);
        Tax::PreparerSecurityRec record;
        security.rightsLoaded = store.GetPreparerSecurity(client->getPreparerID(), record);
        security.rights = record.rights;
        return security;
    }

    Tax::MasterDataLocal store(kReadOnly, kCaller, false);
    Tax::MasterPrefsRec prefs;
    if (!store.GetMasterPrefs(prefs) || prefs.securityType != kUsersAndPasswords) return security;
    security.securityActive = true;
    security.rightsLoaded = store.GetUserRights(::CurrentLocalUserName, security.rights);
    return security;
}

bool CheckPrepUserRight(int right, bool showMessage)
{
    return GetPrepUserSecurity().HasRight(right, showMessage);
}

}  // namespace PrepHelpers
