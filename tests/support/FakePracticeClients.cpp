// The fake practice service's client list, client returns and check-outs.
// Clients keep the service's order (by id); the client manager's texts are
// a few columns by title, as the service computes them.
#include "tests/support/FakePracticeServer.h"
#include "tests/support/FakePracticeRoutes.h"

#include <cstdlib>
#include <string>

namespace TestSupport {

using namespace PracticeRoutes;

namespace {

bool IsActive(const Json::Value& client)
{
    return !client.isMember("Active") || client["Active"].asBool();
}

std::string NameOf(const Json::Value& client, bool firstNameFirst)
{
    if (!client["CompanyName"].asString().empty())
        return client["CompanyName"].asString();
    const std::string first = client["FirstName"].asString();
    const std::string last = client["LastName"].asString();
    return firstNameFirst ? first + " " + last : last + ", " + first;
}

Json::Value Summary(int id, const Json::Value& client, bool firstNameFirst)
{
    Json::Value summary(Json::objectValue);
    summary["ID"] = id;
    summary["Name"] = NameOf(client, firstNameFirst);
    summary["ReturnType"] = client["ReturnType"].asInt();
    return summary;
}

// The record as the service keeps it: the body less the session's members.
Json::Value StoredClient(const Json::Value& body, int id)
{
    Json::Value client = body;
    client.removeMember("FirmID");
    client["ClientID"] = id;
    client["FileName"] = "";
    return client;
}

}  // namespace

std::optional<FakeReply> FakePracticeServer::ServeClients(const std::string& endpoint, const Json::Value& body,
                                                          YearData& data, bool& newIdDue)
{
    const int id = IdOf(body, "ClientID");
    const auto changed = [&](int client) {
        data.clientStamps[client] = ++data.clientChanges;
        const Json::Value& record = data.clients[client];
        if (record["CheckOutStatus"].asInt() == 1)
            data.checkedOut[client] = record["CheckOutPreparerID"].asInt();
        else
            data.checkedOut.erase(client);
    };
    const auto known = [&](int client) { return data.clients.count(client) != 0; };

    if (endpoint == "Client/GetClient")
        return known(id) ? JsonReply(data.clients[id]) : NotFound();
    if (endpoint == "Client/GetClientList") {
        Json::Value array(Json::arrayValue);
        for (const auto& [key, client] : data.clients)
            if (IsActive(client))
                array.append(client);
        return JsonReply(array);
    }
    if (endpoint == "Client/AddClient") {
        newIdDue = true;
        const int newId = m_nextId++;
        data.clients[newId] = StoredClient(body, newId);
        changed(newId);
        return FakeReply::Json(std::to_string(newId));
    }
    if (endpoint == "Client/UpdateClient") {
        if (!known(id))
            return NotFound();
        const bool active = IsActive(data.clients[id]);
        data.clients[id] = StoredClient(body, id);
        if (!active)
            data.clients[id]["Active"] = false;
        changed(id);
        return Ok();
    }
    if (endpoint == "Client/InactivateClient" || endpoint == "Client/ActivateClient") {
        if (!known(id))
            return NotFound();
        data.clients[id]["Active"] = endpoint == "Client/ActivateClient";
        changed(id);
        return Ok();
    }
    if (endpoint == "Client/UndoReturnCheckout") {
        for (const Json::Value& each : body["ClientIDList"]) {
            const int client = each.isInt() ? each.asInt() : -1;
            if (!known(client))
                continue;
            data.clients[client]["CheckOutStatus"] = 0;
            data.clients[client]["CheckOutPreparerID"] = -1;
            changed(client);
        }
        return Ok();
    }
    if (endpoint == "Client/GetCheckedOutReturnList" || endpoint == "Client/GetInactiveClientList") {
        const bool checkedOut = endpoint == "Client/GetCheckedOutReturnList";
        const bool firstNameFirst = body["FirstNameFirst"].asBool();
        Json::Value array(Json::arrayValue);
        for (const auto& [key, client] : data.clients) {
            if (checkedOut) {
                const auto holder = data.checkedOut.find(key);
                if (holder == data.checkedOut.end() ||
                    (!body["PreparerID"].isNull() && holder->second != body["PreparerID"].asInt()))
                    continue;
            } else if (IsActive(client)) {
                continue;
            }
            array.append(Summary(key, client, firstNameFirst));
        }
        return JsonReply(array);
    }
    // The client manager's list: owner and type filter the active clients,
    // which keep the service's order.
    const auto listed = [&](int owner, int type) {
        std::vector<int> ids;
        for (const auto& [key, client] : data.clients)
            if (IsActive(client) && (owner < 1 || client["PreparerID"].asInt() == owner) &&
                (type < 1 || client["ReturnType"].asInt() == type))
                ids.push_back(key);
        return ids;
    };
    if (endpoint == "Preparer/GetClientIDsForClientManager") {
        Json::Value array(Json::arrayValue);
        for (int key : listed(body["OwnerPreparerID"].asInt(), body["ReturnType"].asInt()))
            array.append(key);
        return JsonReply(array);
    }
    if (endpoint == "Preparer/GetClientIDsForClientManager2") {
        const int since = body["ModifiedDate"].isString() ? std::atoi(body["ModifiedDate"].asString().c_str()) : 0;
        Json::Value reply(Json::objectValue);
        Json::Value ids(Json::arrayValue);
        for (const auto& [key, stamp] : data.clientStamps)
            if (stamp > since)
                ids.append(key);
        reply["IDList"] = ids;
        reply["ModifiedDate"] = std::to_string(data.clientChanges);
        return JsonReply(reply);
    }
    if (endpoint == "Preparer/GetClientsForClientManager") {
        const bool firstNameFirst = body["FirstNameFirst"].asBool();
        Json::Value array(Json::arrayValue);
        for (const Json::Value& each : body["ClientIDList"]) {
            const int client = each.isInt() ? each.asInt() : -1;
            if (!known(client))
                continue;
            const Json::Value& record = data.clients[client];
            Json::Value texts(Json::objectValue);
            texts["ClientID"] = client;
            texts["Client"] = NameOf(record, firstNameFirst);
            texts["SSN/EIN"] = record["EinSsn"];
            texts["Phone"] = record["Phone1"];
            texts["City"] = record["City"];
            texts["State"] = record["State"];
            texts["Refund"] = record["Refund"];
            texts["Return Type"] = record["ReturnType"];
            texts["Checked Out"] = data.checkedOut.count(client) != 0;
            array.append(texts);
        }
        return JsonReply(array);
    }
    if (endpoint == "Client/GetClientReturn") {
        const auto found = data.returns.find(id);
        if (found == data.returns.end())
            return NotFound();
        Json::Value reply(Json::objectValue);
        reply["DataFile"] = found->second;
        return JsonReply(reply);
    }
    if (endpoint == "Client/SaveClientReturn") {
        if (!known(id) || !body["DataFile"].isString())
            return Error(400, 7, "The return could not be stored.");
        data.returns[id] = body["DataFile"].asString();
        return Ok();
    }
    return std::nullopt;
}

}  // namespace TestSupport
