// The refund history a return keeps, read when the return is opened.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "store/refund/RefundSnapshot.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzSupport::PrivateFolder();
    RefundSnapshot snapshot(nullptr);
    // Refused input is a normal outcome; only accepted input is written back.
    if (!snapshot.Deserialize(data, size))
        return 0;
    const std::vector<unsigned char> written = snapshot.Serialize();
    RefundSnapshot again(nullptr);
    // What Serialize wrote must be accepted again and give the same number of history entries, or
    // the run traps.
    if (!again.Deserialize(written.data(), written.size()) ||
        again.GetHistory().size() != snapshot.GetHistory().size())
        __builtin_trap();
    return 0;
}
