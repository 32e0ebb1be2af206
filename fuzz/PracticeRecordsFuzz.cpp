// A value of the practice's data files (the master file, a user's
// preference file, the offline file) or a record of the online practice's
// replies, read into the record the first byte names. The byte's low bits
// pick the record, bit 0x40 a list of them, bit 0x80 the JSON form. What a
// reader took must come back the same after one more write and read.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/serial/JsonDocument.h"
#include "practice/records/RecordForms.h"

namespace {

using Bytes = std::vector<unsigned char>;

template <typename R>
Bytes Written(const R& record)
{
    Tax::BinaryOutArchive out;
    out << record;
    return Bytes(out.begin(), out.end());
}

template <typename R>
void BinaryForm(const Bytes& bytes, bool list)
{
    Tax::BinaryInArchive in{bytes};
    if (list) {
        std::vector<R> records;
        Tax::ReadRecordList(in, records);
        // The count never runs past the bytes it came with.
        if (records.size() > bytes.size()) __builtin_trap();
        return;
    }
    R record;
    in >> record;
    const Bytes once = Written(record);
    Tax::BinaryInArchive again{once};
    R reread;
    again >> reread;
    if (!(reread == record) || Written(reread) != once) __builtin_trap();
}

template <typename R>
void JsonForm(const std::string& text, bool list)
{
    const Tax::JsonDocument document(text);
    if (document.HasError()) return;
    const Json::Value& root = document.Root();
    if (list) {
        if (!root.isArray()) return;
        for (const Json::Value& element : root) {
            R record;
            Tax::TryReadJson(element, record);
        }
        return;
    }
    R record;
    if (!Tax::TryReadJson(root, record)) return;
    Json::Value written(Json::objectValue);
    written << record;
    R reread;
    if (!Tax::TryReadJson(written, reread)) __builtin_trap();
}

template <typename R>
void Record(const Bytes& bytes, bool list, bool json)
{
    if (json)
        JsonForm<R>(std::string(bytes.begin(), bytes.end()), list);
    else
        BinaryForm<R>(bytes, list);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    const unsigned char selector = data[0];
    const Bytes bytes(data + 1, data + size);
    const bool list = (selector & 0x40) != 0;
    const bool json = (selector & 0x80) != 0;
    switch (selector & 0x1F) {
    case 0: Record<Tax::PreparerRec>(bytes, list, json); break;
    case 1: Record<Tax::PrepUserRec>(bytes, list, json); break;
    case 2: Record<Tax::FirmRec>(bytes, list, json); break;
    case 3: Record<Tax::FirmLocationRec>(bytes, list, json); break;
    case 4: Record<Tax::ReturnStatusRec>(bytes, list, json); break;
    case 5: Record<Tax::PayStatusRec>(bytes, list, json); break;
    case 6: Record<Tax::GlobalPrefsRec>(bytes, list, json); break;
    case 7: Record<Tax::MasterPrefsRec>(bytes, list, json); break;
    case 8: Record<Tax::PrepPrefsRec>(bytes, list, json); break;
    case 9: Record<Tax::ClientMgrPrefsRec>(bytes, list, json); break;
    case 10: Record<Tax::ApptMgrPrefsRec>(bytes, list, json); break;
    case 11: Record<Tax::ClientAttachmentRec>(bytes, list, json); break;
    case 12: Record<Tax::PrepAutoCheckoutRec>(bytes, list, json); break;
    case 13:
        if (json)
            JsonForm<Tax::PreparerSecurityRec>(std::string(bytes.begin(), bytes.end()), list);
        else
            BinaryForm<Tax::LocalUserRec>(bytes, list);
        break;
    default: break;
    }
    return 0;
}
