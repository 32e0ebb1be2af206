/*
 * Turns the open return into one status request item, posts it and hands back the parsed reply.
 * AskReturnStatus chains the two steps: StatusItemOf builds the item from the federal module and
 * the product, then AskEfileStatus sends it. A step that cannot finish gives nullopt, which ends
 * the chain before a later step runs.
 */
#include "efile/status/EfileStatusService.h"

#include "foundation/crypto/TextCipher.h"
#include "foundation/misc/MiscTextFields.h"
#include "foundation/strings/xstring.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/product/ProductInfo.h"
#include "online/http/ServerInfo.h"

namespace Quorin {

std::optional<StatusRequestItem> StatusItemOf(CTaxModuleManager* host)
{
    CTaxModule* federal = host != nullptr ? host->GetFederalModule() : nullptr;
    const Tax::QuorinProductInfo* product = host != nullptr ? host->GetProductInfo() : nullptr;
    if (federal == nullptr || product == nullptr)
        return std::nullopt;
    const std::string number(federal->GetNamedTextString(product->isBusinessReturn() ? "EIN" : "TaxpayerSSN"));
    // Separators go before enciphering, so "12-3456789" is enciphered as "123456789".
    const std::string digits = Misc::KeepDigits(number);
    Tax::xstring cipher;
    // A number without digits is refused before the cipher, and an empty cipher text counts as a
    // failure, so no item leaves here with an empty tin.
    if (digits.empty() || !Tax::EncryptDigitsKeyA(Tax::xstring(digits.c_str()), cipher) || cipher.IsEmpty())
        return std::nullopt;
    StatusRequestItem item;
    item.tin = cipher.c_str();
    item.efin = federal->GetNamedTextString("EFIN").c_str();
    item.productType = product->getReturnType();
    return item;
}

std::optional<EfileStatusReply> AskEfileStatus(const std::vector<StatusRequestItem>& items, std::uint32_t timeoutMs)
{
    const Efile::QueryReply reply = Efile::PostTaxpayerQuery(Service::ServerEFSimpleStatus, "",
                                                             EFileStatusRequest::BuildRequestXml(items),
                                                             "Content-Type: text/xml; charset=utf-8\r\n", timeoutMs);
    if (!reply.ok)
        return std::nullopt;
    return EFileStatusRequest::ParseReply(reply.body);
}

std::optional<EfileStatusReply> AskReturnStatus(CTaxModuleManager* host, std::uint32_t timeoutMs)
{
    const std::optional<StatusRequestItem> item = StatusItemOf(host);
    if (!item)
        return std::nullopt;
    return AskEfileStatus({*item}, timeoutMs);
}

}  // namespace Quorin
