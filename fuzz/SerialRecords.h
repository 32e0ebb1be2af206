// A record written the way the program's records are (version first, then
// its fields in one order for JSON and binary), with every kind of field the
// serializers know, for the archive and JSON fuzz targets and their seeds.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <json/value.h>

#include "foundation/serial/BinaryInArchive.h"
#include "foundation/serial/BinaryOutArchive.h"
#include "foundation/strings/xstring.h"

namespace FuzzRecords {

enum class Kind { None = 0, Open = 3, Closed = 7 };

struct Entry {
    std::int32_t id = 0;
    Tax::xstring name;
    std::int64_t cents = 0;
    bool flag = false;
    std::int16_t office = 0;
    std::uint8_t code = 0;
    double rate = 0.0;
    Kind kind = Kind::None;
    std::vector<std::int32_t> links;
    std::vector<unsigned char> bytes;
};

struct Book {
    std::string title;
    std::vector<Entry> entries;
    std::vector<Tax::xstring> tags;
};

Book MakeBook(int entries);

Json::Value& operator<<(Json::Value& json, const Entry& entry);
Json::Value& operator>>(Json::Value& json, Entry& entry);
Tax::BinaryOutArchive& operator<<(Tax::BinaryOutArchive& archive, const Entry& entry);
Tax::BinaryInArchive& operator>>(Tax::BinaryInArchive& archive, Entry& entry);

Json::Value& operator<<(Json::Value& json, const Book& book);
Json::Value& operator>>(Json::Value& json, Book& book);
Tax::BinaryOutArchive& operator<<(Tax::BinaryOutArchive& archive, const Book& book);
Tax::BinaryInArchive& operator>>(Tax::BinaryInArchive& archive, Book& book);

}  // namespace FuzzRecords
