// One bookmark as the return keeps it: a 296-byte record under the key
// "BM_<slot>" of the return's data store. Texts are NUL-terminated and
// zero-filled, single bytes; numbers little-endian.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct BookmarkRecord {
    static constexpr std::size_t kSize = 296;
    static constexpr int kMaxSlots = 20;
    // Longest texts of each field (the field holds one byte more).
    static constexpr std::size_t kNameChars = 60, kLocationChars = 50, kNoteChars = 80, kModuleChars = 31,
                                 kFormChars = 63;

    std::string name;      // at most 60 characters
    std::string location;  // script "_" question, at most 50
    std::string note;      // at most 80
    std::string module;    // module name of the form copy ("FEDERAL")
    std::string form;      // form name of the form copy
    std::uint16_t copyNumber = 0;
    std::int32_t slot = 0;

    std::array<unsigned char, kSize> Encode() const;
    // Nothing unless the blob is exactly kSize bytes; texts end at their NUL
    // or at their field's end.
    static std::optional<BookmarkRecord> Decode(std::string_view blob);

    // Script and question of the location: the question is the third
    // "_"-separated field, the script the first two joined by "_".
    std::string Script() const;
    std::string Question() const;
};

// The store key of a slot ("BM_1" … "BM_20").
std::string BookmarkKey(int slot);

// Whether a location may name a script and question: letters, digits, '_'
// and '-' only, not empty. A bookmark comes from a return file, which may
// have been made anywhere.
bool IsSafeBookmarkLocation(std::string_view location);
