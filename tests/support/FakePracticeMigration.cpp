// The fake practice service's calls of a practice moving between local and
// online storage, and the preparer's e-file identity check.
#include <cctype>

#include "tests/support/FakePracticeRoutes.h"
#include "tests/support/FakePracticeServer.h"

namespace TestSupport {

using namespace PracticeRoutes;

namespace {

// Works on its own copy. The cast to unsigned char is needed because toupper is undefined for a
// negative char other than EOF.
std::string Upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

std::optional<FakeReply> FakePracticeServer::ServeMigration(const std::string& endpoint, const Json::Value& body,
                                                            YearData& data)
{
    // The flag and the firm's member are set together, because GetFirm prefers the member and
    // falls back on the flag when the member is absent.
    if (endpoint == "Firm/SetIsOnline" || endpoint == "Firm/SetIsNotOnline") {
        data.isOnline = endpoint == "Firm/SetIsOnline";
        data.firm["IsOnline"] = data.isOnline;
        return Ok();
    }
    if (endpoint == "Firm/SetCannotMigrate") {
        data.cannotMigrate = true;
        data.firm["CanMigrate"] = false;
        return Ok();
    }
    if (endpoint != "Preparer/GetLocalInfo")
        return std::nullopt;

    // Members that aren't strings are read as empty, since asString throws on an object or array.
    // The practice IDs then match whatever their case: "p-12" equals "P-12".
    const std::string practice = body["PracticeID"].isString() ? body["PracticeID"].asString() : std::string();
    if (Upper(practice) != Upper(data.firm["PracticeID"].asString()))
        return Error(400, 1, "Invalid Practice ID");
    const std::string ptin = body["PTIN"].isString() ? body["PTIN"].asString() : std::string();
    const std::string ssn = body["SSN"].isString() ? body["SSN"].asString() : std::string();
    const Json::Value* found = nullptr;
    // All preparers are tried by PTIN before the SSN is looked at, so a PTIN match wins over an
    // SSN match with a lower id. The test for empty keeps a request without a PTIN from matching a
    // preparer who has none.
    for (const auto& [id, preparer] : data.preparers)
        if (!ptin.empty() && preparer["PTIN"].asString() == ptin) {
            found = &preparer;
            break;
        }
    if (!found)
        for (const auto& [id, preparer] : data.preparers)
            if (!ssn.empty() && preparer["SSN"].asString() == ssn) {
                found = &preparer;
                break;
            }
    if (!found)
        return Error(400, 2, "The preparer is not known.");
    const std::string efin = body["Efin"].isString() ? body["Efin"].asString() : std::string();
    // Looks up without adding, so an EFIN that wasn't seeded answers 3 and leaves the map
    // unchanged. The FirmID in the reply is the caller's own, or -1 when it sent none.
    const auto status = data.efinStatuses.find(efin);
    Json::Value reply(Json::objectValue);
    reply["FirmID"] = IdOf(body, "FirmID");
    reply["PreparerID"] = (*found)["PreparerID"];
    reply["EfinStatus"] = status == data.efinStatuses.end() ? 3 : status->second;
    reply["VendorControlNum"] = data.vendorControlNum;
    return JsonReply(reply);
}

}  // namespace TestSupport
