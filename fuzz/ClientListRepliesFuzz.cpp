// Replies of the online practice's client calls, read as the online client
// list and return store read them: client records alone and in a list, the
// checked-out and inactive summaries, the client manager's ids, texts and
// modified ids, and a client's return (Base64, then its header).
#include <json/json.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "online/prep/PrepApiClient.h"
#include "practice/records/ClientRec.h"
#include "prepdata/clients/ClientListData.h"
#include "prepdata/online/ClientListDataRemote.h"
#include "prepdata/online/PrepReturnData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string reply(reinterpret_cast<const char*>(data), size);
    std::string message;

    Json::Value object;
    if (PrepApiClient::ReadPayload(reply, object, message)) {
        Tax::ClientRec record;
        (void)Tax::ReadClientRecord(object, record);
        std::vector<std::string> keys;
        std::string since;
        (void)Tax::ReadModifiedClientIds(object, keys, since);
    }

    std::vector<Json::Value> list;
    if (PrepApiClient::ReadPayload(reply, list, message)) {
        Json::Value array(Json::arrayValue);
        for (const Json::Value& element : list) {
            Tax::ClientRec record;
            (void)Tax::ReadClientRecord(element, record);
            array.append(element);
        }
        std::vector<Tax::ClientSummary> summaries;
        (void)Tax::ReadClientSummaries(array, summaries);
        std::vector<std::string> keys;
        (void)Tax::ReadClientIdList(array, keys);
        std::map<std::string, Tax::ClientServerTexts> texts;
        (void)Tax::ReadClientManagerTexts(array, texts);
    }

    Tax::ClientReturnReply returned;
    if (PrepApiClient::ReadPayload(reply, returned, message)) {
        std::string bytes;
        if (Tax::DecodeReturnData(returned.DataFile, bytes))
            (void)Tax::LooksLikeReturnFile(bytes);
    }
    return 0;
}
