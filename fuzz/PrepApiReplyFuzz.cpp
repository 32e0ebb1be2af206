// Replies of the online practice service: the error envelope and every
// payload form a call reads (a bare id, an object, a list).
#include <json/json.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "online/prep/PrepApiClient.h"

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
    return 0;
}
