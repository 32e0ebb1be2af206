#include "interview/qrml/PrepaidCardEnrollment.h"

#include "foundation/crypto/TextCipher.h"
#include "foundation/log/ILogger.h"
#include "modules/host/CTaxModuleManager.h"
#include "online/http/ServerBuilder.h"
#include "online/http/mfcSendHttpRequest.h"

namespace Quorin {

namespace {

constexpr std::string_view kApplicationPage = "Amex/Application";
constexpr const char* kExistingAccountPage = "Amex/ExistingAccount";

}  // namespace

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
    if (body.empty())
        return false;
    const ServerBuilder server(Service::ServerAmex);
    // The existing-account page stands beside the application page of the
    // service table ("s_efbilling_api/" in production).
    std::string path = server.getPath();
    const std::size_t page = path.rfind(kApplicationPage);
    path = page != std::string::npos ? path.substr(0, page) : (path.empty() ? path : path + "/");
    path += kExistingAccountPage;
    if (path.front() != '/')
        path.insert(0, "/");
    try {
        mfcUtils::mfcSendHttpRequest request(server.isSecure(), server.getHost(), path, body.data(),
                                             static_cast<std::uint32_t>(body.size()), mfcUtils::HttpVerb::Post,
                                             "Content-Type: application/json; charset=UTF-8\r\n", server.getPort(),
                                             timeoutMs, -1);
        if (request.isOk())
            return true;
        if (request.getStatusCode() == 503)
            Tax::Log(2, "PrepaidCardEnrollment::HasExistingAccount the card service is unavailable (503)");
    } catch (...) {
        // No session at all: the same as a failed request.
    }
    return false;
}

}  // namespace Quorin
