// The K-1 exchange's record: which K-1 (type, issuer's EIN, recipient's SSN),
// the issuer's name and the field map, with their stored forms (the keyed
// file's blobs and the online practice's JSON).
#pragma once

#include <json/json.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Tax {

// K-1 types; Bus and All only filter a listing.
enum K1TypeValue : std::int32_t {
    kK1Type1065 = 1,
    kK1Type1120S = 2,
    kK1Type1041 = 3,
    kK1TypeBus = 4,
    kK1TypeAll = 5,
};

// "1065" 1, "1120S" 2, "1041" 3, "Bus" 4; anything else (exact case) 5.
int K1TypeFromName(const std::string& name);
// The reverse; empty for any other value.
std::string K1TypeName(int type);
// Return types 4 (1065) 1, 2 (1120S) 2, 5 (1041) 3; any other 5.
int K1TypeFromReturnType(int returnType);
// Whether a stored K-1 of keyType passes the listing filter.
bool K1TypeMatches(int filter, int keyType);

// The field map of one K-1: "Form.Field" references and the rental rows'
// references of the issuing return, to their texts, in byte order.
using K1FieldMap = std::map<std::string, std::string>;

struct K1Key {
    K1Key() = default;
    K1Key(int type, std::string ssn, std::string ein) : K1Type(type), Ein(std::move(ein)), Ssn(std::move(ssn)) {}

    // type name + "_" + SSN + "_" + EIN, as stored.
    std::string toString() const;
    // The reverse; an SSN or EIN holding "_" does not come back intact.
    static K1Key fromString(const std::string& text);

    Json::Value ToJson() const;
    // False when a member is missing or of another kind.
    static bool FromJson(const Json::Value& value, K1Key& out);

    bool operator==(const K1Key&) const = default;

    std::int32_t K1Type = kK1TypeAll;
    std::string Ein;
    std::string Ssn;
};

// The issuer's name record (version 1).
namespace K1CompanyName {
// 4 bytes version 1 (little-endian), the name, one NUL.
std::vector<unsigned char> ToBinary(const std::string& companyName);
// False when the blob is shorter than its version or the name has no NUL.
bool FromBinary(const unsigned char* data, std::size_t size, std::string& companyName);
// {"version": 1, "CompanyName": name}; a missing or zero version reads as 1.
Json::Value ToJson(const std::string& companyName);
bool FromJson(const Json::Value& value, std::string& companyName);
}  // namespace K1CompanyName

// The field map's blob: per entry the reference, NUL, the value, NUL; one
// more NUL at the end. False for an entry the blob cannot hold (an empty
// reference, a NUL inside a text) or a blob cut short.
bool K1FieldMapToBlob(const K1FieldMap& fields, std::vector<unsigned char>& blob);
bool K1FieldMapFromBlob(const unsigned char* data, std::size_t size, K1FieldMap& fields);

}  // namespace Tax
