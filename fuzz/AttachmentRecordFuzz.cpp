// The stored record of a document kept in a return, as a return file holds
// it: read, written, read again. What was read must come back the same, and
// a list never holds more elements than the bytes could.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "attachments/records/AttachmentRecords.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Every "now" the same, so two reads of one input compare equal.
    Attachments::SetClock([] { return Attachments::Seconds{0}; });
    const Attachments::ImageAttachment read = Attachments::FromBytes(data, size);
    if (read.associationCount() > size / Attachments::ImageAssociation::kMinimumSize ||
        read.detailCount() > size / Attachments::ImageDetail::kMinimumSize ||
        read.tagCount() > size / Attachments::ImageTag::kMinimumSize)
        __builtin_trap();
    const std::vector<unsigned char> once = Attachments::ToBytes(read);
    const Attachments::ImageAttachment again = Attachments::FromBytes(once.data(), once.size());
    if (!(again == read) || Attachments::ToBytes(again) != once)
        __builtin_trap();
    return 0;
}
