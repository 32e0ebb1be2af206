/*
 * Finds the employer on the current W-2, asks the W-2 import service about it and keeps the parsed
 * answer for the import pages. StartW2DownloadForCurrentW2 reads the EIN through W2ImportEin and
 * calls Load on the shared directory unless that already holds a usable answer for the EIN. Load
 * sends the request and hands the reply to ParseW2ProviderReply, which accepts it as a whole or
 * not at all. The EIN and the page build of the last request are kept beside the answer, so that a
 * failure is not asked again within one page.
 */
#include "interview/qrml/W2ProviderDirectory.h"

#include <json/json.h>

#include <algorithm>
#include <cctype>

#include "foundation/serial/JsonDocument.h"
#include "interview/qrml/MarkupServices.h"
#include "interview/qrml/PageBuild.h"
#include "foundation/strings/StrHelpers.h"
#include "modules/features/DisabledFeatures.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"

namespace Quorin {
namespace {

// A missing member reads as null and so gives an empty text, just like an explicit null. Another
// type throws, which ParseW2ProviderReply turns into "no usable answer".
std::string Text(const Json::Value& object, const char* name)
{
    const Json::Value& value = object[name];
    if (value.isNull())
        return {};
    if (!value.isString())
        throw Json::LogicError("not a text");
    return value.asString();
}

// A missing member throws here too, because null is not an array. The reference points into the
// parsed document and must not outlive it.
const Json::Value& NonEmptyArray(const Json::Value& object, const char* name)
{
    const Json::Value& value = object[name];
    if (!value.isArray() || value.empty())
        throw Json::LogicError("empty list");
    return value;
}

}  // namespace

// The tests run from top to bottom and the first match wins, so their order is part of the rule:
// "SSN and first name" gives Text4, not Text1. The parts may stand anywhere in the text, in either
// case. A question that matches nothing is answered from the EIN field.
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
    // The helpers report a malformed member by throwing; the catch below makes that the same empty
    // result as the early returns.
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
            // Help may be missing or null, which leaves the help text empty, but any other
            // non-object rejects the reply.
            const Json::Value& help = provider["helpInfo"];
            if (!help.isNull() && !help.isObject())
                return std::nullopt;
            W2ProviderInfo info;
            info.helpText = help.isNull() ? std::string() : Text(help, "helpText");
            bool firstChannel = true;
            // Later channels go through the same checks as the first, so one malformed channel
            // rejects the reply although its fields are dropped.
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
                // The entity types are only checked for their form; nothing of them is kept.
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
    askedBuild = 0;
}

// Does not look whether a usable answer is already held; callers test IsLoaded first to save the
// request. Example: a request fails in build 7, a second call for the same EIN in build 7 returns
// at once, and a call in build 8 asks again.
void W2ProviderDirectory::Load(const std::string& ein)
{
    // Every macro of one page shares the page's one answer, or its failure.
    const std::uint64_t build = PageBuild::Current();
    // Build 0 never counts as a repeat, so such calls ask each time.
    if (build != 0 && build == askedBuild && ein == loadedEin)
        return;
    // Clearing first keeps the former employer's providers from standing under the new EIN if the
    // request fails. The EIN and build are noted before asking so that a failure is remembered as
    // well.
    Clear();
    loadedEin = ein;
    askedBuild = build;
    if (ein.empty())
        return;
    if (const std::optional<std::string> reply = MarkupServices().AskW2Employer(ein, timeoutMs))
        info = ParseW2ProviderReply(*reply);
}

}  // namespace Quorin

namespace Misc {

std::string W2ImportEin(CTaxModuleManager* host, std::uint16_t copyNumber)
{
    if (host == nullptr)
        return {};
    // The switch document of the return type decides; the host's fixed
    // "W2IMPORT" rule, which stops the import for every type once one is
    // chosen, would leave the import pages on their fallback texts for good.
    if (host->GetDisabledFeatures() != nullptr &&
        host->GetDisabledFeatures()->isSwitchedOffByDocument(Tax::xstring("W2IMPORT")))
        return {};
    // Each step runs only if the one before it gave something: an id of 0 or a null pointer passes
    // down the chain and ends as an empty text.
    CTaxModule* federal = host->GetFederalModule();
    IFormManager* forms = federal != nullptr ? federal->GetFormManager() : nullptr;
    const std::uint16_t formId = forms != nullptr ? forms->GetFormId("USDW2") : 0;
    ICalcForm* copy = formId != 0 && copyNumber != 0 ? forms->GetFormCopy(formId, copyNumber) : nullptr;
    const std::uint16_t fieldId = copy != nullptr ? forms->GetFieldId(formId, "EIN", 0) : 0;
    ICalcField* field = fieldId != 0 ? copy->GetField(fieldId) : nullptr;
    if (field == nullptr)
        return {};
    constexpr std::size_t kMostEinCharacters = 50;
    // One character more than the limit for the terminator; the zero fill makes the text empty if
    // nothing is written to it.
    char text[kMostEinCharacters + 1] = {};
    field->GetText(text, sizeof text);
    return text;
}

// The result lies in the shared directory, not in the return value. An empty EIN sends no request
// and leaves the directory as it was.
bool StartW2DownloadForCurrentW2(CTaxModuleManager* host, std::uint16_t copyNumber)
{
    const std::string ein = W2ImportEin(host, copyNumber);
    if (ein.empty())
        return false;
    Quorin::W2ProviderDirectory& directory = Quorin::W2ProviderDirectory::Shared();
    if (!directory.IsLoaded(ein))
        directory.Load(ein);
    return false;
}

}  // namespace Misc
