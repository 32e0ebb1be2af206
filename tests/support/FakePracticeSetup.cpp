// The fake practice service's set-up routes: "Preparer/InviteSelf" links the
// account that signed in last to a preparer of its firm (refused for an
// account already linked to another preparer and for a preparer linked to
// another account), "Preparer/SendPreparerInvite" keeps the invitation as
// posted (refused for a preparer the firm does not have).
#include "tests/support/FakePracticeServer.h"
#include "tests/support/FakePracticeRoutes.h"

namespace TestSupport {

using namespace PracticeRoutes;

void FakePracticeServer::SignInAccount(const std::string& user)
{
    std::lock_guard lock(m_mutex);
    m_token = "tok" + std::to_string(++m_tokenCount);
    m_validTokens = {m_token};
    m_accountUser = user;
}

std::optional<FakeReply> FakePracticeServer::ServeSetup(const std::string& endpoint, const Json::Value& body,
                                                        YearData& data)
{
    if (endpoint != "Preparer/InviteSelf" && endpoint != "Preparer/SendPreparerInvite") return std::nullopt;
    const int target = IdOf(body, "TargetPreparerID");
    const auto preparer = data.preparers.find(target);
    if (preparer == data.preparers.end()) return Error(400, 7, "No such preparer.");
    if (endpoint == "Preparer/SendPreparerInvite") {
        data.invitations.push_back(body);
        return Ok();
    }
    const auto account = data.accounts.find(m_accountUser);
    if (account == data.accounts.end()) return Error(401, 0, "Nobody signed in.");
    const int session = IdOf(body, "PreparerID");
    if (session > 0 && session != target) return Error(400, 12, "This account is already assigned to a preparer.");
    const auto linked = data.linkedAccounts.find(target);
    const bool ownLink = linked != data.linkedAccounts.end() && linked->second == m_accountUser;
    if (preparer->second["HasWaypostID"].asBool() && !ownLink)
        return Error(400, 13, "This preparer is assigned to another account.");
    data.linkedAccounts[target] = m_accountUser;
    preparer->second["HasWaypostID"] = true;
    // The account's later sign-ins bind this preparer.
    for (Json::Value& firm : account->second["Firms"])
        if (firm["FirmID"].asInt() == IdOf(body, "FirmID")) firm["PreparerID"] = target;
    return Ok();
}

}  // namespace TestSupport
