#include "prepdata/online/LocalDataRemote.h"

#include "online/prep/PrepApiClient.h"
#include "practice/records/RecordForms.h"

namespace Tax {

LocalDataRemote::LocalDataRemote(PrepApiClient& client, const std::string& year, int accessMode, const std::string&)
    : m_client(client), m_year(year), m_accessMode(accessMode)
{
}

bool LocalDataRemote::HasPreparer() const
{
    return m_client.getPreparerID() >= 1;
}

bool LocalDataRemote::GetClientMgrPrefs(ClientMgrPrefsRec& prefs)
{
    if (!HasPreparer())
        return false;
    auto reply = m_client.postForPreparer<ClientMgrPrefsRec>("POST", m_year, "Preparer/GetClientManager");
    if (reply.isError())
        return false;
    prefs = std::move(reply.Value);
    return true;
}

bool LocalDataRemote::SaveClientMgrPrefs(const ClientMgrPrefsRec& prefs)
{
    return HasPreparer() &&
           !m_client.postForPreparer<PrepAcknowledgement>("POST", m_year, "Preparer/SaveClientManager", prefs).isError();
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
    if (!HasPreparer())
        return false;
    auto reply = m_client.postForPreparer<PrepPrefsRec>("POST", m_year, "Preparer/GetPreparerPreferences");
    if (reply.isError())
        return false;
    prefs = std::move(reply.Value);
    return true;
}

bool LocalDataRemote::SavePrepPrefs(const PrepPrefsRec& prefs)
{
    return HasPreparer() &&
           !m_client.postForPreparer<PrepAcknowledgement>("POST", m_year, "Preparer/SavePreparerPreferences", prefs)
                .isError();
}

}  // namespace Tax
