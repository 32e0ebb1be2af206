#include "foundation/serial/BinaryFieldOperators.h"

namespace Tax {

unsigned int ReadRecordVersion(BinaryInArchive& archive)
{
    std::uint32_t version = 0;
    archive.readUInt(version);
    return version == 0 ? 1 : version;
}

}  // namespace Tax
