// Replies of the e-file validation service: the rules, the failing rules'
// questions and the full-year resident states read out of any text, and
// the rules sent back.
#include <cstddef>
#include <cstdint>
#include <string>

#include "efile/validation/EFValidationClient.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string body(reinterpret_cast<const char*>(data), size);
    Json::Value reply = Quorin::EFValidationClient::ParseReply(body);
    (void)Quorin::FailingRuleQuestions(reply);
    (void)Quorin::EFValidationClient::ParseStateList(body);
    Quorin::FillRejectionRuleValues(reply, nullptr);
    (void)Quorin::EFValidationClient::BuildValidationBody(reply);
    return 0;
}
