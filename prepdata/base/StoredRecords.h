#pragma once

#include <vector>

#include "foundation/serial/BinaryFieldOperators.h"
#include "foundation/strings/xstring.h"
#include "prepdata/base/DataMaster.h"

namespace Tax::StoredRecords {

// A record or a list of records (a count, then each record) in its binary
// form under a key. A list's count is held to the bytes that follow it.

// False when the key is absent, its value empty or unreadable; the target
// keeps what it had where the bytes ran out.
template <class Value>
bool Read(DataMaster& data, const xstring& key, Value& value)
{
    std::vector<unsigned char> bytes;
    if (!data.getData(key, bytes) || bytes.empty()) return false;
    BinaryInArchive in(std::move(bytes));
    return BinaryDetail::Read(in, value);
}

// The store's answer (a read-write store has saved the file).
template <class Value>
bool Write(DataMaster& data, const xstring& key, const Value& value)
{
    BinaryOutArchive out;
    BinaryDetail::Write(out, value);
    return data.setData(key, out.data(), out.size());
}

}  // namespace Tax::StoredRecords
