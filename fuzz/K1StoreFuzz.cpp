// The K-1 store's blobs and the online practice's K-1 replies: a name record
// and a field map read from any bytes, written again and read back the same;
// a reply read as a key list, a field list or a record id never yields what
// the reply did not hold.
#include <json/json.h>


#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/serial/JsonDocument.h"
#include "prepdata/k1/K1DataRemote.h"
#include "prepdata/k1/K1Key.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string name;
    if (Tax::K1CompanyName::FromBinary(data, size, name)) {
        const std::vector<unsigned char> again = Tax::K1CompanyName::ToBinary(name);
        std::string back;
        if (!Tax::K1CompanyName::FromBinary(again.data(), again.size(), back) || back != name) __builtin_trap();
    }
    Tax::K1FieldMap fields;
    if (Tax::K1FieldMapFromBlob(data, size, fields)) {
        std::vector<unsigned char> blob;
        Tax::K1FieldMap back;
        if (Tax::K1FieldMapToBlob(fields, blob) &&
            (!Tax::K1FieldMapFromBlob(blob.data(), blob.size(), back) || back != fields))
            __builtin_trap();
    }

    // Replies reach the store as the request layer reads them: nesting bounded.
    Tax::JsonDocument document(std::string(reinterpret_cast<const char*>(data), size));
    if (document.HasError()) return 0;
    const Json::Value& reply = document.Root();
    std::vector<Tax::K1Key> keys;
    if (Tax::K1Replies::ReadKeyList(reply, keys) && keys.size() != reply.size()) __builtin_trap();
    Tax::K1FieldMap list;
    if (Tax::K1Replies::ReadFieldList(reply, list) && list.size() > reply["FieldList"].size()) __builtin_trap();
    int id = -7;
    if (!Tax::K1Replies::ReadImportId(reply, id) && id != -7) __builtin_trap();
    return 0;
}
