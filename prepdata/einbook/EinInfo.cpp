/*
 * Converts one EIN book entry to and from two forms, a binary record and a flat JSON object.
 * Writers and readers of both forms walk the same two tables of member pointers, which keeps their
 * order and names in step. In the binary form only the position tells which field a text belongs
 * to; in JSON the name does. The binary reader fills the entry in place and accepts a cut record,
 * while the JSON reader hands over a whole entry or nothing.
 */
#include "prepdata/einbook/EinInfo.h"

#include <array>
#include <utility>

#include "foundation/serial/BinaryInArchive.h"
#include "foundation/serial/BinaryOutArchive.h"

namespace {

using Type1Member = std::string EinAddrType1::*;
using Type2Member = std::string EinAddrType2::*;

// One order for the binary form and the JSON names.
constexpr std::array<std::pair<const char*, Type1Member>, 8> kType1{{
    {"AddrType1_Name", &EinAddrType1::Name},
    {"AddrType1_Address", &EinAddrType1::Address},
    {"AddrType1_City", &EinAddrType1::City},
    {"AddrType1_State", &EinAddrType1::State},
    {"AddrType1_Zip", &EinAddrType1::Zip},
    {"AddrType1_Foreign", &EinAddrType1::Foreign},
    {"AddrType1_Foreign_Province", &EinAddrType1::Foreign_Province},
    {"AddrType1_Foreign_PC", &EinAddrType1::Foreign_PC},
}};
// The row order is the stored order: swapping two rows here or in kType1 would load one field of
// an existing record into another.
constexpr std::array<std::pair<const char*, Type2Member>, 3> kType2{{
    {"AddrType2_Name", &EinAddrType2::Name},
    {"AddrType2_Address", &EinAddrType2::Address},
    {"AddrType2_CityStateZip", &EinAddrType2::CityStateZip},
}};

// The const lookup gives a null value for an absent name, so a missing member and an explicit null
// both become an empty text, while a number fails.
bool ReadText(const Json::Value& object, const char* name, std::string& out)
{
    const Json::Value& value = object[name];
    if (value.isNull()) {
        out.clear();
        return true;
    }
    if (!value.isString())
        return false;
    out = value.asString();
    return true;
}

}  // namespace

namespace EinInfoForm {

// Each text costs its length plus one NUL: an entry holding only the Ein "12-3456789" takes 24 +
// 10 = 34 bytes.
std::vector<unsigned char> ToBinary(const EinInfo& entry)
{
    Tax::BinaryOutArchive out;
    out.saveUInt(kVersion);
    out.saveString(entry.Ein);
    out.saveUInt(kVersion);
    for (const auto& [name, member] : kType1)
        out.saveString(entry.AddrType1.*member);
    out.saveUInt(kVersion);
    for (const auto& [name, member] : kType2)
        out.saveString(entry.AddrType2.*member);
    return std::vector<unsigned char>(out.begin(), out.end());
}

// True does not mean a complete entry. A record that ends after Address fills Ein, Name and
// Address and leaves State and the rest alone, so pass a fresh EinInfo where old content must not
// show through.
bool FromBinary(const unsigned char* bytes, std::size_t length, EinInfo& entry)
{
    Tax::BinaryInArchive in(bytes, length);
    std::uint32_t version = 0;
    if (!in.readUInt(version))
        return false;
    // A cut value stops the read; what follows keeps its old content.
    if (!in.loadString(entry.Ein) || !in.readUInt(version))
        return true;
    for (const auto& [name, member] : kType1)
        if (!in.loadString(entry.AddrType1.*member))
            return true;
    if (!in.readUInt(version))
        return true;
    for (const auto& [name, member] : kType2)
        if (!in.loadString(entry.AddrType2.*member))
            return true;
    return true;
}

Json::Value ToJson(const EinInfo& entry)
{
    Json::Value object(Json::objectValue);
    object["version"] = Json::UInt(kVersion);
    object["Ein"] = entry.Ein;
    object["AddrType1_Version"] = Json::UInt(kVersion);
    for (const auto& [name, member] : kType1)
        object[name] = entry.AddrType1.*member;
    object["AddrType2_Version"] = Json::UInt(kVersion);
    for (const auto& [name, member] : kType2)
        object[name] = entry.AddrType2.*member;
    return object;
}

bool FromJson(const Json::Value& object, EinInfo& entry)
{
    if (!object.isObject())
        return false;
    // Read into a local first, so a bad last member cannot leave the caller with a mix of old and
    // new fields.
    EinInfo read;
    if (!ReadText(object, "Ein", read.Ein))
        return false;
    for (const auto& [name, member] : kType1)
        if (!ReadText(object, name, read.AddrType1.*member))
            return false;
    for (const auto& [name, member] : kType2)
        if (!ReadText(object, name, read.AddrType2.*member))
            return false;
    entry = std::move(read);
    return true;
}

}  // namespace EinInfoForm
