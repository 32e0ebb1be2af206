// The fake practice service's stored forms as the online in-program tests
// seed them: a return file's bytes as Base64, a preparer, and an individual
// client of a preparer with the first statuses.
#pragma once

#include <json/json.h>

#include <string>

#include "foundation/crypto/Base64Coder.h"
#include "practice/clients/ClientKeys.h"
#include "practice/records/ClientRec.h"

namespace OnlinePracticeTest {

inline std::string Base64(const std::string& bytes)
{
    Tax::CBase64Coder coder;
    coder.EncodeBytes(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    return std::string(coder.GetEncoded(), coder.GetEncodedLength());
}

inline Json::Value PersonJson(int id, const char* first, const char* last)
{
    Json::Value preparer(Json::objectValue);
    preparer["PreparerID"] = id;
    preparer["FirstName"] = first;
    preparer["LastName"] = last;
    return preparer;
}

inline Json::Value ClientJson(int id, const std::string& first, const std::string& last, int preparerId)
{
    Tax::ClientRec record;
    record.setFileName(Tax::MakeOnlineClientKey(id));
    record.setFirstName(first);
    record.setLastName(last);
    record.setReturnType(1);
    record.setPreparerID(preparerId);
    record.setReturnStatusID(1);
    record.setPayStatusID(1);
    Json::Value object(Json::objectValue);
    record.writeJson(object);
    return object;
}

}  // namespace OnlinePracticeTest
