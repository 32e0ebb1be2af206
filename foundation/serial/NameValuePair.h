#pragma once

namespace Tax {

// Member name under which every stored or sent record begins with its class
// version (an unsigned 32-bit number). A version of 0 or one that cannot be
// read counts as 1.
inline constexpr const char* kRecordVersionName = "version";

// Binds a JSON member name to a record field for the serializers. The JSON
// archive writes the value under the name; the binary archives ignore the
// name and write the values alone, in call order. Owns neither the name
// (normally a string literal) nor the variable.
template <typename T>
struct NameValuePair {
    const char* name;
    T* value;
};

template <typename T>
NameValuePair<T> MakeNameValuePair(const char* name, T& value)
{
    return NameValuePair<T>{name, &value};
}

}  // namespace Tax
