// Replies of the audit-assistance enrolment: the enrolment id.
#include <cstddef>
#include <cstdint>
#include <string>

#include "partners/AuditEnrollmentClient.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string reply(reinterpret_cast<const char*>(data), size);
    (void)Quorin::AuditEnrollmentClient::ParseMasterId(reply);
    return 0;
}
