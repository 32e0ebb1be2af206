#pragma once

#include <json/json.h>

#include <string>
#include <type_traits>
#include <vector>

#include "foundation/serial/NameValuePair.h"
#include "foundation/strings/xstring.h"

namespace Tax {

// Conversions between JSON values and program variables, shared by
// JsonDocument and the JSON field operators. JsonCpp's conversion errors
// ("Value is not convertible to Int." and the like) are thrown to the caller.
namespace JsonDetail {

template <typename T>
inline constexpr bool kAlwaysFalse = false;

template <typename T>
struct IsVector : std::false_type {};
template <typename E, typename A>
struct IsVector<std::vector<E, A>> : std::true_type {};

template <typename T>
concept StringLike = std::is_base_of_v<std::string, T>;

template <typename T>
concept ByteVector = std::is_same_v<T, std::vector<unsigned char>>;

// A record with its own JSON writer and reader: it writes its members into
// a JSON object (`object << record`) and reads them back (`object >> record`).
template <typename R>
concept WritableRecord = requires(Json::Value& object, const R& record) { object << record; };
template <typename R>
concept ReadableRecord = requires(Json::Value& object, R& record) { object >> record; };

// Byte vectors travel as Base64 text. A text that is not valid Base64 throws
// Json::LogicError and leaves the vector unchanged.
Json::Value MakeBytes(const std::vector<unsigned char>& bytes);
void ReadBytes(const Json::Value& value, std::vector<unsigned char>& bytes);

template <typename T>
Json::Value Make(const T& in);
template <typename T>
void Read(const Json::Value& value, T& out);

template <typename T>
Json::Value Make(const T& in)
{
    if constexpr (std::is_same_v<T, bool>)
        return Json::Value(in);
    else if constexpr (std::is_enum_v<T>)
        return Json::Value(static_cast<Json::Int>(in));
    else if constexpr (std::is_integral_v<T> && std::is_signed_v<T> && sizeof(T) <= 4)
        return Json::Value(static_cast<Json::Int>(in));
    else if constexpr (std::is_integral_v<T> && std::is_unsigned_v<T> && sizeof(T) <= 4)
        return Json::Value(static_cast<Json::UInt>(in));
    else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>)
        return Json::Value(static_cast<Json::Int64>(in));
    else if constexpr (std::is_integral_v<T>)
        return Json::Value(static_cast<Json::UInt64>(in));
    else if constexpr (std::is_floating_point_v<T>)
        return Json::Value(static_cast<double>(in));
    else if constexpr (std::is_same_v<T, Json::Value>)
        return in;
    else if constexpr (StringLike<T>)
        return Json::Value(static_cast<const std::string&>(in));
    else if constexpr (std::is_convertible_v<const T&, const char*>) {
        const char* text = in;
        return Json::Value(text ? text : "");
    } else if constexpr (ByteVector<T>)
        return MakeBytes(in);
    else if constexpr (IsVector<T>::value) {
        Json::Value array(Json::arrayValue);
        for (const auto& element : in)
            array.append(Make(element));
        return array;
    } else if constexpr (WritableRecord<T>) {
        Json::Value object(Json::objectValue);
        object << in;
        return object;
    } else
        static_assert(kAlwaysFalse<T>, "no JSON form for this type");
}

template <typename T>
void Read(const Json::Value& value, T& out)
{
    if constexpr (std::is_same_v<T, bool>)
        out = value.asBool();
    else if constexpr (std::is_enum_v<T>)
        out = static_cast<T>(value.asInt());
    else if constexpr (std::is_integral_v<T> && std::is_signed_v<T> && sizeof(T) <= 4)
        out = static_cast<T>(value.asInt());
    else if constexpr (std::is_integral_v<T> && std::is_unsigned_v<T> && sizeof(T) <= 4)
        out = static_cast<T>(value.asUInt());
    else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>)
        out = static_cast<T>(value.asInt64());
    else if constexpr (std::is_integral_v<T>)
        out = static_cast<T>(value.asUInt64());
    else if constexpr (std::is_same_v<T, float>)
        out = value.asFloat();
    else if constexpr (std::is_same_v<T, double>)
        out = value.asDouble();
    else if constexpr (std::is_same_v<T, Json::Value>)
        out = value;
    else if constexpr (StringLike<T>)
        out = value.asString();
    else if constexpr (ByteVector<T>)
        ReadBytes(value, out);
    else if constexpr (IsVector<T>::value) {
        // null reads as an empty list, like a null scalar reads as 0.
        T list;
        if (!value.isNull()) {
            if (!value.isArray())
                throw Json::LogicError("Value is not an array.");
            list.resize(value.size());
            for (Json::ArrayIndex i = 0; i < value.size(); ++i)
                Read(value[i], list[i]);
        }
        out.swap(list);
    } else if constexpr (ReadableRecord<T>) {
        Json::Value object = value;
        object >> out;
    } else
        static_assert(kAlwaysFalse<T>, "no JSON conversion for this type");
}

}  // namespace JsonDetail

