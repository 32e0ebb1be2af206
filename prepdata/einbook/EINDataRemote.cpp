/*
 * Turns each operation on the EIN book into one POST through the borrowed client, for the year
 * fixed at construction, with entries crossing as EinInfoForm's JSON. The store caches nothing, so
 * each lookup asks the service again. Values reach the caller only after the whole reply has been
 * read.
 */
#include "prepdata/einbook/EINDataRemote.h"

#include <json/json.h>

#include <utility>

#include "online/prep/PrepApiClient.h"

EINDataRemote::EINDataRemote(PrepApiClient& client, std::string year, int, const std::string&)
    : client_(client), year_(std::move(year))
{
}

bool EINDataRemote::GetEinInfoList(std::vector<EinInfo>& out)
{
    const PrepApiResult<std::vector<Json::Value>> reply =
        client_.postForPreparer<std::vector<Json::Value>>("POST", year_, "Firm/GetEinInfoList");
    if (reply.isError())
        return false;
    std::vector<EinInfo> list;
    list.reserve(reply.Value.size());
    for (const Json::Value& element : reply.Value) {
        EinInfo entry;
        // One entry that does not read fails the list, as a whole book or none.
        if (!EinInfoForm::FromJson(element, entry))
            return false;
        list.push_back(std::move(entry));
    }
    out.swap(list);
    return true;
}

bool EINDataRemote::GetEinInfo(const std::string& ein, EinInfo& out)
{
    Json::Value payload(Json::objectValue);
    payload["Ein"] = ein;
    const PrepApiResult<Json::Value> reply =
        client_.postForPreparer<Json::Value>("POST", year_, "Firm/GetEinInfo", payload);
    // The error test comes first, so Value is read only from a successful reply; FromJson then
    // assigns out only once the whole object has read.
    return !reply.isError() && EinInfoForm::FromJson(reply.Value, out);
}

bool EINDataRemote::SaveEinInfo(const EinInfo& entry)
{
    const PrepApiResult<PrepAcknowledgement> reply =
        client_.postForPreparer<PrepAcknowledgement>("POST", year_, "Firm/SaveEinInfo", EinInfoForm::ToJson(entry));
    return !reply.isError();
}
