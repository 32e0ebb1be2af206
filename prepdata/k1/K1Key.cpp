/*
 * Turns a K-1's key, issuer's name and field map into their stored forms and back: text and blobs
 * for the keyed file, JSON for the online service. Each writer has a reader that must agree with
 * it on order and layout, so the two change together. The readers that can fail set the caller's
 * value only after their checks have passed. The type helpers map names and return types to K-1
 * types and decide which stored K-1s a listing shows.
 */
#include "prepdata/k1/K1Key.h"

#include "prepdata/k1/K1DataMan.h"

#include "foundation/serial/BinaryInArchive.h"
#include "foundation/serial/BinaryOutArchive.h"
#include "foundation/serial/StringSerializerMap.h"
#include "foundation/strings/xstring.h"

namespace Tax {

int K1TypeFromName(const std::string& name)
{
    if (name == "1065") return kK1Type1065;
    if (name == "1120S") return kK1Type1120S;
    if (name == "1041") return kK1Type1041;
    if (name == "Bus") return kK1TypeBus;
    return kK1TypeAll;
}

std::string K1TypeName(int type)
{
    switch (type) {
    case kK1Type1065: return "1065";
    case kK1Type1120S: return "1120S";
    case kK1Type1041: return "1041";
    case kK1TypeBus: return "Bus";
    default: return {};
    }
}

// Return types and K-1 types are separate numberings that overlap: a 1065 return is 4 here, and 4
// taken as a K-1 type would mean the Bus filter.
int K1TypeFromReturnType(int returnType)
{
    switch (returnType) {
    case 4: return kK1Type1065;
    case 2: return kK1Type1120S;
    case 5: return kK1Type1041;
    default: return kK1TypeAll;
    }
}

// A stored key whose type name was not recognised carries 5, so it passes only the All filter; Bus
// and the concrete types leave it out.
bool K1TypeMatches(int filter, int keyType)
{
    if (filter == kK1TypeAll) return true;
    if (filter == kK1TypeBus) return keyType == kK1Type1065 || keyType == kK1Type1120S;
    return filter == keyType;
}

// Type 1, SSN "111" and EIN "222" give "1065_111_222". Type 5 has no name, so that key would begin
// with "_".
std::string K1Key::toString() const { return K1TypeName(K1Type) + "_" + Ssn + "_" + Ein; }

K1Key K1Key::fromString(const std::string& text)
{
    const xstring key(text);
    // The fields are counted from 1 and follow toString's order, SSN before EIN, although the
    // struct declares Ein first.
    return K1Key(K1TypeFromName(key.GetField(1, '_')), key.GetField(2, '_'), key.GetField(3, '_'));
}

Json::Value K1Key::ToJson() const
{
    Json::Value value(Json::objectValue);
    value["K1Type"] = K1Type;
    value["Ein"] = Ein;
    value["Ssn"] = Ssn;
    return value;
}

bool K1Key::FromJson(const Json::Value& value, K1Key& out)
{
    if (!value.isObject() || !value["K1Type"].isInt() || !value["Ein"].isString() || !value["Ssn"].isString())
        return false;
    out = K1Key(value["K1Type"].asInt(), value["Ssn"].asString(), value["Ein"].asString());
    return true;
}

namespace K1CompanyName {

constexpr std::uint32_t kVersion = 1;

// The name "Abc" takes 8 bytes: 01 00 00 00, the three letters and the closing NUL. Going through
// c_str, a name with a NUL inside is cut there.
std::vector<unsigned char> ToBinary(const std::string& companyName)
{
    BinaryOutArchive out;
    out.saveUInt(kVersion);
    out.writeString(companyName.c_str());
    return std::vector<unsigned char>(out.begin(), out.end());
}

bool FromBinary(const unsigned char* data, std::size_t size, std::string& companyName)
{
    std::uint32_t version = 0;
    BinaryInArchive in(data, size);
    // This must succeed before the size is used below: with fewer than 4 bytes, the unsigned
    // subtraction for rest would wrap to a huge length.
    if (!in.readUInt(version)) return false;
    const unsigned char* text = data + sizeof version;
    const std::size_t rest = size - sizeof version;
    std::size_t length = 0;
    while (length < rest && text[length] != 0) ++length;
    // Reaching rest means no NUL was found within the blob. An empty name is still valid: its NUL
    // comes at once and length is 0. Bytes after the first NUL are ignored.
    if (length == rest) return false;
    companyName.assign(reinterpret_cast<const char*>(text), length);
    return true;
}

Json::Value ToJson(const std::string& companyName)
{
    Json::Value value(Json::objectValue);
    value["version"] = kVersion;
    value["CompanyName"] = companyName;
    return value;
}

bool FromJson(const Json::Value& value, std::string& companyName)
{
    if (!value.isObject() || !value["CompanyName"].isString()) return false;
    companyName = value["CompanyName"].asString();
    return true;
}

}  // namespace K1CompanyName

bool K1FieldMapToBlob(const K1FieldMap& fields, std::vector<unsigned char>& blob)
{
    StringSerializerMap map;
    for (const auto& [reference, value] : fields) map[xstring(reference)] = xstring(value);
    // The buffer is sized from the map's own count, so it must be taken after the last entry is
    // in. In the blob's layout, "A.B" with the value "1" needs 4 + 2 + 1 = 7 bytes.
    std::vector<unsigned char> bytes(map.GetDataSize());
    if (map.Serialize(bytes.data(), bytes.size()) != 1) return false;
    blob.swap(bytes);
    return true;
}

bool K1FieldMapFromBlob(const unsigned char* data, std::size_t size, K1FieldMap& fields)
{
    StringSerializerMap map;
    if (data == nullptr || size == 0 || map.Deserialize(data, size) != 1) return false;
    K1FieldMap read;
    for (const auto& [reference, value] : map.GetMap()) read.emplace(reference, value);
    // The caller's map is replaced, not merged: fields it held before are gone after a successful
    // read.
    fields.swap(read);
    return true;
}

bool K1DataMan::getK1Imports(const std::vector<K1Key>& keys, std::vector<std::string>& names)
{
    std::vector<std::string> read;
    read.reserve(keys.size());
    for (const K1Key& key : keys) {
        // Declared inside the loop so that a key without a stored name gets an empty one, not the
        // name of the key before it. The result of getK1Import is passed over on purpose: an entry
        // is added either way, which keeps names[i] beside keys[i].
        std::string name;
        getK1Import(key, name);
        read.push_back(std::move(name));
    }
    names.swap(read);
    return true;
}

}  // namespace Tax
