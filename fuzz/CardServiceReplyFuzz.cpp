// Replies of the prepaid-card service: the identity question set.
#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/serial/JsonDocument.h"
#include "partners/DebitCardClient.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string reply(reinterpret_cast<const char*>(data), size);
    (void)Quorin::DebitCardClient::ParseQuestionSet(Tax::JsonDocument(reply));
    return 0;
}
