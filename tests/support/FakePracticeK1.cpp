// The fake practice service's K-1 store: K-1s found by their key (type, EIN,
// SSN), each with a record id from the service's counter; the list of an SSN
// and type in id order.
#include "tests/support/FakePracticeServer.h"
#include "tests/support/FakePracticeRoutes.h"

namespace TestSupport {

using namespace PracticeRoutes;

namespace {

// Compares the JSON values themselves, so type counts as well as text: a Ein of "12" doesn't match
// a number 12. A member missing from the body reads as null and matches a stored null.
bool SameKey(const Json::Value& stored, const Json::Value& body)
{
    return stored["K1Type"] == body["K1Type"] && stored["Ein"] == body["Ein"] && stored["Ssn"] == body["Ssn"];
}

}  // namespace

std::optional<FakeReply> FakePracticeServer::ServeK1(const std::string& endpoint, const Json::Value& body,
                                                     YearData& data)
{
    // Walks the K-1s in id order and hands back a pointer into the map, so SaveK1Import can change
    // the record in place. std::map keeps its elements where they are, so the pointer stays good.
    const auto find = [&]() -> Json::Value* {
        for (auto& [id, stored] : data.k1Imports)
            if (SameKey(stored, body)) return &stored;
        return nullptr;
    };
    if (endpoint == "Firm/GetK1ImportList") {
        Json::Value list(Json::arrayValue);
        for (const auto& [id, stored] : data.k1Imports) {
            // Ein is left out of the filter on purpose of the listing: one Ssn with K-1s of the
            // same type from two Eins gets both.
            if (stored["K1Type"] != body["K1Type"] || stored["Ssn"] != body["Ssn"]) continue;
            Json::Value key(Json::objectValue);
            // The list carries just the key, so a caller needs GetK1Import for the version and the
            // record id.
            for (const char* member : {"K1Type", "Ein", "Ssn"}) key[member] = stored[member];
            list.append(key);
        }
        return JsonReply(list);
    }
    if (endpoint == "Firm/GetK1Import") {
        const Json::Value* stored = find();
        if (stored == nullptr) return Error(400, 7, "No such K-1.");
        Json::Value reply(Json::objectValue);
        reply["version"] = (*stored)["version"];
        reply["CompanyName"] = (*stored)["CompanyName"];
        reply["K1ImportID"] = (*stored)["K1ImportID"];
        return JsonReply(reply);
    }
    // Saves by key: a known key keeps its id and FieldList and has just version and CompanyName
    // replaced. With the counter at 100, a first save makes record 100; a second save of that key
    // leaves the counter at 101. The reply is the success flag, so the id is learned from
    // GetK1Import.
    if (endpoint == "Firm/SaveK1Import") {
        Json::Value* stored = find();
        if (stored == nullptr) {
            const int id = m_nextId++;
            stored = &data.k1Imports[id];
            *stored = Json::Value(Json::objectValue);
            for (const char* member : {"K1Type", "Ein", "Ssn"}) (*stored)[member] = body[member];
            (*stored)["K1ImportID"] = id;
            (*stored)["FieldList"] = Json::Value(Json::arrayValue);
        }
        (*stored)["version"] = body["version"];
        (*stored)["CompanyName"] = body["CompanyName"];
        return Ok();
    }
    // The data routes go by record id, not by key. A missing id becomes -1, and find, unlike the
    // map's [], adds no record when it misses.
    const int id = IdOf(body, "K1ImportID");
    const auto record = data.k1Imports.find(id);
    if (endpoint == "Firm/GetK1ImportData") {
        if (record == data.k1Imports.end()) return Error(400, 7, "No such K-1.");
        Json::Value reply(Json::objectValue);
        reply["FieldList"] = record->second["FieldList"];
        return JsonReply(reply);
    }
    if (endpoint == "Firm/SaveK1ImportData") {
        if (record == data.k1Imports.end()) return Error(400, 7, "No such K-1.");
        // Replaces the whole list without merging; the version stays as SaveK1Import left it.
        record->second["FieldList"] = body["FieldList"];
        return Ok();
    }
    return std::nullopt;
}

}  // namespace TestSupport
