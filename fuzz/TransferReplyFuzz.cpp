// Replies of the e-file transfer service: the confirmation line read into
// item statuses, or refused.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "efile/transfer/EfileTransfer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string line(reinterpret_cast<const char*>(data), size);
    static const std::vector<std::string> submitted = {"FED", "NY", "CA"};
    const Efile::TransferOutcome outcome = Efile::ParseTransferReply(line, submitted);
    if (outcome.kind == Efile::TransferOutcome::Kind::Transferred && outcome.items.empty())
        __builtin_trap();
    return 0;
}
