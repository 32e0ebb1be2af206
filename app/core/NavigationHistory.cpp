/*
 * Converts the list of questions to and from one flat byte record, and deletes stored keys of
 * earlier years. Parse moves a Reader over the blob while ReadEntry takes one entry at a time off
 * it; Serialize writes the same fields in the same sequence. Apart from the zero bytes that end
 * texts and lists, nothing in the record marks or names a field, so the reading and writing sides
 * must change together.
 */
#include "app/core/NavigationHistory.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "store/keyedfile/DynamicDataManager.h"

namespace NavigationHistory {

namespace {

// Which members the record keeps, in their stored order.
constexpr int kIntegerOrder[] = {2, 1, 3, 4, 5, 7};
// These numbers count from 1 while the accessors count from 0, so 12 here reaches entry.Text(11).
constexpr int kTextOrder[] = {1, 2, 3, 12};
constexpr int kFirstList = 5;
constexpr int kLastList = 8;

// A cursor that holds the blob by reference, so the vector must outlive it. The position never
// passes the end, which keeps the unsigned subtractions below from wrapping.
class Reader {
public:
    explicit Reader(const std::vector<unsigned char>& data) : blob(data) {}

    bool AtEnd() const { return at >= blob.size(); }
    // Needs a byte at the position, so callers ask AtEnd first.
    unsigned char Peek() const { return blob[at]; }

    // Fails without moving when no zero byte follows; otherwise it steps past the terminator,
    // which does not become part of the text.
    bool Text(std::string& out)
    {
        const void* end = std::memchr(blob.data() + at, 0, blob.size() - at);
        if (AtEnd() || !end) return false;
        const auto* stop = static_cast<const unsigned char*>(end);
        out.assign(reinterpret_cast<const char*>(blob.data() + at), reinterpret_cast<const char*>(stop));
        at = static_cast<std::size_t>(stop - blob.data()) + 1;
        return true;
    }

    bool Bytes(void* out, std::size_t count)
    {
        if (blob.size() - at < count) return false;
        std::memcpy(out, blob.data() + at, count);
        at += count;
        return true;
    }

    // Low byte first: the bytes 10 27 00 00 (hex) give 0x2710, which is 10000. Each byte is
    // widened before its shift so that a large top byte does not overflow a signed int.
    bool UInt32(std::uint32_t& out)
    {
        unsigned char raw[4];
        if (!Bytes(raw, sizeof raw)) return false;
        out = static_cast<std::uint32_t>(raw[0]) | static_cast<std::uint32_t>(raw[1]) << 8 |
              static_cast<std::uint32_t>(raw[2]) << 16 | static_cast<std::uint32_t>(raw[3]) << 24;
        return true;
    }

    // An empty text closes the list, so a lone zero byte is an empty list and A 0 B 0 0 holds two
    // texts. On failure the texts read so far stay in `out`.
    bool List(std::vector<std::string>& out)
    {
        out.clear();
        for (;;) {
            if (AtEnd()) return false;
            if (Peek() == 0) {
                ++at;
                return true;
            }
            std::string text;
            if (!Text(text)) return false;
            out.push_back(std::move(text));
        }
    }

private:
    const std::vector<unsigned char>& blob;
    std::size_t at = 0;
};

bool ReadEntry(Reader& reader, stQuestion& entry)
{
    std::string ignored;
    if (!reader.Text(ignored)) return false;
    for (int member : kIntegerOrder) {
        std::uint32_t value = 0;
        if (!reader.UInt32(value)) return false;
        entry.Integer(member - 1) = static_cast<std::int32_t>(value);
    }
    std::uint32_t eighth = 0;
    if (!reader.UInt32(eighth)) return false;
    entry.Integer(7) = static_cast<std::int32_t>(eighth);
    // One byte each for module and category, then three 16-bit numbers, low byte first: 34 12
    // (hex) reads as 0x1234.
    unsigned char address[8];
    if (!reader.Bytes(address, sizeof address)) return false;
    entry.m_formRec.moduleIndex = address[0];
    entry.m_formRec.category = address[1];
    entry.m_formRec.formId = static_cast<std::uint16_t>(address[2] | address[3] << 8);
    entry.m_formRec.copyNumber = static_cast<std::uint16_t>(address[4] | address[5] << 8);
    entry.m_formRec.fieldId = static_cast<std::uint16_t>(address[6] | address[7] << 8);
    for (int member : kTextOrder)
        if (!reader.Text(entry.Text(member - 1))) return false;
    // The four lists are read aside first, because only after the last one is it known whether the
    // entry needs CreateLists at all.
    std::vector<std::string> lists[kLastList - kFirstList + 1];
    bool anyEntry = false;
    for (int list = kFirstList; list <= kLastList; ++list) {
        if (!reader.List(lists[list - kFirstList])) return false;
        anyEntry = anyEntry || !lists[list - kFirstList].empty();
    }
    if (anyEntry) {
        entry.CreateLists();
        for (int list = kFirstList; list <= kLastList; ++list) *entry.List(list - 1) = std::move(lists[list - kFirstList]);
    }
    return true;
}

void PutUInt32(std::vector<unsigned char>& out, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<unsigned char>(value >> shift));
}

void PutText(std::vector<unsigned char>& out, const std::string& text)
{
    // A stored text ends at its first zero byte.
    out.insert(out.end(), text.begin(), std::find(text.begin(), text.end(), '\0'));
    out.push_back(0);
}

void DeleteKey(Tax::DynamicDataManager& store, const std::string& key)
{
    store.DeleteData(Tax::xstring(key.c_str()));
}

std::string TwoDigits(int year)
{
    // Room for two digits and the terminator: 7 gives "07", while a three-digit number would be
    // cut.
    char text[3];
    std::snprintf(text, sizeof text, "%02d", year);
    return text;
}

}  // namespace

