#pragma once

#include <cstdint>
#include <string>

class CTaxModuleManager;

namespace Quorin {

// The prepaid-card partner service's question whether the applicant already
// holds a card for the tax year. The applicant's number (DCSSN of the federal
// module) travels in the JSON body, never in the address.
class PrepaidCardEnrollment {
public:
    static constexpr std::uint32_t kTimeoutMs = 120000;

    explicit PrepaidCardEnrollment(CTaxModuleManager* modules) : moduleManager(modules) {}

    // One blocking question (MarkupServices); true when the service answers
    // with success. False on any failure (no number, no service, a refusal).
    bool HasExistingAccount(std::uint32_t timeoutMs = kTimeoutMs);

    // {"Tin":<DCSSN>,"TaxYear":"2016"}; empty when DCSSN is empty.
    std::string BuildRequest() const;

private:
    CTaxModuleManager* moduleManager;
};

}  // namespace Quorin
