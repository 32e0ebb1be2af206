// The review flags of a return type's master forms as pr16master.dat holds
// them: any bytes read over the defaults, and what was read written and read
// back the same.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "prepdata/masterforms/MasterFormsFlags.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Tax::MasterFormsFlags flags;
    flags.ReadBytes(std::vector<unsigned char>(data, data + size));
    Tax::MasterFormsFlags again{false, false, false, false, false, false};
    again.ReadBytes(flags.ToBytes());
    if (!(again == flags)) __builtin_trap();
    return 0;
}
