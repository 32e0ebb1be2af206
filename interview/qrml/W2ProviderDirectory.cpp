#include "interview/qrml/W2ProviderDirectory.h"

#include <json/json.h>

#include <algorithm>
#include <cctype>
#include <memory>

#include "foundation/serial/JsonDocument.h"
#include "foundation/strings/PercentCoding.h"
#include "foundation/strings/StrHelpers.h"
#include "online/http/ServerBuilder.h"
#include "online/http/ServerMode.h"
#include "online/http/mfcSendHttpRequest.h"

namespace Quorin {
namespace {

std::string Text(const Json::Value& object, const char* name)
{
    const Json::Value& value = object[name];
    if (value.isNull())
        return {};
    if (!value.isString())
        throw Json::LogicError("not a text");
    return value.asString();
}

const Json::Value& NonEmptyArray(const Json::Value& object, const char* name)
{
    const Json::Value& value = object[name];
    if (!value.isArray() || value.empty())
        throw Json::LogicError("empty list");
    return value;
}

}  // namespace

std::string W2TargetFor(std::string_view authenticationText)
{
    const std::string upper = AsciiUpper(authenticationText);
    const auto has = [&](const char* part) { return upper.find(part) != std::string::npos; };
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
    return "EIN";
}

std::optional<W2ProviderInfo> ParseW2ProviderReply(std::string_view reply)
{
    if (reply.empty())
        return std::nullopt;
    const Tax::JsonDocument document{std::string(reply)};
    if (document.HasError() || !document.Root().isObject())
        return std::nullopt;
    try {
        const Json::Value& root = document.Root();
        const Json::Value& providers = NonEmptyArray(root, "providers");
        if (!root["foundEin"].isBool() || !root["foundEin"].asBool())
            return std::nullopt;
        std::optional<W2ProviderInfo> first;
        // Every provider must be usable; only the first one is shown.
        for (const Json::Value& provider : providers) {
            if (!provider.isObject())
                return std::nullopt;
            const Json::Value& help = provider["helpInfo"];
            if (!help.isNull() && !help.isObject())
                return std::nullopt;
            W2ProviderInfo info;
            info.helpText = help.isNull() ? std::string() : Text(help, "helpText");
            bool firstChannel = true;
            for (const Json::Value& channel : NonEmptyArray(provider, "channels")) {
                if (!channel.isObject() || !channel["authenticationInfo"].isObject())
                    return std::nullopt;
                const Json::Value& auth = channel["authenticationInfo"];
                const Json::Value& mapping = NonEmptyArray(auth, "authenticationMapping");
                std::vector<W2AuthField> fields;
                for (const Json::Value& credential : mapping) {
                    if (!credential.isObject())
                        return std::nullopt;
                    W2AuthField field{Text(credential, "id"), Text(credential, "authenticationText"), {}};
                    field.target = W2TargetFor(field.authenticationText);
                    fields.push_back(std::move(field));
                }
                for (const Json::Value& entity : NonEmptyArray(channel, "entityTypes"))
                    if (!entity.isObject())
                        return std::nullopt;
                if (firstChannel) {
                    info.instructionText = Text(auth, "instructionText");
                    info.fields = std::move(fields);
                    firstChannel = false;
                }
            }
            if (!first)
                first = std::move(info);
        }
        return first;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

W2ProviderDirectory& W2ProviderDirectory::Shared()
{
    static W2ProviderDirectory directory;
    return directory;
}

void W2ProviderDirectory::Clear()
{
    loadedEin.clear();
    info.reset();
}

void W2ProviderDirectory::Load(const std::string& ein)
{
    Clear();
    loadedEin = ein;
    if (ein.empty())
        return;
    const ServerBuilder server(Service::QuorinApi);
    std::string path = server.getPath();
    if (path.empty() || path.front() != '/')
        path.insert(0, "/");
    if (path.back() == '/')
        path.pop_back();
    path += "/W2Import/IsEinValid?isTest=";
    path += ServerMode::instance().isTest() ? "true" : "false";
    path += "&ein=" + Tax::PercentEncode(ein, {.keep = Tax::kUrlUnreservedMarks}) + "&olTaxId=0";
    try {
        mfcUtils::mfcSendHttpRequest request(server.isSecure(), server.getHost(), path, nullptr, 0,
                                             mfcUtils::HttpVerb::Post,
                                             "Content-Type: application/json; charset=UTF-8\r\n", server.getPort(),
                                             timeoutMs, 204);
        if (request.isOk())
            info = ParseW2ProviderReply(request.getResponse());
    } catch (...) {
        // No session at all: the same as an unanswered request.
    }
}

}  // namespace Quorin
