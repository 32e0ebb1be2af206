// A client record from the local client list file (its packed slot) or from
// the online practice (its JSON form), by the first byte: 0 packed, any
// other JSON. A record always packs back into its slot.
#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/serial/JsonDocument.h"
#include "practice/records/ClientRec.h"

namespace {

// Every text at its limit and a full date: the longest packed record.
constexpr std::size_t kLongestPacked = 2074;

void PacksIntoItsSlot(const Tax::ClientRec& record)
{
    Tax::BinaryOutArchive out;
    record.writePacked(out);
    if (out.size() < Tax::ClientRec::kPackedSize || out.size() > kLongestPacked) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    Tax::ClientRec record;
    if (data[0] == 0) {
        Tax::BinaryInArchive in(data + 1, size - 1);
        record.readPacked(in);
        PacksIntoItsSlot(record);
        return 0;
    }
    const Tax::JsonDocument document(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
    if (document.HasError() || !document.Root().isObject()) return 0;
    try {
        record.readJson(document.Root());
    } catch (const Json::Exception&) {
        // A member of the wrong kind: the store refuses the reply.
        return 0;
    }
    PacksIntoItsSlot(record);
    Json::Value written(Json::objectValue);
    record.writeJson(written);
    return 0;
}
