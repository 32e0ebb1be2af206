#include "interview/qrml/PrepaidCardEnrollment.h"

#include "foundation/crypto/TextCipher.h"
#include "interview/qrml/MarkupServices.h"
#include "modules/host/CTaxModuleManager.h"

namespace Quorin {

std::string PrepaidCardEnrollment::BuildRequest() const
{
    CTaxModule* federal = moduleManager != nullptr ? moduleManager->GetModuleAt(1) : nullptr;
    const Tax::QuorinProductInfo* info = moduleManager != nullptr ? moduleManager->GetProductInfo() : nullptr;
    if (federal == nullptr || info == nullptr)
        return {};
    const std::string number(federal->GetNamedTextString("TaxpayerSSN"));
    std::string digits;
    for (char c : number) {
        if (c >= '0' && c <= '9')
            digits += c;
    }
    Tax::xstring cipher;
    if (digits.empty() || !Tax::EncryptDigitsKeyA(Tax::xstring(digits.c_str()), cipher) || cipher.IsEmpty())
        return {};
    // The cipher text is hexadecimal digits: nothing to escape.
    return "{\"TaxpayerSSN\":\"" + std::string(static_cast<const char*>(cipher)) +
           "\",\"ReturnType\":" + std::to_string(info->getReturnType()) + "}";
}

bool PrepaidCardEnrollment::HasExistingAccount(std::uint32_t timeoutMs)
{
    const std::string body = BuildRequest();
    return !body.empty() && MarkupServices().AskPriorCardAccount(body, timeoutMs) == 200;
}

}  // namespace Quorin
