#pragma once

#include <json/json.h>

#include "foundation/serial/JsonDocument.h"
#include "foundation/serial/NameValuePair.h"

// The JSON side of the record serializers: each pair is one member of a JSON
// object. A record writes its version first, then its fields in a fixed
// order:
//
//   object << MakeNameValuePair(kRecordVersionName, version)
//          << MakeNameValuePair("clientId", rec.clientId);
//
// Member access on a value that is neither null nor an object, and values
// that do not convert, throw JsonCpp's exceptions to the caller.

namespace Tax {

// Reads the named member into the pair's variable. The non-const form adds a
// missing member as null (and turns a null value into an object); a null
// member reads as 0, false or an empty text.
template <typename T>
Json::Value& operator>>(Json::Value& object, const NameValuePair<T>& pair)
{
    JsonDetail::Read(object[pair.name], *pair.value);
    return object;
}

// Same for values that must not change: a missing member reads as null.
template <typename T>
const Json::Value& operator>>(const Json::Value& object, const NameValuePair<T>& pair)
{
    JsonDetail::Read(object[pair.name], *pair.value);
    return object;
}

// Sets the named member from the pair's variable, replacing an earlier one.
template <typename T>
Json::Value& operator<<(Json::Value& object, const NameValuePair<T>& pair)
{
    object[pair.name] = JsonDetail::Make(*pair.value);
    return object;
}

// The class version at the start of a JSON record: a missing member, 0, or a
// value that is not an unsigned number counts as 1. Does not add the member.
unsigned int ReadRecordVersion(const Json::Value& object);

}  // namespace Tax
