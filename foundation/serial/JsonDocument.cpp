#include "foundation/serial/JsonDocument.h"

#include <memory>
#include <string>
#include <utility>

#include "foundation/crypto/Base64Coder.h"

namespace Tax {

namespace JsonDetail {

Json::Value MakeBytes(const std::vector<unsigned char>& bytes)
{
    CBase64Coder coder;
    coder.EncodeBytes(bytes.data(), bytes.size());
    return Json::Value(std::string(coder.GetEncoded(), coder.GetEncodedLength()));
}

void ReadBytes(const Json::Value& value, std::vector<unsigned char>& bytes)
{
    const std::string text = value.asString();
    CBase64Coder coder;
    // Damaged Base64 would otherwise turn silently into wrong bytes.
    if (!coder.DecodeBytes(text.data(), text.size()))
        throw Json::LogicError("Value is not valid Base64 text.");
    const unsigned char* decoded = coder.GetDecoded();
    bytes.assign(decoded, decoded + coder.GetDecodedLength());
}

}  // namespace JsonDetail

JsonDocument::JsonDocument() = default;

JsonDocument::JsonDocument(const Json::Value& value) : m_value(value) {}

JsonDocument::JsonDocument(const std::string& text)
{
    // The features of JsonCpp's older default reader: comments allowed and
    // skipped, any value at the root, nothing else relaxed. Only the nesting
    // is bounded, since the reader recurses once per level.
    Json::CharReaderBuilder builder;
    builder["collectComments"] = false;
    builder["allowComments"] = true;
    builder["allowTrailingCommas"] = false;
    builder["strictRoot"] = false;
    builder["allowDroppedNullPlaceholders"] = false;
    builder["allowNumericKeys"] = false;
    builder["allowSingleQuotes"] = false;
    builder["stackLimit"] = kMaxNesting;
    builder["failIfExtra"] = false;
    builder["rejectDupKeys"] = false;
    builder["allowSpecialFloats"] = false;
    builder["skipBom"] = false;
    try {
        const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
        std::string errors;
        reader->parse(text.data(), text.data() + text.size(), &m_value, &errors);
        // The reader's own result is not trusted; its messages decide.
        if (!errors.empty()) {
            m_hasError = true;
            m_errorText = errors;
        }
    } catch (const std::exception& e) {
        // Too deep a text (the reader throws past kMaxNesting levels) or no
        // memory: nothing of it is kept.
        m_value = Json::Value();
        m_hasError = true;
        m_errorText = "JSON text not read (at most " + std::to_string(kMaxNesting) + " levels of nesting): " +
                      e.what() + "\n";
    }
}

JsonDocument::JsonDocument(const char* text) : JsonDocument(std::string(text ? text : "")) {}

JsonDocument::JsonDocument(const JsonDocument& other) = default;
JsonDocument::JsonDocument(JsonDocument&& other) noexcept = default;
JsonDocument& JsonDocument::operator=(const JsonDocument& other) = default;
JsonDocument& JsonDocument::operator=(JsonDocument&& other) noexcept = default;
JsonDocument::~JsonDocument() = default;

bool JsonDocument::HasError() const
{
    return m_hasError;
}

std::string JsonDocument::GetErrorText() const
{
    return m_errorText;
}

Json::Value JsonDocument::GetValue() const
{
    return m_value;
}

std::string JsonDocument::ToString() const
{
    Json::FastWriter writer;
    return writer.write(m_value);
}

Json::Value& JsonDocument::Root()
{
    return m_value;
}

const Json::Value& JsonDocument::Root() const
{
    return m_value;
}

JsonDocument& JsonDocument::operator<<(const JsonDocument& other)
{
    Assign(other.m_value);
    return *this;
}

void JsonDocument::Assign(Json::Value value)
{
    if (m_value.isObject() && value.isObject()) {
        for (const std::string& name : value.getMemberNames())
            m_value[name] = std::move(value[name]);
    } else {
        m_value = std::move(value);
    }
}

void JsonDocument::saveInt(const char* name, int value)
{
    m_value[name] = Json::Value(value);
}

void JsonDocument::saveUInt(const char* name, unsigned int value)
{
    m_value[name] = Json::Value(value);
}

void JsonDocument::saveInt64(const char* name, long long value)
{
    m_value[name] = Json::Value(static_cast<Json::Int64>(value));
}

void JsonDocument::saveBool(const char* name, bool value)
{
    m_value[name] = Json::Value(value);
}

void JsonDocument::saveString(const char* name, const std::string& value)
{
    m_value[name] = Json::Value(value);
}

void JsonDocument::saveBytes(const char* name, const std::vector<unsigned char>& bytes)
{
    m_value[name] = JsonDetail::MakeBytes(bytes);
}

namespace {

// A load reads what is not there as missing: a member of a root that is no
// object, or of another type than asked for (a stored record from outside
// must not end the program), leaves the default value.
template <typename T>
void LoadMember(const Json::Value& root, const char* name, T& value)
{
    if (!root.isObject() || !root.isMember(name)) {
        value = T{};
        return;
    }
    try {
        JsonDetail::Read(root[name], value);
    } catch (const Json::Exception&) {
        value = T{};
    }
}

}  // namespace

void JsonDocument::loadInt(const char* name, int& value) const
{
    LoadMember(m_value, name, value);
}

void JsonDocument::loadUInt(const char* name, unsigned int& value) const
{
    LoadMember(m_value, name, value);
}

void JsonDocument::loadInt64(const char* name, long long& value) const
{
    LoadMember(m_value, name, value);
}

void JsonDocument::loadBool(const char* name, bool& value) const
{
    LoadMember(m_value, name, value);
}

void JsonDocument::loadString(const char* name, std::string& value) const
{
    LoadMember(m_value, name, value);
}

void JsonDocument::loadBytes(const char* name, std::vector<unsigned char>& bytes) const
{
    LoadMember(m_value, name, bytes);
}

JsonDocument makeJsonArray(const std::vector<std::string>& texts)
{
    Json::Value array(Json::arrayValue);
    for (const std::string& text : texts)
        array.append(Json::Value(text));
    return JsonDocument(array);
}

JsonDocument makeJsonArray(const std::vector<xstring>& texts)
{
    Json::Value array(Json::arrayValue);
    for (const xstring& text : texts)
        array.append(Json::Value(static_cast<const std::string&>(text)));
    return JsonDocument(array);
}

}  // namespace Tax
