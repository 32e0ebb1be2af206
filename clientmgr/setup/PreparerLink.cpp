/*
 * Links the signed-in account to a preparer through the service, after settling from the session
 * alone the cases that need no request.
 */
#include "clientmgr/setup/PreparerLink.h"

#include <json/value.h>

#include "online/prep/PrepApiClient.h"

namespace Setup {

bool InviteSelf(PrepApiClient& client, int preparerId, std::string* refusal)
{
    const int session = client.getPreparerID();
    if (session == preparerId && preparerId > 0) return true;
    // Session 7 asking for preparer 7 has succeeded above; session 7 asking for 9 is refused here.
    if (session > 0 || preparerId <= 0) {
        if (refusal) *refusal = kLinkRefusedText;
        return false;
    }
    Json::Value body(Json::objectValue);
    body["TargetPreparerID"] = preparerId;
    const auto reply = client.postForPreparer<PrepAcknowledgement>("POST", "2016", "Preparer/InviteSelf", body);
    if (reply.isError()) {
        if (refusal) *refusal = reply.GetMessage().empty() ? std::string(kLinkRefusedText) : reply.GetMessage();
        return false;
    }
    // Set after the service agrees, so a refusal leaves the session unchanged.
    client.setPreparerID(preparerId);
    return true;
}

}  // namespace Setup
