/*
 * Builds deterministic sample books and moves books and entries in and out of two formats, JSON
 * values and binary archives. One template per record and direction holds the field list, and the
 * stream operators at the end are thin wrappers that instantiate it for each format. Both formats
 * therefore share the same field names and order, and a field added to a writer needs its
 * counterpart in the matching reader.
 */
#include "fuzz/SerialRecords.h"

#include "foundation/serial/BinaryFieldOperators.h"
#include "foundation/serial/JsonFieldOperators.h"
#include "foundation/serial/NameValuePair.h"

using Tax::MakeNameValuePair;

namespace FuzzRecords {

// The result depends only on the argument, so equal counts give equal books. Zero or a negative
// count skips the loop and leaves no entries, but the title and both tags are still set.
Book MakeBook(int entries)
{
    Book book;
    book.title = "Book of " + std::to_string(entries);
    for (int i = 0; i < entries; ++i) {
        Entry entry;
        entry.id = i + 1;
        entry.name = "Entry " + std::to_string(i + 1);
        // The LL suffix keeps the product in 64-bit arithmetic; from i = 17 on, 123456789 * 18 =
        // 2222222202 no longer fits a signed 32-bit int.
        entry.cents = 123456789LL * (i + 1);
        entry.flag = i % 2 == 1;
        entry.office = static_cast<std::int16_t>(-i);
        // The cast wraps modulo 256: i = 55 gives 255, i = 56 gives 0.
        entry.code = static_cast<std::uint8_t>(200 + i);
        entry.rate = 0.25 * i;
        entry.kind = i % 2 ? Kind::Closed : Kind::Open;
        // One non-negative and one negative number per entry, e.g. 2 and -3 for i = 2.
        entry.links = {i, -i - 1};
        entry.bytes = {0x00, 0xFF, static_cast<unsigned char>(i)};
        book.entries.push_back(entry);
    }
    book.tags = {"one", "two"};
    return book;
}

namespace {

// const so the pair binds to it; the readers accept any version.
const unsigned int kVersion = 1;

template <typename Archive>
void WriteEntry(Archive& archive, const Entry& entry)
{
    archive << MakeNameValuePair(Tax::kRecordVersionName, kVersion) << MakeNameValuePair("id", entry.id)
            << MakeNameValuePair("name", entry.name) << MakeNameValuePair("cents", entry.cents)
            << MakeNameValuePair("flag", entry.flag) << MakeNameValuePair("office", entry.office)
            << MakeNameValuePair("code", entry.code) << MakeNameValuePair("rate", entry.rate)
            << MakeNameValuePair("kind", entry.kind) << MakeNameValuePair("links", entry.links)
            << MakeNameValuePair("bytes", entry.bytes);
}

// Takes the version first, then the fields in the order WriteEntry emits them; keep the two chains
// in step.
template <typename Archive>
void ReadEntry(Archive& archive, Entry& entry)
{
    Tax::ReadRecordVersion(archive);
    archive >> MakeNameValuePair("id", entry.id) >> MakeNameValuePair("name", entry.name)
        >> MakeNameValuePair("cents", entry.cents) >> MakeNameValuePair("flag", entry.flag)
        >> MakeNameValuePair("office", entry.office) >> MakeNameValuePair("code", entry.code)
        >> MakeNameValuePair("rate", entry.rate) >> MakeNameValuePair("kind", entry.kind)
        >> MakeNameValuePair("links", entry.links) >> MakeNameValuePair("bytes", entry.bytes);
}

template <typename Archive>
void WriteBook(Archive& archive, const Book& book)
{
    // The entries go out as one named value, with no loop over them here.
    archive << MakeNameValuePair(Tax::kRecordVersionName, kVersion) << MakeNameValuePair("title", book.title)
            << MakeNameValuePair("entries", book.entries) << MakeNameValuePair("tags", book.tags);
}

template <typename Archive>
void ReadBook(Archive& archive, Book& book)
{
    // The version is consumed before the title, mirroring WriteBook; its result is not used, so no
    // field depends on it.
    Tax::ReadRecordVersion(archive);
    archive >> MakeNameValuePair("title", book.title) >> MakeNameValuePair("entries", book.entries)
        >> MakeNameValuePair("tags", book.tags);
}

}  // namespace

Json::Value& operator<<(Json::Value& json, const Entry& entry)
{
    WriteEntry(json, entry);
    return json;
}

Json::Value& operator>>(Json::Value& json, Entry& entry)
{
    ReadEntry(json, entry);
    return json;
}

Tax::BinaryOutArchive& operator<<(Tax::BinaryOutArchive& archive, const Entry& entry)
{
    WriteEntry(archive, entry);
    return archive;
}

Tax::BinaryInArchive& operator>>(Tax::BinaryInArchive& archive, Entry& entry)
{
    ReadEntry(archive, entry);
    return archive;
}

Json::Value& operator<<(Json::Value& json, const Book& book)
{
    WriteBook(json, book);
    return json;
}

Json::Value& operator>>(Json::Value& json, Book& book)
{
    ReadBook(json, book);
    return json;
}

Tax::BinaryOutArchive& operator<<(Tax::BinaryOutArchive& archive, const Book& book)
{
    WriteBook(archive, book);
    return archive;
}

Tax::BinaryInArchive& operator>>(Tax::BinaryInArchive& archive, Book& book)
{
    ReadBook(archive, book);
    return archive;
}

}  // namespace FuzzRecords
