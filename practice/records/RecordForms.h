// The stored forms of the practice's records: the binary form kept under a
// key of the practice's data files, and the JSON form the online practice
// exchanges. Both visit the members in one fixed order and write the
// record's class version first.
//
// Binary readers never fail: a value whose bytes are not there keeps its
// member as it was, a version of 0 (or missing) reads as the class version,
// and members a version does not hold are skipped. JSON readers throw
// JsonCpp's conversion error for a member of the wrong kind; TryReadJson
// catches it for callers that must not throw.
#pragma once

#include <json/json.h>

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/serial/BinaryInArchive.h"
#include "foundation/serial/BinaryOutArchive.h"
#include "practice/records/AttachmentRecords.h"
#include "practice/records/FirmRecords.h"
#include "practice/records/PreferenceRecords.h"
#include "practice/records/PreparerRecords.h"
#include "practice/records/StatusRecords.h"
#include "practice/records/UserRights.h"

namespace Tax {

#define TAX_PRACTICE_RECORD_FORMS(Record)                                 \
    BinaryOutArchive& operator<<(BinaryOutArchive& out, const Record& r); \
    BinaryInArchive& operator>>(BinaryInArchive& in, Record& r);          \
    Json::Value& operator<<(Json::Value& object, const Record& r);        \
    Json::Value& operator>>(Json::Value& object, Record& r);

TAX_PRACTICE_RECORD_FORMS(PreparerRec)
TAX_PRACTICE_RECORD_FORMS(PrepUserRec)
TAX_PRACTICE_RECORD_FORMS(FirmRec)
TAX_PRACTICE_RECORD_FORMS(FirmLocationRec)
TAX_PRACTICE_RECORD_FORMS(ReturnStatusRec)
TAX_PRACTICE_RECORD_FORMS(PayStatusRec)
TAX_PRACTICE_RECORD_FORMS(GlobalPrefsRec)
TAX_PRACTICE_RECORD_FORMS(MasterPrefsRec)
TAX_PRACTICE_RECORD_FORMS(PrepPrefsRec)
TAX_PRACTICE_RECORD_FORMS(ClientMgrColumnRec)
TAX_PRACTICE_RECORD_FORMS(ClientMgrPrefsRec)
TAX_PRACTICE_RECORD_FORMS(ApptMgrPrefsRec)
TAX_PRACTICE_RECORD_FORMS(ClientAttachmentRec)
TAX_PRACTICE_RECORD_FORMS(PrepAutoCheckoutRec)
TAX_PRACTICE_RECORD_FORMS(PrepUserRights)

#undef TAX_PRACTICE_RECORD_FORMS

// The rights travel in binary only inside a local user, in JSON only inside
// a preparer's security record (flat, beside PreparerID and Active).
BinaryOutArchive& operator<<(BinaryOutArchive& out, const LocalUserRec& r);
BinaryInArchive& operator>>(BinaryInArchive& in, LocalUserRec& r);
Json::Value& operator<<(Json::Value& object, const PreparerSecurityRec& r);
Json::Value& operator>>(Json::Value& object, PreparerSecurityRec& r);

// Reads a list's count: never more than the bytes left, since every element
// takes at least one byte, so damaged data cannot make a huge list. False
// (cursor unmoved) when the four bytes are not there.
bool ReadListCount(BinaryInArchive& in, std::uint32_t& count);

// A list in the binary form: the count, then each element whole.
template <typename R>
void WriteRecordList(BinaryOutArchive& out, const std::vector<R>& list)
{
    out.saveUInt(static_cast<std::uint32_t>(list.size()));
    for (const R& record : list) out << record;
}

// Resizes the list to the count read, keeping the elements there and adding
// default ones, and reads each element in place; a missing count keeps the
// list as it was.
template <typename R>
void ReadRecordList(BinaryInArchive& in, std::vector<R>& list)
{
    std::uint32_t count = 0;
    if (!ReadListCount(in, count)) return;
    list.resize(count);
    for (R& record : list) in >> record;
}

// A list in the JSON form: an array of objects, each with its own version.
template <typename R>
Json::Value JsonRecordList(const std::vector<R>& list)
{
    Json::Value array(Json::arrayValue);
    for (const R& record : list) {
        Json::Value object(Json::objectValue);
        object << record;
        array.append(object);
    }
    return array;
}

// Reads a JSON record without throwing: false (the record partly read) when
// a member does not convert.
template <typename R>
bool TryReadJson(const Json::Value& value, R& record)
{
    try {
        Json::Value object = value;
        object >> record;
        return true;
    } catch (const Json::Exception&) {
        return false;
    }
}

// Optional ids: a number when above 0, null otherwise; null or absent reads
// as -1.
void WriteOptionalId(Json::Value& object, const char* name, int id);
int ReadOptionalId(const Json::Value& object, const char* name);

// An SSN-like text enciphered with the program's string cipher as
// upper-case hex. The member is left out when enciphering fails; a member
// that does not decipher is taken as it stands. This hides the number from
// casual reading only: the connection's TLS protects it.
void WriteEncipheredText(Json::Value& object, const char* name, const std::string& text);
std::string ReadEncipheredText(const Json::Value& object, const char* name);

}  // namespace Tax
