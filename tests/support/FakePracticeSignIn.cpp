// The fake practice service's sign-in: the account route outside the
// service's path and the sign-in endpoints of a year. An account is
// {"Password": text, "Firms": [{"FirmID", "PreparerID", "PracticeID",
// "FirmName", "Addr1", "City", "State", "Zip"}]}; its firms answer the firm
// list of whoever signed in last.
#include "tests/support/FakePracticeServer.h"
#include "tests/support/FakePracticeRoutes.h"

namespace TestSupport {

using namespace PracticeRoutes;

// The password is derived from the name, so "duo" signs in with "pw-duo". Each year gets its own
// copy of the account: a later change to one year's copy, such as the PreparerID that ServeSetup
// writes, leaves the other year's as it was. Adding the same user again replaces the account in
// both.
void FakePracticeServer::AddAccount(const std::string& user, const std::vector<Json::Value>& firms)
{
    Json::Value account(Json::objectValue);
    account["Password"] = "pw-" + user;
    // Set before the loop, so an account without firms still holds an empty array and not null.
    account["Firms"] = Json::Value(Json::arrayValue);
    for (const Json::Value& firm : firms)
        account["Firms"].append(firm);
    // An account is the service's, not a year's: last year's session signs
    // in again with it too.
    for (const char* year : {"2015", "2016"})
        WithData(year, [&](YearData& data) { data.accounts[user] = account; });
}

// Only the ids and the name vary between firms, and PracticeID follows from the firm's id: firm 21
// gets "P-21".
Json::Value FakePracticeServer::SignInFirm(int firmId, int preparerId, const std::string& name)
{
    Json::Value firm(Json::objectValue);
    firm["FirmID"] = firmId;
    firm["PreparerID"] = preparerId;
    firm["PracticeID"] = "P-" + std::to_string(firmId);
    firm["FirmName"] = name;
    firm["Addr1"] = "1 Main St";
    firm["City"] = "Springfield";
    firm["State"] = "IL";
    firm["Zip"] = "62701";
    return firm;
}

// An empty result means the path is not the account route. Otherwise the checks run from the
// outside in: 405 for the method, 400 for the body, 401 for the name or password. Only a full
// match changes the token and the signed-in user. It takes no lock itself, though SignInAccount
// locks m_mutex to change the same members.
std::optional<FakeReply> FakePracticeServer::ServeAccount(const ReceivedRequest& request)
{
    if (request.path != kAccountPath) return std::nullopt;
    if (request.method != "POST") return FakeReply::Status(405);
    bool parsed = false;
    const Json::Value body = Parse(request.body, parsed);
    Json::Value reply(Json::objectValue);
    // isObject has to come before the lookups, since JsonCpp does not allow a member lookup on an
    // array or a plain value. A missing member reads as null, fails isString and ends here too.
    if (!parsed || !body.isObject() || !body["UserName"].isString() || !body["Password"].isString()) {
        reply["status"] = "failed";
        reply["message"] = "The request is not a sign-in.";
        return FakeReply::Json(Write(reply), 400);
    }
    const std::string user = body["UserName"].asString();
    // One year is enough to look in, because AddAccount stores the account under both.
    const std::map<std::string, Json::Value>& accounts = m_years["2016"].accounts;
    const auto account = accounts.find(user);
    if (account == accounts.end() || account->second["Password"].asString() != body["Password"].asString()) {
        reply["status"] = "failed";
        reply["message"] = "The user name or password is not right.";
        return FakeReply::Json(Write(reply), 401);
    }
    // The set is replaced, not added to, so a new sign-in ends the validity of the earlier token.
    // With the count at 4 the new token is "tok5".
    m_token = "tok" + std::to_string(++m_tokenCount);
    m_validTokens = {m_token};
    m_accountUser = user;
    reply["status"] = "success";
    reply["username"] = user;
    reply["token"] = m_token;
    return FakeReply::Json(Write(reply));
}

// The account comes from m_accountUser, which the last sign-in set, and not from anything in the
// body; without such an account in this year the answer is 401.
std::optional<FakeReply> FakePracticeServer::ServeSignIn(const std::string& endpoint, const Json::Value& body,
                                                         YearData& data)
{
    if (endpoint != "Application/SignInWithToken" && endpoint != "Preparer/SignInPreparer") return std::nullopt;
    const auto account = data.accounts.find(m_accountUser);
    if (account == data.accounts.end()) return Error(401, 0, "Nobody signed in.");
    const Json::Value& firms = account->second["Firms"];
    if (endpoint == "Application/SignInWithToken") {
        Json::Value reply(Json::objectValue);
        Json::Value list(Json::arrayValue);
        // The stored firm is flat, while the reply nests the name and address under FirmLocation
        // and keeps PreparerID and PracticeID beside it.
        for (const Json::Value& firm : firms) {
            Json::Value location(Json::objectValue);
            for (const char* name : {"FirmID", "FirmName", "Addr1", "City", "State", "Zip"})
                location[name] = firm[name];
            Json::Value entry(Json::objectValue);
            entry["FirmLocation"] = location;
            entry["PreparerID"] = firm["PreparerID"];
            entry["PracticeID"] = firm["PracticeID"];
            list.append(entry);
        }
        reply["SignInPreparerFirmLocationList"] = list;
        return JsonReply(reply);
    }
    // Both ids must match in the same firm entry. For an account with firm 21 and preparer 8, the
    // pair 21 and 8 is answered with 1, and 21 and 9 with the error.
    const int firmId = IdOf(body, "FirmID");
    const int preparerId = IdOf(body, "PreparerID");
    for (const Json::Value& firm : firms)
        if (firm["FirmID"].asInt() == firmId && firm["PreparerID"].asInt() == preparerId)
            return FakeReply::Json("1");
    return Error(400, 3, "The preparer does not belong to the firm.");
}

}  // namespace TestSupport
