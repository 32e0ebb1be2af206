// The card fields of the e-file worksheet, named once for the two sides that
// must agree on them: the card-payment client reads, sends and clears the
// card there and keeps the approved card's last digits there, and the e-file
// copy blanks every one of them.
#pragma once

namespace Efile::PaymentCard {

inline constexpr const char* kWorksheet = "USWEFWKSHT";
// The card of the filing fee.
inline constexpr const char* kFeeNumber = "CCNumber";
inline constexpr const char* kFeeCode = "CCCCVNumber";
// The card of the payment of the tax due or of the extension payment.
inline constexpr const char* kNumber = "VPSCCNumber";
inline constexpr const char* kCode = "VPSCCCCVNumber";
// What the payment service approved.
inline constexpr const char* kApprovedNumber = "AuthVPSCCNumber";
inline constexpr const char* kApprovedCode = "AuthVPSCCCCVNumber";

inline constexpr const char* kAllFields[] = {kFeeNumber, kFeeCode, kNumber, kCode, kApprovedNumber, kApprovedCode};

}  // namespace Efile::PaymentCard
