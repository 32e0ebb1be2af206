/*
 * Converts a bookmark to and from its fixed 296-byte layout and splits its location into script
 * and question. Encode starts from a zeroed array and Decode checks the length first; PutText and
 * GetText rely on those two steps for their terminators and bounds. Both directions share the
 * offsets below, so a changed offset makes records already stored unreadable.
 */
#include "interview/pages/navigation/BookmarkRecord.h"

#include <cstring>

namespace {

// Field offsets and sizes of the record.
constexpr std::size_t kNameAt = 0, kNameSize = 61;
// Each text starts where the one before ends: 0 + 61 = 61, 61 + 51 = 112, 112 + 81 = 193, 193 + 32
// = 225. The form ends at 289; that byte stays zero and the copy number starts at 290.
constexpr std::size_t kLocationAt = 61, kLocationSize = 51;
constexpr std::size_t kNoteAt = 112, kNoteSize = 81;
constexpr std::size_t kModuleAt = 193, kModuleSize = 32;
constexpr std::size_t kFormAt = 225, kFormSize = 64;
constexpr std::size_t kCopyAt = 290;
constexpr std::size_t kSlotAt = 292;

void PutText(std::array<unsigned char, BookmarkRecord::kSize>& out, std::size_t at, std::size_t size,
             const std::string& text)
{
    // Longer texts are cut to size - 1 bytes; the last byte keeps the zero that Encode put there.
    const std::size_t n = std::min(text.size(), size - 1);
    std::memcpy(out.data() + at, text.data(), n);
}

// A text ends at its NUL, and never takes the field's last byte, which holds
// the NUL of the longest text PutText writes: an unterminated field reads
// as the longest text, so what is read is written back the same.
std::string GetText(std::string_view blob, std::size_t at, std::size_t size)
{
    // substr throws when the offset lies past the end, so the length check in Decode has to come
    // first.
    const std::string_view field = blob.substr(at, size - 1);
    return std::string(field.substr(0, field.find('\0')));
}

}  // namespace

std::array<unsigned char, BookmarkRecord::kSize> BookmarkRecord::Encode() const
{
    std::array<unsigned char, kSize> out{};
    PutText(out, kNameAt, kNameSize, name);
    PutText(out, kLocationAt, kLocationSize, location);
    PutText(out, kNoteAt, kNoteSize, note);
    PutText(out, kModuleAt, kModuleSize, module);
    PutText(out, kFormAt, kFormSize, form);
    // Low byte first: copy number 258 (0x0102) is stored as 02 01.
    out[kCopyAt] = static_cast<unsigned char>(copyNumber & 0xFF);
    out[kCopyAt + 1] = static_cast<unsigned char>(copyNumber >> 8);
    const auto value = static_cast<std::uint32_t>(slot);
    for (int i = 0; i < 4; ++i) out[kSlotAt + i] = static_cast<unsigned char>(value >> (8 * i));
    return out;
}

std::optional<BookmarkRecord> BookmarkRecord::Decode(std::string_view blob)
{
    if (blob.size() != kSize) return std::nullopt;
    BookmarkRecord record;
    record.name = GetText(blob, kNameAt, kNameSize);
    record.location = GetText(blob, kLocationAt, kLocationSize);
    record.note = GetText(blob, kNoteAt, kNoteSize);
    record.module = GetText(blob, kModuleAt, kModuleSize);
    record.form = GetText(blob, kFormAt, kFormSize);
    // Going through unsigned char keeps a byte such as 0xFF at 255; a signed char would spread its
    // sign over the higher bits.
    const auto byte = [&](std::size_t at) { return static_cast<std::uint32_t>(static_cast<unsigned char>(blob[at])); };
    record.copyNumber = static_cast<std::uint16_t>(byte(kCopyAt) | (byte(kCopyAt + 1) << 8));
    std::uint32_t slot = 0;
    for (int i = 0; i < 4; ++i) slot |= byte(kSlotAt + i) << (8 * i);
    record.slot = static_cast<std::int32_t>(slot);
    return record;
}

// For "IV_USSTEP3_NAME" the result is "IV_USSTEP3". With a single underscore the whole location is
// returned, with none an empty string.
std::string BookmarkRecord::Script() const
{
    const std::size_t first = location.find('_');
    if (first == std::string::npos) return {};
    const std::size_t second = location.find('_', first + 1);
    return location.substr(0, second);
}

std::string BookmarkRecord::Question() const
{
    const std::size_t first = location.find('_');
    const std::size_t second = first == std::string::npos ? std::string::npos : location.find('_', first + 1);
    if (second == std::string::npos) return {};
    // A third underscore ends the question: "IV_USSTEP3_NAME_2" gives "NAME".
    const std::size_t third = location.find('_', second + 1);
    return location.substr(second + 1, third == std::string::npos ? std::string::npos : third - second - 1);
}

std::string BookmarkKey(int slot)
{
    return "BM_" + std::to_string(slot);
}

bool IsSafeBookmarkLocation(std::string_view location)
{
    if (location.empty()) return false;
    for (char c : location) {
        // The ranges are spelled out so that the answer does not depend on the locale; bytes above
        // 127 are refused.
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}
