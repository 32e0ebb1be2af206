// Replies of the online practice service: the error envelope and every
// payload a call reads (a bare id, an object, a list, each practice record
// and list of records by its JSON reader).
#include <json/json.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "online/prep/PrepApiClient.h"
#include "practice/records/RecordForms.h"

namespace {

// The record alone and as a list, each read over a fresh default.
template <typename Rec>
void ReadRecord(const std::string& reply)
{
    std::string message;
    Rec record;
    (void)PrepApiClient::ReadPayload(reply, record, message);
    std::vector<Rec> list;
    (void)PrepApiClient::ReadPayload(reply, list, message);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string reply(reinterpret_cast<const char*>(data), size);
    std::string message;
    int code = 0;
    PrepApiClient::ReadErrorBody(reply, code, message);

    int id = 0;
    (void)PrepApiClient::ReadPayload(reply, id, message);
    Json::Value object;
    (void)PrepApiClient::ReadPayload(reply, object, message);
    std::vector<Json::Value> list;
    (void)PrepApiClient::ReadPayload(reply, list, message);
    std::vector<int> ids;
    (void)PrepApiClient::ReadPayload(reply, ids, message);

    ReadRecord<Tax::PreparerRec>(reply);
    ReadRecord<Tax::FirmRec>(reply);
    ReadRecord<Tax::FirmLocationRec>(reply);
    ReadRecord<Tax::ReturnStatusRec>(reply);
    ReadRecord<Tax::PayStatusRec>(reply);
    ReadRecord<Tax::MasterPrefsRec>(reply);
    ReadRecord<Tax::PrepPrefsRec>(reply);
    ReadRecord<Tax::ClientMgrPrefsRec>(reply);
    ReadRecord<Tax::ClientAttachmentRec>(reply);
    ReadRecord<Tax::PreparerSecurityRec>(reply);
    return 0;
}
