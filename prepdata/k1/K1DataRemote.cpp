/*
 * Keeps K-1s on the online service through a borrowed PrepApiClient, every call being a POST under
 * year_. Keys, names and field maps are turned into JSON on the way out, and the K1Replies readers
 * check each JSON reply on the way back, filling a local value before the caller's is touched. A
 * name is saved and read under the K-1's key, but a field map goes under the service's record id,
 * so both field map methods first ask GetK1ImportID. Nothing is cached between calls, so that id
 * is fetched anew each time.
 */
#include "prepdata/k1/K1DataRemote.h"

#include <json/json.h>

#include <utility>

#include "online/prep/PrepApiClient.h"

namespace Tax {

namespace K1Replies {

// One element that is not a key refuses the whole reply, so a shortened list is not passed off as
// the full one.
bool ReadKeyList(const Json::Value& reply, std::vector<K1Key>& out)
{
    if (!reply.isArray()) return false;
    std::vector<K1Key> keys;
    keys.reserve(reply.size());
    for (const Json::Value& element : reply) {
        K1Key key;
        if (!K1Key::FromJson(element, key)) return false;
        keys.push_back(std::move(key));
    }
    out.swap(keys);
    return true;
}

bool ReadFieldList(const Json::Value& reply, K1FieldMap& out)
{
    // The object test must come first: jsoncpp's lookup by member name is an error on an array or
    // a string, while a missing member of an object reads as null and fails isArray.
    if (!reply.isObject() || !reply["FieldList"].isArray()) return false;
    K1FieldMap fields;
    for (const Json::Value& element : reply["FieldList"]) {
        if (!element.isObject() || !element["FieldName"].isString() || !element["FieldValue"].isString())
            return false;
        // emplace does nothing when the name is already there: "A.B" sent as "1" and then as "2"
        // stays "1". Assigning through [] would keep the last value instead.
        fields.emplace(element["FieldName"].asString(), element["FieldValue"].asString());
    }
    out.swap(fields);
    return true;
}

bool ReadImportId(const Json::Value& reply, int& id)
{
    if (!reply.isObject() || !reply["K1ImportID"].isInt()) return false;
    id = reply["K1ImportID"].asInt();
    return true;
}

}  // namespace K1Replies

// The mode and the caller's name are accepted but not used, so unlike the file store this one does
// not refuse a save in mode 1.
K1DataRemote::K1DataRemote(PrepApiClient& client, std::string year, int, const std::string&)
    : client_(client), year_(std::move(year))
{
}

bool K1DataRemote::ListOneType(int k1Type, const std::string& ssn, std::vector<K1Key>& out)
{
    Json::Value payload(Json::objectValue);
    payload["K1Type"] = k1Type;
    payload["Ssn"] = ssn;
    const PrepApiResult<std::vector<Json::Value>> reply =
        client_.postForPreparer<std::vector<Json::Value>>("POST", year_, "Firm/GetK1ImportList", payload);
    if (reply.isError()) return false;
    // The client hands the reply over as separate elements; they are put back into one JSON array
    // so that ReadKeyList stays the single place where a key list is checked.
    Json::Value list(Json::arrayValue);
    for (const Json::Value& element : reply.Value) list.append(element);
    return K1Replies::ReadKeyList(list, out);
}

bool K1DataRemote::getK1ImportList(int k1Type, const std::string& ssn, std::vector<K1Key>& out)
{
    if (k1Type == kK1Type1065 || k1Type == kK1Type1120S || k1Type == kK1Type1041)
        return ListOneType(k1Type, ssn, out);
    // For a filter, Bus (4) makes two calls, 1065 and 1120S, and All (5) makes three. A type whose
    // call fails is passed over: if 1065 fails and 1120S lists two keys, the answer is true with
    // those two. A value outside 1-5 matches no type, so nothing is sent and the answer is false.
    out.clear();
    for (int type : {kK1Type1065, kK1Type1120S, kK1Type1041}) {
        if (!K1TypeMatches(k1Type, type)) continue;
        std::vector<K1Key> keys;
        if (ListOneType(type, ssn, keys)) out.insert(out.end(), keys.begin(), keys.end());
    }
    return !out.empty();
}

bool K1DataRemote::saveK1Import(const K1Key& key, const std::string& companyName)
{
    Json::Value payload = key.ToJson();
    const Json::Value name = K1CompanyName::ToJson(companyName);
    // The name's members are laid beside the key's in one flat object: K1Type, Ein, Ssn, version
    // and CompanyName. The two sets share no member name, so none overwrites another.
    for (const std::string& member : name.getMemberNames()) payload[member] = name[member];
    const PrepApiResult<PrepAcknowledgement> reply =
        client_.postForPreparer<PrepAcknowledgement>("POST", year_, "Firm/SaveK1Import", payload);
    return !reply.isError();
}

bool K1DataRemote::getK1Import(const K1Key& key, std::string& companyName)
{
    const PrepApiResult<Json::Value> reply =
        client_.postForPreparer<Json::Value>("POST", year_, "Firm/GetK1Import", key.ToJson());
    return !reply.isError() && K1CompanyName::FromJson(reply.Value, companyName);
}

// Asks the same endpoint as getK1Import and reads another member of the reply, K1ImportID in place
// of CompanyName.
int K1DataRemote::GetK1ImportID(const K1Key& key)
{
    const PrepApiResult<Json::Value> reply =
        client_.postForPreparer<Json::Value>("POST", year_, "Firm/GetK1Import", key.ToJson());
    int id = -1;
    if (reply.isError() || !K1Replies::ReadImportId(reply.Value, id)) return -1;
    return id;
}

bool K1DataRemote::saveK1ImportData(const K1Key& key, const K1FieldMap& fields)
{
    const int id = GetK1ImportID(key);
    if (id == -1) return false;
    Json::Value payload(Json::objectValue);
    payload["K1ImportID"] = id;
    // list refers to the array inside payload, so the entries appended below land in the body
    // itself. An empty field map is sent as an empty array, not as null.
    Json::Value& list = payload["FieldList"] = Json::Value(Json::arrayValue);
    for (const auto& [name, value] : fields) {
        Json::Value entry(Json::objectValue);
        entry["FieldName"] = name;
        entry["FieldValue"] = value;
        list.append(std::move(entry));
    }
    const PrepApiResult<PrepAcknowledgement> reply =
        client_.postForPreparer<PrepAcknowledgement>("POST", year_, "Firm/SaveK1ImportData", payload);
    return !reply.isError();
}

bool K1DataRemote::getK1ImportData(const K1Key& key, K1FieldMap& fields)
{
    const int id = GetK1ImportID(key);
    if (id == -1) return false;
    Json::Value payload(Json::objectValue);
    payload["K1ImportID"] = id;
    const PrepApiResult<Json::Value> reply =
        client_.postForPreparer<Json::Value>("POST", year_, "Firm/GetK1ImportData", payload);
    return !reply.isError() && K1Replies::ReadFieldList(reply.Value, fields);
}

}  // namespace Tax
