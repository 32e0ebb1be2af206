/*
 * Asks the validation service its questions in JSON and prepares the rejection rules between two
 * of them. The rejection check is a chain: GetEfRejections fetches the rules,
 * FillRejectionRuleValues puts the return's values into them, ValidateEfRejectionFields sends them
 * back, and FailingRuleQuestions picks the questions out of that answer. Requests go out through
 * Efile::PostTaxpayerQuery. The client keeps the host pointer without owning it and reads the
 * return at each call, so the host has to outlive the client.
 */
#include "efile/validation/EFValidationClient.h"

#include "foundation/serial/JsonDocument.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/product/ProductInfo.h"
#include "online/http/ServerInfo.h"

namespace Quorin {

namespace {

constexpr int kTaxYear = 2016;
constexpr const char* kJsonHeader = "Content-Type: application/json; charset=UTF-8\r\n";
constexpr int kNoContent = 204;

Json::Value Ask(const char* endpoint, const std::string& body, std::uint32_t timeoutMs, int extraAccepted)
{
    const Efile::QueryReply reply = Efile::PostTaxpayerQuery(
        Service::QuorinApi, std::string("/EFValidation/") + endpoint, body, kJsonHeader, timeoutMs, extraAccepted);
    // A 204 gets past this test as ok, with an empty body that ParseReply turns into null.
    if (!reply.ok)
        return Json::Value();
    return EFValidationClient::ParseReply(reply.body);
}

}  // namespace

EFValidationClient::EFValidationClient(CTaxModuleManager* host, std::uint32_t timeoutMs)
    : host_(host), timeoutMs_(timeoutMs)
{
}

std::string EFValidationClient::Tin() const
{
    CTaxModule* federal = host_ != nullptr ? host_->FindModule("FEDERAL") : nullptr;
    return federal != nullptr ? std::string(federal->GetNamedTextString("TaxpayerSSN")) : std::string();
}

std::int32_t EFValidationClient::ReturnType() const
{
    const Tax::QuorinProductInfo* product = host_ != nullptr ? host_->GetProductInfo() : nullptr;
    return product != nullptr ? product->getReturnType() : 0;
}

std::string EFValidationClient::BuildRejectionsBody() const
{
    Tax::JsonDocument body;
    Json::Value& root = body.Root();
    root = Json::Value(Json::objectValue);
    // Without the federal module the Tin member is left out, whereas BuildStateLookupBody sends it
    // as an empty text.
    if (host_ != nullptr && host_->FindModule("FEDERAL") != nullptr)
        root["Tin"] = Tin();
    root["TaxYear"] = kTaxYear;
    root["ProductType"] = ReturnType();
    return body.ToString();
}

std::string EFValidationClient::BuildValidationBody(const Json::Value& rules)
{
    Tax::JsonDocument body;
    Json::Value& root = body.Root();
    root = Json::Value(Json::objectValue);
    root["TaxYear"] = kTaxYear;
    // The rules' members are copied after TaxYear is set, so a TaxYear of their own replaces it.
    // Anything but an object becomes the whole body instead: null rules are sent as null, without
    // TaxYear.
    if (rules.isObject()) {
        for (const std::string& name : rules.getMemberNames())
            root[name] = rules[name];
    } else {
        root = rules;
    }
    return body.ToString();
}

std::string EFValidationClient::BuildStateLookupBody() const
{
    Tax::JsonDocument body;
    Json::Value& root = body.Root();
    root = Json::Value(Json::objectValue);
    root["Tin"] = Tin();
    root["ProductType"] = ReturnType();
    root["TaxYear"] = kTaxYear;
    root["FirmId"] = 0;
    return body.ToString();
}

Json::Value EFValidationClient::ParseReply(const std::string& body)
{
    if (body.empty())
        return Json::Value();
    const Tax::JsonDocument document(body);
    return document.HasError() ? Json::Value() : document.GetValue();
}

std::vector<std::string> EFValidationClient::ParseStateList(const std::string& body)
{
    std::vector<std::string> states;
    const Json::Value reply = ParseReply(body);
    if (!reply.isArray())
        return states;
    // Entries that do not fit are passed over one by one and duplicates are kept:
    // [{"Module":"NY"},{"X":1},"CA"] gives just "NY".
    for (const Json::Value& entry : reply) {
        if (entry.isObject() && entry["Module"].isString())
            states.push_back(entry["Module"].asString());
    }
    return states;
}

Json::Value EFValidationClient::GetEfRejections()
{
    return Ask("GetEfRejections", BuildRejectionsBody(), timeoutMs_, kNoContent);
}

Json::Value EFValidationClient::ValidateEfRejectionFields(const Json::Value& rules)
{
    return Ask("ValidateEfRejectionFields", BuildValidationBody(rules), timeoutMs_, kNoContent);
}

std::vector<std::string> EFValidationClient::GetFullYearResidentStates()
{
    // No extra status is named here, so a 204 is not ok, unlike in the two rejection questions.
    const Efile::QueryReply reply = Efile::PostTaxpayerQuery(
        Service::QuorinApi, "/EFValidation/GetFullYearResidentStates", BuildStateLookupBody(), kJsonHeader,
        timeoutMs_);
    return reply.ok ? ParseStateList(reply.body) : std::vector<std::string>();
}

void FillRejectionRuleValues(Json::Value& rules, CTaxModule* federal)
{
    IFormManager* forms = federal != nullptr ? federal->GetFormManager() : nullptr;
    // isObject is asked first because looking up a name in a JSON array or text is an error in
    // jsoncpp, not a null.
    if (forms == nullptr || !rules.isObject() || !rules["Rules"].isArray())
        return;
    for (Json::Value& rule : rules["Rules"]) {
        if (!rule.isObject() || !rule["FormFields"].isArray())
            continue;
        for (Json::Value& entry : rule["FormFields"]) {
            if (!entry.isObject() || !entry["Form"].isString() || !entry["Field"].isString())
                continue;
            const std::uint16_t formId = forms->GetFormId(entry["Form"].asCString());
            if (formId == 0)
                continue;
            ICalcForm* copy = forms->GetFormCopy(formId, 1);
            const std::uint16_t fieldId = forms->GetFieldId(formId, entry["Field"].asCString(), 0);
            ICalcField* field = copy != nullptr && fieldId != 0 ? copy->GetField(fieldId) : nullptr;
            if (field == nullptr)
                continue;
            // The buffer starts zeroed and GetText is told 255, so the last byte stays zero and
            // the text always has an end.
            char text[256] = {};
            field->GetText(text, 255);
            entry["Value"] = std::string(text);
            // Removed last, since the form and field lookups above read their names from these
            // members. A second run skips the entry, as it has no Form any more.
            entry.removeMember("Form");
            entry.removeMember("Field");
        }
    }
}

std::vector<std::string> FailingRuleQuestions(const Json::Value& reply)
{
    std::vector<std::string> questions;
    if (!reply.isArray() && !reply.isObject())
        return questions;
    // Only the direct elements are looked at. A reply that is itself {"QrmlQuestion":"x"} gives
    // nothing, because its one member is a text and not an object.
    const auto take = [&](const Json::Value& element) {
        if (element.isObject() && element["QrmlQuestion"].isString())
            questions.push_back(element["QrmlQuestion"].asString());
    };
    if (reply.isArray()) {
        for (const Json::Value& element : reply) take(element);
    } else {
        for (const std::string& name : reply.getMemberNames()) take(reply[name]);
    }
    return questions;
}

}  // namespace Quorin
