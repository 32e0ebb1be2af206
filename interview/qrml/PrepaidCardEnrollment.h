#pragma once

#include <cstdint>
#include <string>

class CTaxModuleManager;

namespace Quorin {

// The prepaid-card partner service's question whether the taxpayer already
// holds a card account. The record is read from the return's federal module;
// the taxpayer's number travels enciphered in a JSON body, never in the
// address.
class PrepaidCardEnrollment {
public:
    static constexpr std::uint32_t kTimeoutMs = 120000;

    explicit PrepaidCardEnrollment(CTaxModuleManager* modules) : moduleManager(modules) {}

    // One blocking question (MarkupServices); true when the service answers
    // with success. False on any failure (no number, no service, a refusal).
    bool HasExistingAccount(std::uint32_t timeoutMs = kTimeoutMs);

    // The JSON body sent; empty when the return has no taxpayer number.
    std::string BuildRequest() const;

private:
    CTaxModuleManager* moduleManager;
};

}  // namespace Quorin
