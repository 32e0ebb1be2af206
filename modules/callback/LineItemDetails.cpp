#include "modules/callback/LineItemDetails.h"

#include <algorithm>
#include <cstring>

#include "foundation/misc/AmountMath.h"

namespace {

std::uint64_t ReadLittleEndian(const unsigned char* bytes, std::size_t count)
{
    std::uint64_t value = 0;
    for (std::size_t i = count; i-- > 0;)
        value = (value << 8) | bytes[i];
    return value;
}

void WriteLittleEndian(unsigned char* bytes, std::uint64_t value, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        bytes[i] = static_cast<unsigned char>(value & 0xFF);
        value >>= 8;
    }
}

}  // namespace

LineItemDetails::ParseResult LineItemDetails::Check(std::span<const unsigned char> blob)
{
    if (blob.empty())
        return ParseResult::Empty;
    const std::size_t count = blob[0];
    if (count > MaxRecords)
        return ParseResult::TooManyRecords;
    if (blob.size() < BlobSize(count))
        return ParseResult::Truncated;
    for (std::size_t i = 0; i < count; ++i) {
        const auto amount =
            static_cast<std::int64_t>(ReadLittleEndian(blob.data() + 1 + i * RecordSize + AmountOffset, 8));
        if (!Tax::AmountMath::InLimit(amount))
            return ParseResult::AmountOutOfRange;
    }
    return ParseResult::Ok;
}

LineItemDetails::ParseResult LineItemDetails::Parse(std::span<const unsigned char> blob)
{
    records.clear();
    const ParseResult result = Check(blob);
    if (result != ParseResult::Ok)
        return result;

    const std::size_t count = blob[0];
    records.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const unsigned char* raw = blob.data() + 1 + i * RecordSize;
        Record record;
        record.date = static_cast<std::int32_t>(static_cast<std::uint32_t>(ReadLittleEndian(raw, 4)));
        // The description need not carry its NUL inside its 128 bytes in a
        // damaged record; never look past them.
        const char* text = reinterpret_cast<const char*>(raw + DescriptionOffset);
        record.description.assign(text, strnlen(text, DescriptionSize));
        record.amount = static_cast<std::int64_t>(ReadLittleEndian(raw + AmountOffset, 8));
        record.extra = static_cast<std::uint32_t>(ReadLittleEndian(raw + ExtraOffset, 4));
        records.push_back(std::move(record));
    }
    return ParseResult::Ok;
}

std::vector<unsigned char> LineItemDetails::Build() const
{
    std::vector<unsigned char> blob(BlobSize(records.size()), 0);
    blob[0] = static_cast<unsigned char>(records.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        const Record& record = records[i];
        unsigned char* raw = blob.data() + 1 + i * RecordSize;
        WriteLittleEndian(raw, static_cast<std::uint32_t>(record.date), 4);
        std::size_t length = std::min(record.description.size(), DescriptionSize - 1);
        // A cut text must not end in half a UTF-8 character.
        while (length > 0 && length < record.description.size() &&
               (static_cast<unsigned char>(record.description[length]) & 0xC0) == 0x80)
            --length;
        std::memcpy(raw + DescriptionOffset, record.description.data(), length);
        WriteLittleEndian(raw + AmountOffset, static_cast<std::uint64_t>(record.amount), 8);
        WriteLittleEndian(raw + ExtraOffset, record.extra, 4);
    }
    return blob;
}

bool LineItemDetails::Add(const Record& record)
{
    if (records.size() >= MaxRecords)
        return false;
    records.push_back(record);
    return true;
}

std::int64_t LineItemDetails::Total() const
{
    std::int64_t total = 0;
    for (const Record& record : records)
        total = Tax::AmountMath::Add(total, record.amount);
    return total;
}
