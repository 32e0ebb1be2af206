// Replies of the online return storage service: the stored-file list and the
// error record a failed command carries.
#include <cstddef>
#include <cstdint>
#include <string>

#include "online/http/HttpResponse.h"
#include "online/storage/OnlineStorageClient.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string reply(reinterpret_cast<const char*>(data), size);
    (void)Quorin::OnlineStorageClient::ReadFileList(reply);
    HttpResponse response;
    response.setStatus(500, "Internal Server Error");
    response.setBody(reply, "application/json");
    (void)Quorin::OnlineStorageClient::FailureMessage(response);
    return 0;
}
