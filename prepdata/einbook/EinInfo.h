#pragma once

#include <json/json.h>

#include <cstddef>
#include <string>
#include <vector>

// One payer of the practice's EIN book: its EIN (the key, as the forms hold
// it: "12-3456789") with two address kinds side by side, since a form fills
// and learns only the kind it shows.

// Name and address in separate fields (every book form but the 1099-C).
struct EinAddrType1 {
    std::string Name;
    std::string Address;
    std::string City;
    std::string State;
    std::string Zip;
    std::string Foreign;
    std::string Foreign_Province;
    std::string Foreign_PC;

    bool operator==(const EinAddrType1&) const = default;
};

// Name, street and one city-state-ZIP line (the 1099-C).
struct EinAddrType2 {
    std::string Name;
    std::string Address;
    std::string CityStateZip;

    bool operator==(const EinAddrType2&) const = default;
};

enum class EinAddrKind { Type1, Type2 };

struct EinInfo {
    std::string Ein;
    EinAddrType1 AddrType1;
    EinAddrType2 AddrType2;

    bool operator==(const EinInfo&) const = default;
};

namespace EinInfoForm {

// The version written for the record and each address; readers decide
// nothing on them.
inline constexpr unsigned kVersion = 1;
// A default entry's binary form: three 4-byte versions and twelve NULs.
inline constexpr std::size_t kDefaultBinarySize = 24;

// The value stored under the entry's key: u32 version, Ein, u32 version, the
// eight separate-field texts, u32 version, the three one-line texts; texts
// end with one NUL.
std::vector<unsigned char> ToBinary(const EinInfo& entry);
// Reads fields in that order into entry; a value cut short leaves the members
// after the cut as they were. False when not even the first version was there.
bool FromBinary(const unsigned char* bytes, std::size_t length, EinInfo& entry);

// The online form: one flat object, "AddrType1_Name" and so on.
Json::Value ToJson(const EinInfo& entry);
// Missing members read as empty texts; a member that is not a text (or an
// object that is not one) fails the read and leaves entry as it was.
bool FromJson(const Json::Value& object, EinInfo& entry);

}  // namespace EinInfoForm
