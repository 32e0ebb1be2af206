#pragma once

#include <cstddef>
#include <cstdint>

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

// Keys are kept upper-cased with the C library's toupper in the "C" locale.
xstring UpperKey(const xstring& key);

}  // namespace Tax::KeyedLayout
