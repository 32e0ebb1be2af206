// The e-file validation service: the rejection rules of earlier filings of
// this taxpayer, the check of those rules against the return's fields, and
// the states the taxpayer filed in as a full-year resident. Every failure
// (refused, unanswered, not accepted, not JSON) reads as nothing found.
#pragma once

#include <json/json.h>

#include <cstdint>
#include <string>
#include <vector>

#include "efile/validation/TaxpayerQuery.h"

class CTaxModule;
class CTaxModuleManager;

namespace Quorin {

class EFValidationClient {
public:
    explicit EFValidationClient(CTaxModuleManager* host, std::uint32_t timeoutMs = Efile::kQueryTimeoutMs);

    // The parsed reply; null on any failure (a 204 reply included).
    Json::Value GetEfRejections();
    // rules: what GetEfRejections gave, with the field values filled in.
    Json::Value ValidateEfRejectionFields(const Json::Value& rules);
    // The reply's "Module" texts in reply order; empty on any failure.
    std::vector<std::string> GetFullYearResidentStates();

    std::string BuildRejectionsBody() const;
    static std::string BuildValidationBody(const Json::Value& rules);
    std::string BuildStateLookupBody() const;

    // The readers of the replies' bodies, for any bytes.
    static Json::Value ParseReply(const std::string& body);
    static std::vector<std::string> ParseStateList(const std::string& body);

private:
    std::string Tin() const;
    std::int32_t ReturnType() const;

    CTaxModuleManager* host_;
    std::uint32_t timeoutMs_;
};

// Fills the rules between the two calls: every FormFields entry whose form,
// copy 1 and field exist in the federal module gets its "Value" and loses
// "Form" and "Field"; the others stay as they are.
void FillRejectionRuleValues(Json::Value& rules, CTaxModule* federal);
// The interview questions of the rules that still fail: every element of
// the reply with a "QrmlQuestion" text.
std::vector<std::string> FailingRuleQuestions(const Json::Value& reply);

}  // namespace Quorin
