#pragma once

#include "interview/qrml/MarkupServices.h"

namespace Quorin {

// The mark-up's web services over the request layer: each question is one
// blocking exchange (mfcSendHttpRequest) with the service's address from
// ServerBuilder, so the "SERVICEADDRESS/<id>" override reaches it. No
// identity number is ever put into an address: bodies carry them.
class OnlineMarkupServices : public IMarkupServices {
public:
    std::string WebPageAddress(const std::string& page, bool secure) override;
    std::string WebLinkAddress(const std::string& name) override;
    bool IsTestMode() override;
    // One POST with an empty JSON body to the billing service's desktop test
    // page (service 38).
    bool TestEfileConnection(std::uint32_t timeoutMs) override;
    // A POST of the XML to the e-file simple-status page (service 34).
    // A POST of the JSON to the card service's existing-account page
    // ("s_efbilling_api/Amex/ExistingAccount", "Amex/ExistingAccount" in test
    // mode) on the host of service 41; a 503 is logged.
    int AskPriorCardAccount(const std::string& requestJson, std::uint32_t timeoutMs) override;
};

}  // namespace Quorin