bool Parse(const std::vector<unsigned char>& blob, std::vector<stQuestion>& entries)
{
    entries.clear();
    Reader reader(blob);
    while (!reader.AtEnd() && reader.Peek() != 0) {
        stQuestion entry;
        if (!ReadEntry(reader, entry)) {
            entries.clear();
            return false;
        }
        entries.push_back(std::move(entry));
    }
    return true;
}

std::vector<unsigned char> Serialize(const std::vector<stQuestion>& entries)
{
    std::vector<unsigned char> out;
    for (const stQuestion& entry : entries) {
        // The leading text is not read back; an empty one would end the record.
        PutText(out, "R");
        // The cast keeps the bit pattern, so negative numbers survive: -1 is stored as FF FF FF FF
        // and read back as -1.
        for (int member : kIntegerOrder) PutUInt32(out, static_cast<std::uint32_t>(entry.Integer(member - 1)));
        PutUInt32(out, static_cast<std::uint32_t>(entry.Integer(7)));
        out.push_back(entry.m_formRec.moduleIndex);
        out.push_back(entry.m_formRec.category);
        for (std::uint16_t value : {entry.m_formRec.formId, entry.m_formRec.copyNumber, entry.m_formRec.fieldId}) {
            out.push_back(static_cast<unsigned char>(value & 0xFF));
            out.push_back(static_cast<unsigned char>(value >> 8));
        }
        for (int member : kTextOrder) PutText(out, entry.Text(member - 1));
        for (int list = kFirstList; list <= kLastList; ++list) {
            // An entry without lists gets just the four closing zero bytes, which ReadEntry takes
            // as no lists.
            if (const auto& texts = entry.List(list - 1))
                for (const std::string& text : *texts)
                    if (!text.empty()) PutText(out, text);  // an empty text would end the list
            out.push_back(0);
        }
    }
    // No closing byte is added, since Parse also stops at the end of the blob.
    return out;
}

void DeleteEarlierYearHistoryKeys(Tax::DynamicDataManager& store)
{
    for (const char* key : {"AppHistory", "AppFinalHistory", "AppFinal99History", "AppPreview00History",
                            "AppPreview00HistoryA", "AppFinal00History"})
        DeleteKey(store, key);
    for (int year = 1; year <= 15; ++year) {
        DeleteKey(store, "AppPreview" + TwoDigits(year) + "History");
        DeleteKey(store, "AppFinal" + TwoDigits(year) + "History");
    }
    DeleteKey(store, "AppPreview16History");
}

void DeleteEarlierYearArrays(Tax::DynamicDataManager& store)
{
    for (const char* key : {"AppPtrArray", "AppF99PtrArray", "AppP00PtrArray", "AppF00PtrArray"}) DeleteKey(store, key);
    // Must stop at 15: "AppP16PtrArray" is kHistoryKey, the record in use, and a bound of 16 would
    // delete it.
    for (int year = 1; year <= 15; ++year) {
        DeleteKey(store, "AppP" + TwoDigits(year) + "PtrArray");
        DeleteKey(store, "AppF" + TwoDigits(year) + "PtrArray");
    }
}

}  // namespace NavigationHistory
