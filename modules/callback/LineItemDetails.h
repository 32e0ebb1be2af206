#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// The supporting line-item details of one field, as the forms view keeps them
// under the field's "DL_" key in the return store:
//
//   byte 0            record count (at most MaxRecords)
//   then per record   144 bytes:
//     0..3            date, a TaxDate day number (signed 32-bit, little-endian)
//     4..131          description, NUL-terminated (at most 127 bytes of text)
//     132..139        amount in cents, signed 64-bit little-endian
//     140..143        a further 32-bit value, kept as read
//
// Parse never reads past the blob: a blob whose count asks for more bytes
// than it holds, or more than MaxRecords records, is refused whole, and so is
// one with an amount beyond the engine's amount limit.
class LineItemDetails {
public:
    static constexpr std::size_t RecordSize = 144;
    static constexpr std::size_t MaxRecords = 250;
    static constexpr std::size_t DescriptionOffset = 4;
    static constexpr std::size_t DescriptionSize = 128;
    static constexpr std::size_t AmountOffset = 132;
    static constexpr std::size_t ExtraOffset = 140;

    struct Record {
        std::int32_t date = 0;
        std::string description;
        std::int64_t amount = 0;
        std::uint32_t extra = 0;

        friend bool operator==(const Record&, const Record&) = default;
    };

    enum class ParseResult {
        Ok,
        // No count byte.
        Empty,
        // The count is above MaxRecords.
        TooManyRecords,
        // The count asks for more records than the blob holds.
        Truncated,
        // A record's amount lies beyond Tax::AmountMath::kAmountLimit.
        AmountOutOfRange,
    };

    // Replaces the records with those of blob; on any result but Ok the
    // records are left empty.
    ParseResult Parse(std::span<const unsigned char> blob);
    // The blob in the layout above; descriptions longer than 127 bytes are cut.
    std::vector<unsigned char> Build() const;

    // False (and nothing added) once MaxRecords records are held.
    bool Add(const Record& record);
    const std::vector<Record>& Records() const { return records; }
    void Clear() { records.clear(); }
    // Sum of the amounts in cents, saturating at the ends of the 64-bit range.
    std::int64_t Total() const;

    // Bytes a blob of count records takes.
    static std::size_t BlobSize(std::size_t count) { return 1 + count * RecordSize; }
    // Ok when the blob could be parsed; used to vet a record before it is
    // handed to a module.
    static ParseResult Check(std::span<const unsigned char> blob);

private:
    std::vector<Record> records;
};