// A JSON value with the parse status of the text it came from. The JSON
// form of the program's records and of the web services' request and reply
// bodies.
class JsonDocument {
public:
    JsonDocument();
    explicit JsonDocument(const Json::Value& value);
    // Texts nested deeper than this are refused: no document of the program
    // comes near it.
    static constexpr int kMaxNesting = 64;

    // Parses the text; a text that does not parse sets HasError and keeps
    // whatever the reader built. A text nested deeper than kMaxNesting sets
    // HasError and keeps nothing. Nothing is thrown.
    explicit JsonDocument(const std::string& text);
    explicit JsonDocument(const char* text);
    JsonDocument(const JsonDocument& other);
    JsonDocument(JsonDocument&& other) noexcept;
    JsonDocument& operator=(const JsonDocument& other);
    JsonDocument& operator=(JsonDocument&& other) noexcept;
    ~JsonDocument();

    bool HasError() const;
    // The reader's formatted messages; empty when the text parsed.
    std::string GetErrorText() const;
    Json::Value GetValue() const;
    // Compact JSON followed by one line feed: the text request bodies carry.
    std::string ToString() const;

    // The held value itself, for callers that fill or walk it in place.
    Json::Value& Root();
    const Json::Value& Root() const;

    // Stores the held value, converted, into the variable. JsonCpp's
    // conversion errors propagate.
    template <typename T>
    JsonDocument& operator>>(T& out)
    {
        JsonDetail::Read(m_value, out);
        return *this;
    }

    // Reads one member of the held object into the pair's variable; a
    // missing member reads as 0, false or an empty text.
    template <typename T>
    JsonDocument& operator>>(const NameValuePair<T>& pair)
    {
        JsonDetail::Read(m_value[pair.name], *pair.value);
        return *this;
    }

    // Replaces the held value by the argument's JSON form; when both are
    // objects the argument's members are merged in instead (same names
    // replaced, others kept).
    template <typename T>
    JsonDocument& operator<<(const T& in)
    {
        Assign(JsonDetail::Make(in));
        return *this;
    }
    JsonDocument& operator<<(const JsonDocument& other);

    // Sets one member of the held object, replacing an earlier one.
    template <typename T>
    JsonDocument& operator<<(const NameValuePair<T>& pair)
    {
        m_value[pair.name] = JsonDetail::Make(*pair.value);
        return *this;
    }

    // Typed member access for the record serializers. Loads read a missing
    // member as 0, false or an empty text and never add it; a root that is
    // no object, or a member of another type, reads as missing. Loads never
    // throw.
    void saveInt(const char* name, int value);
    void saveUInt(const char* name, unsigned int value);
    void saveInt64(const char* name, long long value);
    void saveBool(const char* name, bool value);
    void saveString(const char* name, const std::string& value);
    void saveBytes(const char* name, const std::vector<unsigned char>& bytes);
    void loadInt(const char* name, int& value) const;
    void loadUInt(const char* name, unsigned int& value) const;
    void loadInt64(const char* name, long long& value) const;
    void loadBool(const char* name, bool& value) const;
    void loadString(const char* name, std::string& value) const;
    void loadBytes(const char* name, std::vector<unsigned char>& bytes) const;

private:
    void Assign(Json::Value value);

    Json::Value m_value;
    bool m_hasError = false;
    std::string m_errorText;
};

// A JSON array of strings in list order; an empty list gives [] (not null).
JsonDocument makeJsonArray(const std::vector<std::string>& texts);
JsonDocument makeJsonArray(const std::vector<xstring>& texts);

}  // namespace Tax
