/*
 * Converts headers, index entries, journals and client records to byte strings and back. Integers
 * pass through one pair of helpers, so each writer and its reader mirror each other, and a field
 * added to one needs the same place in the other. A journal starts with the header's own form and
 * carries the slot and the index as raw bytes, while IsConsistent parses the index with ReadIndex
 * before judging it. Records are packed first and enciphered second, and undone in the reverse
 * order. Nothing is kept between calls.
 */
#include "prepdata/clients/ClientListFile.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include "foundation/crypto/DataCipher.h"
#include "foundation/serial/BinaryInArchive.h"
#include "foundation/serial/BinaryOutArchive.h"
#include "foundation/strings/StrHelpers.h"
#include "practice/records/ClientRec.h"

namespace Tax::ClientListFile {

namespace {

// The texts that choose the record cipher's key; only their key is used,
// they are not written to the file.
const char* CipherText(int type)
{
    // Another type gives null, which Transform reports as a failure without calling the cipher.
    switch (type) {
    case 1: return "MxkDTW Uadmwwpcy Yrcq 35P";
    case 2: return "SmuASY Nwdshmljm Svsb 72V";
    case 3: return "WelTMG Vtgsqjdxl Jico 72R";
    default: return nullptr;
    }
}

// The cipher's output buffer is released with std::free, so the default deleter of unique_ptr
// would not fit.
struct FreeBuffer {
    void operator()(unsigned char* buffer) const { std::free(buffer); }
};

using CipherFunction = bool (*)(unsigned char**, std::size_t*, const unsigned char*, std::size_t, const xstring&);

// Both directions run through here, with the cipher passed as a function pointer. The vector is
// overwritten only on success and emptied on every failure, so a caller cannot take the old bytes
// for a result.
bool Transform(std::vector<unsigned char>& bytes, int type, CipherFunction cipher)
{
    const char* text = CipherText(type);
    unsigned char* out = nullptr;
    std::size_t outLength = 0;
    // The order of the tests matters: the xstring is built only when text is not null, and empty
    // input never reaches the cipher.
    const bool ok = text && !bytes.empty() && cipher(&out, &outLength, bytes.data(), bytes.size(), xstring(text));
    // Ownership is taken before the result is checked, so a buffer handed back by a failed call is
    // freed too.
    std::unique_ptr<unsigned char, FreeBuffer> owned(out);
    if (!ok || !out) {
        bytes.clear();
        return false;
    }
    bytes.assign(out, out + outLength);
    return true;
}

// Starts at the highest byte, so 30 08 00 00 (hex) gives 0x0830 = 2096. The cast to unsigned char
// keeps a byte of 0x80 or more from spreading its sign into the higher bits. The caller must have
// checked that four bytes exist at this position.
std::int32_t ReadInt32(std::string_view bytes, std::size_t at)
{
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return static_cast<std::int32_t>(value);
}

// Negative numbers arrive converted to unsigned: -1 is written as four FF bytes, which ReadInt32
// turns back into -1.
void AppendInt32(std::string& out, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

}  // namespace

std::string WriteHeader(const Header& header)
{
    std::string out;
    AppendInt32(out, static_cast<std::uint32_t>(header.indexOffset));
    AppendInt32(out, static_cast<std::uint32_t>(header.recordCount));
    AppendInt32(out, static_cast<std::uint32_t>(header.deletedCount));
    AppendInt32(out, static_cast<std::uint32_t>(header.formatTag));
    AppendInt32(out, header.changeCounter);
    return out;
}

bool ReadHeader(std::string_view bytes, Header& header)
{
    // This one test covers the five reads below, the last of which ends at byte 20. A short input
    // leaves the header untouched. The values are not judged here.
    if (bytes.size() < static_cast<std::size_t>(kHeaderSize)) return false;
    header.indexOffset = ReadInt32(bytes, 0);
    header.recordCount = ReadInt32(bytes, 4);
    header.deletedCount = ReadInt32(bytes, 8);
    header.formatTag = ReadInt32(bytes, 12);
    header.changeCounter = static_cast<std::uint32_t>(ReadInt32(bytes, 16));
    return true;
}

// An entry takes its key's length plus 10 bytes: the zero, four for the slot, one for the deleted
// mark and four for the stamp.
std::string WriteIndex(const std::vector<IndexEntry>& entries)
{
    std::string out;
    for (const IndexEntry& entry : entries) {
        // A key ends at its zero byte; anything after it would shift every
        // later entry.
        out.append(entry.key.c_str());
        out.push_back('\0');
        AppendInt32(out, static_cast<std::uint32_t>(entry.slot));
        out.push_back(static_cast<char>(entry.deleted));
        AppendInt32(out, entry.stamp);
    }
    return out;
}

bool ReadIndex(std::string_view bytes, std::int32_t count, std::vector<IndexEntry>& entries, std::size_t* used)
{
    entries.clear();
    std::size_t at = 0;
    bool complete = true;
    for (std::int32_t n = 0; n < count; ++n) {
        const std::size_t zero = bytes.find('\0', at);
        // Nine bytes must follow the zero. For the key "ab" at position 0 the zero is at 2, the
        // slot at 3, the mark at 7, the stamp at 8, and the next entry starts at 12.
        if (zero == std::string_view::npos || bytes.size() - zero - 1 < 9) {
            complete = false;
            break;
        }
        IndexEntry entry;
        entry.key.assign(bytes.substr(at, zero - at));
        entry.slot = ReadInt32(bytes, zero + 1);
        entry.deleted = static_cast<std::uint8_t>(bytes[zero + 5]);
        entry.stamp = static_cast<std::uint32_t>(ReadInt32(bytes, zero + 6));
        entries.push_back(std::move(entry));
        at = zero + 10;
    }
    // Set after a broken-off parse as well, to the end of the last whole entry. IsConsistent needs
    // it to notice bytes left over after the last entry.
    if (used) *used = at;
    return complete;
}

bool IsConsistent(const Header& header, std::string_view indexBytes, std::int64_t fileSize)
{
    if (header.recordCount < 0 || header.deletedCount < 0 || header.deletedCount > header.recordCount) return false;
    // Computed in 64 bits, because a large recordCount times 2096 would overflow 32. Three records
    // give 20 + 3 x 2096 = 6308.
    if (std::int64_t{header.indexOffset} != SlotOffset(header.recordCount)) return false;
    if (fileSize != std::int64_t{header.indexOffset} + static_cast<std::int64_t>(indexBytes.size())) return false;
    std::vector<IndexEntry> entries;
    std::size_t used = 0;
    if (!ReadIndex(indexBytes, header.recordCount, entries, &used) || used != indexBytes.size()) return false;
    std::int32_t deleted = 0;
    for (const IndexEntry& entry : entries) {
        // Limiting the mark to 0 or 1 makes the sum below a true count of the deleted entries.
        if (entry.slot < 0 || entry.slot >= header.recordCount || entry.deleted > 1) return false;
        deleted += entry.deleted;
    }
    return deleted == header.deletedCount;
}

std::string WriteJournal(const Journal& journal)
{
    std::string out = WriteHeader(journal.header);
    AppendInt32(out, static_cast<std::uint32_t>(journal.slot));
    // Only the slot's length is stored. The index has none and simply runs to the end, so it must
    // stay last: it begins at byte 28 without a slot and at 2124 with one.
    AppendInt32(out, static_cast<std::uint32_t>(journal.slotBytes.size()));
    out += journal.slotBytes;
    out += journal.index;
    return out;
}

bool ReadJournal(std::string_view bytes, Journal& journal)
{
    // The journal is filled in step by step, so after a false return it may hold a new header or
    // slot number and must not be used.
    if (bytes.size() < static_cast<std::size_t>(kHeaderSize) + 8 || !ReadHeader(bytes, journal.header)) return false;
    journal.slot = ReadInt32(bytes, kHeaderSize);
    const std::int32_t slotSize = ReadInt32(bytes, kHeaderSize + 4);
    // Allowing just these two sizes also rules out negative ones, which the casts to size_t below
    // would turn into huge lengths.
    if (slotSize != 0 && slotSize != kSlotSize) return false;
    // Slot number and slot bytes go together: a negative slot comes with no bytes, any other with
    // a full slot.
    if ((slotSize == 0) != (journal.slot < 0)) return false;
    const std::size_t at = static_cast<std::size_t>(kHeaderSize) + 8;
    if (bytes.size() - at < static_cast<std::size_t>(slotSize)) return false;
    journal.slotBytes.assign(bytes.substr(at, static_cast<std::size_t>(slotSize)));
    journal.index.assign(bytes.substr(at + static_cast<std::size_t>(slotSize)));
    return true;
}

std::string ToDataPathToken(const std::string& path, const std::string& folder)
{
    if (folder.empty()) return path;
    const std::size_t at = StrFindNoCase(path, folder);
    if (at == std::string::npos) return path;
    std::string out = path;
    // With the folder "/data/Clients/", the path "/data/clients/a.dat" becomes "<DataPath>a.dat".
    // The folder's closing slash goes with it, so FromDataPathToken needs the folder in the same
    // form.
    out.replace(at, folder.size(), kDataPathToken);
    return out;
}

std::string FromDataPathToken(const std::string& path, const std::string& folder)
{
    if (!HasDataPathToken(path)) return path;
    return folder + path.substr(kDataPathToken.size());
}

bool HasDataPathToken(const std::string& key)
{
    return key.size() >= kDataPathToken.size() && StrEqualNoCase(std::string_view(key).substr(0, kDataPathToken.size()), kDataPathToken);
}

bool KeyMatches(const std::string& callerKey, const std::string& storedKey, const std::string& folder)
{
    // A stored key without the token is compared with the caller's path as it stands.
    const std::string key = HasDataPathToken(storedKey) ? ToDataPathToken(callerKey, folder) : callerKey;
    return StrEqualNoCase(key, storedKey);
}

bool ClientRecordEncrypt(std::vector<unsigned char>& bytes, int type)
{
    return Transform(bytes, type, &DataCipherEncrypt);
}

bool ClientRecordDecrypt(std::vector<unsigned char>& bytes, int type)
{
    return Transform(bytes, type, &DataCipherDecrypt);
}

bool PackSlot(const ClientRec& record, std::string& slot)
{
    BinaryOutArchive packed;
    record.writePacked(packed);
    std::vector<unsigned char> bytes(packed.begin(), packed.end());
    // The size is tested after enciphering, since the enciphered bytes are what fills the slot.
    // The caller's slot changes only on success.
    if (!ClientRecordEncrypt(bytes, 1) || bytes.size() != static_cast<std::size_t>(kSlotSize)) return false;
    slot.assign(bytes.begin(), bytes.end());
    return true;
}

bool UnpackSlot(std::string_view slot, ClientRec& record)
{
    std::vector<unsigned char> bytes(slot.begin(), slot.end());
    // The length is checked before readPacked runs; bytes beyond the packed size are accepted.
    if (!ClientRecordDecrypt(bytes, 1) || bytes.size() < ClientRec::kPackedSize) return false;
    BinaryInArchive in(std::move(bytes));
    ClientRec read;
    read.readPacked(in);
    record = std::move(read);
    return true;
}

}  // namespace Tax::ClientListFile
