#pragma once

#include <cstdint>
#include <string>

class CTaxModuleManager;

namespace Quorin {

// Payment of the balance due, or of the extension payment (VPSType "10402"),
// by card through the payment service (service 42). The payer, expiry and
// amount come from the VPS fields of the federal module, the card number and
// security code from the e-file worksheet's card fields (PaymentCardFields.h,
// the fields the e-file copy blanks); the outcome goes back into the
// approval, failure and error-text fields of the payment kind. The card
// number and its security code are sent once and never kept: the return
// keeps only the card's last four digits, its expiry, the amount and the
// service's transaction id; the entered number and code are cleared.
class VpsClient {
public:
    static constexpr std::uint32_t kTimeoutMs = 60000;

    explicit VpsClient(CTaxModuleManager* host) : host_(host) {}
    virtual ~VpsClient() = default;

    std::string BuildRequestBody(const std::string& paymentKind);
    bool Submit();

    // Only the last four digits of a card number.
    static std::string LastDigits(const std::string& cardNumber);

private:
    CTaxModuleManager* host_;
    std::int64_t amount_ = 0;
    std::string cardNumber_;
    std::string cardCode_;
    std::string cardExpiry_;
    bool extension_ = false;
};

}  // namespace Quorin
