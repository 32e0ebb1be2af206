#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "foundation/strings/xstring.h"

// Fixed facts of the plain keyed layout shared by the read-only reader and
// the in-memory map. All integers in the layout are little-endian.
namespace Tax::KeyedLayout {

// The title the program writes, and the older one it still reads.
inline constexpr const char kTitle[] = "QuoRIN Data File, QuoRIN,Inc.";
inline constexpr const char kOldTitle[] = "QuoRIN Data File, by Tallowmere,Inc.";

inline constexpr std::size_t kTitleSize = 100;
inline constexpr std::size_t kVersionOffset = 100;
inline constexpr std::size_t kCountOffset = 104;
// End of the header common to both versions; keys of version 10 start here.
inline constexpr std::size_t kHeaderSize = 108;
inline constexpr std::size_t kDescriptionLengthOffset = 108;
inline constexpr std::size_t kDescriptionOffset = 110;
inline constexpr std::size_t kRecordSize = 8;

inline constexpr std::int32_t kModuleVersion = 10;
inline constexpr std::int32_t kWrittenVersion = 20;

// True when the title field begins with one of the two known titles,
// compared over the known title's length. available is how many bytes of the
// title field may be read (at most kTitleSize are looked at).
bool IsAcceptedTitle(const void* title, std::size_t available = kTitleSize);

std::int32_t ReadInt32(const unsigned char* bytes);
std::uint16_t ReadUInt16(const unsigned char* bytes);
void WriteInt32(unsigned char* bytes, std::int32_t value);
void WriteUInt16(unsigned char* bytes, std::uint16_t value);

// One entry of a layout's index: the key (upper-cased) and where its blob
// lies, counted from the layout's first byte.
struct IndexEntry {
    xstring key;
    std::int32_t offset = 0;
    std::int32_t size = 0;
};

inline constexpr std::size_t kListNotEnded = static_cast<std::size_t>(-1);

enum class IndexStatus {
    Sound,
    // The key list does not end, a record or blob lies outside the layout,
    // or fewer records than the header's count were read.
    Damaged,
    // The bytes given end before the index does while the layout goes on.
    NeedMore,
};

// Reads the key list and the records of a layout of `length` bytes whose
// header gave version and count, from its first `available` bytes (at most
// length): what a reader needs to find each blob without reading any. Records
// are read up to the first one whose blob lies outside the layout; a layout
// that ends where its key list would start is an empty store. A key listed
// twice comes twice, in the order of the list. listed, when given, receives
// the number of keys in the list once its end was found, kListNotEnded
// before.
IndexStatus ReadIndex(const unsigned char* bytes, std::size_t available, std::size_t length, std::int32_t version,
                      std::int32_t count, std::vector<IndexEntry>& entries, std::size_t* listed = nullptr);

// Keys are kept upper-cased in ASCII (as toupper in the "C" locale), whatever
// the program's locale, so a file's keys never depend on where it was made.
xstring UpperKey(const xstring& key);

}  // namespace Tax::KeyedLayout
