/*
 * Loads and saves the signed-in preparer's preferences through the session, one post per
 * operation. The public methods only choose the endpoint; the Get and Save templates share the
 * preparer check and the error handling, so a new kind of record needs just another forwarding
 * pair.
 */
#include "prepdata/online/LocalDataRemote.h"

#include "online/prep/PrepApiClient.h"
#include "practice/records/RecordForms.h"

namespace Tax {

LocalDataRemote::LocalDataRemote(PrepApiClient& client, const std::string& year, int accessMode, const std::string&)
    : m_client(client), m_year(year), m_accessMode(accessMode)
{
}

namespace {

// Without a preparer in the session the service has no one to ask for.
template <typename Rec>
bool Get(PrepApiClient& client, const std::string& year, const char* endpoint, Rec& prefs)
{
    if (client.getPreparerID() < 1)
        return false;
    auto reply = client.postForPreparer<Rec>("POST", year, endpoint);
    if (reply.isError())
        return false;
    // Assigned only after the error check, so a failed read leaves the caller's record as it was.
    prefs = std::move(reply.Value);
    return true;
}

// The preparer check stands first in the condition: short-circuiting keeps the post from being
// sent when the session's id is below 1.
template <typename Rec>
bool Save(PrepApiClient& client, const std::string& year, const char* endpoint, const Rec& prefs)
{
    return client.getPreparerID() >= 1 &&
           !client.postForPreparer<PrepAcknowledgement>("POST", year, endpoint, prefs).isError();
}

}  // namespace

bool LocalDataRemote::GetClientMgrPrefs(ClientMgrPrefsRec& prefs)
{
    return Get(m_client, m_year, "Preparer/GetClientManager", prefs);
}

bool LocalDataRemote::SaveClientMgrPrefs(const ClientMgrPrefsRec& prefs)
{
    return Save(m_client, m_year, "Preparer/SaveClientManager", prefs);
}

bool LocalDataRemote::GetApptMgrPrefs(ApptMgrPrefsRec&)
{
    return false;
}

bool LocalDataRemote::SaveApptMgrPrefs(const ApptMgrPrefsRec&)
{
    return false;
}

bool LocalDataRemote::GetPrepPrefs(PrepPrefsRec& prefs)
{
    return Get(m_client, m_year, "Preparer/GetPreparerPreferences", prefs);
}

bool LocalDataRemote::SavePrepPrefs(const PrepPrefsRec& prefs)
{
    return Save(m_client, m_year, "Preparer/SavePreparerPreferences", prefs);
}

}  // namespace Tax
