#pragma once

#include <vector>

#include "foundation/strings/xstring.h"
#include "practice/records/RecordForms.h"
#include "prepdata/base/DataMaster.h"

namespace Tax::StoredRecords {

// A practice record, or a list of them (a count, then each record), in its
// binary form under a key of a local data file. The records' own readers
// and writers do the work, so the files and the fuzzed forms are one.

// False when the key is absent or its value empty; otherwise the record
// read over its values as far as the bytes go.
template <class Record>
bool Read(DataMaster& data, const xstring& key, Record& record)
{
    std::vector<unsigned char> bytes;
    if (!data.getData(key, bytes) || bytes.empty()) return false;
    BinaryInArchive in(std::move(bytes));
    in >> record;
    return true;
}

// As above for a list, which the caller passes empty; its count is held to
// the bytes that follow it.
template <class Record>
bool Read(DataMaster& data, const xstring& key, std::vector<Record>& list)
{
    std::vector<unsigned char> bytes;
    if (!data.getData(key, bytes) || bytes.empty()) return false;
    BinaryInArchive in(std::move(bytes));
    ReadRecordList(in, list);
    return true;
}

// The store's answer (a read-write store has saved the file).
template <class Record>
bool Write(DataMaster& data, const xstring& key, const Record& record)
{
    BinaryOutArchive out;
    out << record;
    return data.setData(key, out.data(), out.size());
}

template <class Record>
bool Write(DataMaster& data, const xstring& key, const std::vector<Record>& list)
{
    BinaryOutArchive out;
    WriteRecordList(out, list);
    return data.setData(key, out.data(), out.size());
}

}  // namespace Tax::StoredRecords
