// The bank application record a return keeps: any bytes read as version 1,
// 2 or as empty; a record read writes and reads back to the same record.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "efile/bankapp/RepBankApp.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Efile::RepBankApp record;
    if (Efile::ReadRepBankApp(data, size, record) != Efile::RepBankAppRead::Read)
        return 0;
    const std::vector<unsigned char> written = Efile::WriteRepBankApp(record);
    Efile::RepBankApp again;
    if (Efile::ReadRepBankApp(written.data(), written.size(), again) != Efile::RepBankAppRead::Read ||
        !(again == record))
        __builtin_trap();
    return 0;
}
