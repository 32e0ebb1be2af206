// Replies of the audit-assistance package's enrolment service: the ERO
// calls' boolean and the member call's id.
#include <cstddef>
#include <cstdint>
#include <string>

#include "partners/DedazoviruVeveClient.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string reply(reinterpret_cast<const char*>(data), size);
    bool value = false;
    (void)Quorin::DedazoviruVeveClient::ParseBooleanReply(reply, value);
    std::string id;
    if (Quorin::DedazoviruVeveClient::ParseMemberReply(reply, id))
        (void)Quorin::DedazoviruVeveClient::MasterIdNumber(id);
    return 0;
}
