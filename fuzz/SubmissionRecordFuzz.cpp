// The submission record the return keeps under EFTRANSACTIONMANAGER: read
// whatever the bytes hold, write it, and the written record reads back to
// the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "efile/record/TransactionManager.h"
#include "foundation/serial/BinaryInArchive.h"
#include "foundation/serial/BinaryOutArchive.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Tax::BinaryInArchive in(data, size);
    Quorin::TransactionManager record;
    in >> record;
    Tax::BinaryOutArchive written;
    written << record;

    Tax::BinaryInArchive again(written.data(), written.size());
    Quorin::TransactionManager copy;
    again >> copy;
    Tax::BinaryOutArchive rewritten;
    rewritten << copy;
    if (rewritten != written)
        std::abort();
    return 0;
}
