// The bytes of a client list file, with no file access: the header, the
// record slots and the index after them, the stored form of paths inside the
// client data folder, the record cipher, and the check that the header and
// index agree.
//
// Layout (integers little-endian): header {indexOffset, recordCount,
// deletedCount, formatTag 116, changeCounter}; recordCount slots of 2096
// bytes from offset 20, each an enciphered packed ClientRec; then the index,
// one entry per slot {key text, zero byte, int32 slot, byte deleted, uint32
// stamp} up to the end of the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Tax {

class ClientRec;

namespace ClientListFile {

constexpr std::int32_t kHeaderSize = 20;
constexpr std::int32_t kSlotSize = 2096;
constexpr std::int32_t kFormatTag = 116;
// The text that stands for the client data folder in stored keys.
constexpr std::string_view kDataPathToken = "<DataPath>";

struct Header {
    std::int32_t indexOffset = kHeaderSize;
    std::int32_t recordCount = 0;
    std::int32_t deletedCount = 0;
    std::int32_t formatTag = kFormatTag;
    std::uint32_t changeCounter = 0;

    bool operator==(const Header&) const = default;
};

struct IndexEntry {
    std::string key;
    std::int32_t slot = 0;
    std::uint8_t deleted = 0;
    std::uint32_t stamp = 0;

    bool operator==(const IndexEntry&) const = default;
};

std::string WriteHeader(const Header& header);
// False when fewer than 20 bytes are given.
bool ReadHeader(std::string_view bytes, Header& header);

std::string WriteIndex(const std::vector<IndexEntry>& entries);
// Parses `count` entries from the bytes; false (entries as far as they went)
// when the bytes end inside an entry. Never reads beyond the bytes.
bool ReadIndex(std::string_view bytes, std::int32_t count, std::vector<IndexEntry>& entries, std::size_t* used = nullptr);

// Where slot n begins.
constexpr std::int64_t SlotOffset(std::int32_t slot) { return kHeaderSize + std::int64_t{kSlotSize} * slot; }

// Whether a file of `fileSize` bytes whose header and index bytes (from
// indexOffset to the end) are these holds together: counts not negative,
// deletedCount at most recordCount, indexOffset = 20 + 2096 x recordCount,
// the entries fill the index bytes exactly, every slot below recordCount,
// as many entries marked deleted as deletedCount. A change interrupted
// between its slot and its header fails this.
bool IsConsistent(const Header& header, std::string_view indexBytes, std::int64_t fileSize);

// What one change overwrites, kept beside the list (the list's path with
// ".jnl") until the change is whole: the header before it, the slot it
// rewrites in place (slot -1 when it takes a new one) and the index as it
// stood. A list whose header is still the journal's was cut inside the
// change and is put back from it.
struct Journal {
    Header header;
    std::int32_t slot = -1;
    std::string slotBytes;
    std::string index;

    bool operator==(const Journal&) const = default;
};

std::string WriteJournal(const Journal& journal);
// False when the bytes are no journal (cut short, a slot not 2096 bytes).
bool ReadJournal(std::string_view bytes, Journal& journal);

// The stored form: the first occurrence of the folder (letter case aside)
// replaced by the token.
std::string ToDataPathToken(const std::string& path, const std::string& folder);
// The token at the start replaced by this workstation's folder.
std::string FromDataPathToken(const std::string& path, const std::string& folder);
bool HasDataPathToken(const std::string& key);
// The caller's key in the form of a stored key: stored form when the stored
// key has the token. Keys compare without regard to letter case.
bool KeyMatches(const std::string& callerKey, const std::string& storedKey, const std::string& folder);

// The record cipher, in place: type 1 (the list files), 2 or 3 choose the
// key. False (bytes emptied) when it fails.
bool ClientRecordEncrypt(std::vector<unsigned char>& bytes, int type);
bool ClientRecordDecrypt(std::vector<unsigned char>& bytes, int type);

// A record as its slot's 2096 bytes (packed, enciphered with type 1); false
// when it does not fit.
bool PackSlot(const ClientRec& record, std::string& slot);
// False when the slot does not decipher to a packed record; the record is
// then left as it was.
bool UnpackSlot(std::string_view slot, ClientRec& record);

}  // namespace ClientListFile
}  // namespace Tax
