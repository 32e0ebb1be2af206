/*
 * Translates between the W-2 service's JSON and the program's provider structures, without sending
 * anything itself. ReadProviders parses the employer check's answer with small readers that throw
 * on a wrong shape, and turns any such exception into false. While reading, it decides for each
 * credential question which form field supplies the answer. Later CredentialAnswer prepares those
 * answers, and ImportBody joins them by position with the credential ids of the same provider.
 */
#include "modules/w2/W2Providers.h"

#include <json/json.h>

#include <exception>

#include "foundation/serial/JsonDocument.h"
#include "foundation/strings/PercentCoding.h"
#include "foundation/strings/StrHelpers.h"

namespace W2Import {
namespace {

// A member absent from the JSON reads as empty; one of another type throws.
std::string Text(const Json::Value& object, const char* name)
{
    // Indexing a value that is not an object would break JsonCpp's own precondition, so the type
    // is tested first. The exception ends up in ReadProviders.
    if (!object.isObject())
        throw Json::LogicError("not an object");
    const Json::Value& value = object[name];
    if (value.isNull())
        return {};
    if (!value.isString())
        throw Json::LogicError("not a text");
    return value.asString();
}

const Json::Value& NonEmptyArray(const Json::Value& object, const char* name)
{
    if (!object.isObject())
        throw Json::LogicError("not an object");
    // The reference points into the parsed document and is valid only as long as that document
    // lives. A missing member reads as null and is refused like an empty list.
    const Json::Value& value = object[name];
    if (!value.isArray() || value.empty())
        throw Json::LogicError("empty list");
    return value;
}

const Json::Value& Object(const Json::Value& object, const char* name)
{
    if (!object.isObject())
        throw Json::LogicError("not an object");
    const Json::Value& value = object[name];
    // Null passes, so an optional object such as helpInfo may be absent; the caller has to test
    // for it.
    if (!value.isNull() && !value.isObject())
        throw Json::LogicError("not an object");
    return value;
}

std::string Quoted(const std::string& text)
{
    // The result already carries its surrounding quotes, so the code that joins the body adds
    // none.
    return Json::valueToQuotedString(text.c_str());
}

void ReadChannel(const Json::Value& element, W2Channel& channel)
{
    channel.preference = Text(element, "preference");
    const Json::Value& auth = Object(element, "authenticationInfo");
    channel.authInfo.instructionTitle = auth.isNull() ? std::string() : Text(auth, "instructionTitle");
    channel.authInfo.instructionText = auth.isNull() ? std::string() : Text(auth, "instructionText");
    // An absent authenticationInfo gets past the two instruction texts, but fails here, since a
    // channel without credentials makes the whole answer unusable.
    const Json::Value& mapping = NonEmptyArray(auth, "authenticationMapping");
    channel.authInfo.fields.resize(mapping.size());
    for (Json::ArrayIndex i = 0; i < mapping.size(); ++i) {
        W2AuthField& field = channel.authInfo.fields[i];
        field.id = Text(mapping[i], "id");
        field.fieldType = Text(mapping[i], "fieldType");
        field.stripChars = Text(mapping[i], "stripChars");
        field.hideChars = Text(mapping[i], "hideChars");
        field.authenticationText = Text(mapping[i], "authenticationText");
        field.encrypted = Text(mapping[i], "encrypted");
        field.displayOrder = Text(mapping[i], "displayOrder");
        // The target does not come from the service; it is worked out from the wording of the
        // question.
        field.target = W2TargetFor(field.authenticationText);
    }
    const Json::Value& entities = NonEmptyArray(element, "entityTypes");
    channel.entityTypes.resize(entities.size());
    for (Json::ArrayIndex i = 0; i < entities.size(); ++i) {
        channel.entityTypes[i].name = Text(entities[i], "name");
        channel.entityTypes[i].type = Text(entities[i], "type");
    }
}

}  // namespace

std::string W2TargetFor(std::string_view authenticationText)
{
    const std::string upper = AsciiUpper(authenticationText);
    const auto has = [&](const char* part) { return upper.find(part) != std::string::npos; };
    // The order of the tests matters, since a question may contain several phrases. "SSN and Box
    // D" gives Text3, because the box is tested before the SSN, and "Last name and SSN" gives
    // Text5.
    if (has("FIRST NAME"))
        return "Text4";
    if (has("LAST NAME"))
        return "Text5";
    if (has("BOX 1") || has("BOX '1") || has("BOX 2") || has("BOX '2"))
        return "Text2";
    if (has("BOX D") || has("BOX 'D") || has("CONTROL N") || has("W-2 IMPORT CODE"))
        return "Text3";
    if (has("SSN") || has("SOCIAL SECURITY"))
        return "Text1";
    // A question that matches no phrase is answered with the employer's EIN, so a new kind of
    // question needs a rule above this line.
    return "EIN";
}

bool ReadProviders(std::string_view answer, std::vector<W2Provider>& providers)
{
    providers.clear();
    if (answer.empty())
        return false;
    const Tax::JsonDocument document{std::string(answer)};
    if (document.HasError() || !document.Root().isObject())
        return false;
    try {
        const Json::Value& root = document.Root();
        const Json::Value& list = NonEmptyArray(root, "providers");
        // foundEin must be a real JSON boolean; the text "true" is refused. The list is still
        // empty at this point, so an unknown employer leaves no entries behind.
        if (!root["foundEin"].isBool() || !root["foundEin"].asBool())
            return false;
        // All entries are created up front, so a fault in the second of three providers leaves
        // three entries, of which only the first is complete.
        providers.resize(list.size());
        for (Json::ArrayIndex i = 0; i < list.size(); ++i) {
            W2Provider& provider = providers[i];
            provider.id = Text(list[i], "id");
            // The company stands once at the top of the answer and is copied into each provider,
            // so that ImportBody needs nothing but the provider.
            provider.company = Text(root, "company");
            provider.name = Text(list[i], "name");
            const Json::Value& help = Object(list[i], "helpInfo");
            if (!help.isNull()) {
                provider.helpInfo.url = Text(help, "url");
                provider.helpInfo.urlText = Text(help, "urlText");
                provider.helpInfo.helpText = Text(help, "helpText");
            }
            const Json::Value& channels = NonEmptyArray(list[i], "channels");
            provider.channels.resize(channels.size());
            for (Json::ArrayIndex c = 0; c < channels.size(); ++c)
                ReadChannel(channels[c], provider.channels[c]);
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

std::string CheckPath(const std::string& ein, bool isTest)
{
    // For the EIN 123456789 outside test mode this gives
    // "/W2Import/IsEinValid?isTest=false&ein=123456789&olTaxId=0".
    return std::string("/W2Import/IsEinValid?isTest=") + (isTest ? "true" : "false") +
           "&ein=" + Tax::PercentEncode(ein, {.keep = Tax::kUrlUnreservedMarks}) + "&olTaxId=0";
}

std::string ImportBody(const W2Provider& provider, const std::vector<std::string>& answers, const std::string& ein,
                       bool isTest)
{
    std::string credentials;
    // A provider without channels yields an empty credentials array, and the body is still
    // well-formed JSON.
    if (!provider.channels.empty()) {
        const std::vector<W2AuthField>& fields = provider.channels.front().authInfo.fields;
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (!credentials.empty())
                credentials += ',';
            // When there are fewer answers than fields, the remaining credentials are sent with an
            // empty value instead of reading past the end of the list.
            credentials += "{\"authenticationFieldId\":" + Quoted(fields[i].id) +
                           ",\"authenticationFieldValue\":" + Quoted(i < answers.size() ? answers[i] : "") + "}";
        }
    }
    // The members in the order the service documents them.
    return "{\"company\":" + Quoted(provider.company) + ",\"provider\":" + Quoted(provider.name) +
           ",\"olTaxId\":0,\"isTest\":" + (isTest ? "true" : "false") +
           ",\"importW2Info\":{\"entityTypes\":[\"W2\"],\"providerId\":" + Quoted(provider.id) +
           ",\"taxYear\":2016,\"credentialParams\":{\"credentials\":[" + credentials +
           "]},\"reportingParams\":{\"ein\":" + Quoted(ein) + "}}}";
}

std::string CredentialAnswer(const W2AuthField& field, const std::string& ein, const std::string& fieldText)
{
    // Stripping applies to the EIN as well: with stripChars "-", the EIN "12-3456789" is sent as
    // "123456789". It works on a copy, so the caller's EIN stays as typed for reportingParams.
    std::string answer = StrEqualNoCase(field.target, "EIN") ? ein : fieldText;
    if (!field.stripChars.empty())
        std::erase_if(answer, [&](char c) { return field.stripChars.find(c) != std::string::npos; });
    return answer;
}

}  // namespace W2Import
