#pragma once

#include <cstdint>
#include <string>

namespace Quorin {

// What the mark-up asks of the web services: the addresses of the web
// site's pages and the blocking questions some keywords, macros and
// elements put while a page is built. The program installs the answers over
// the request layer at start-up; until then (and in tests that install
// nothing) every question goes unanswered and every address is empty.
// Each request blocks the page build at most for the time-out it is given.
class IMarkupServices {
public:
    virtual ~IMarkupServices() = default;

    // The address of a page of the program's web site (service 1).
    virtual std::string WebPageAddress(const std::string& page, bool secure) = 0;
    // The redirect-page address of a web link named by the mark-up; empty
    // when the name is no link.
    virtual std::string WebLinkAddress(const std::string& name) = 0;
    // The services are the test servers.
    virtual bool IsTestMode() = 0;

    // The e-file service's connection test: true only for a 200 answer.
    virtual bool TestEfileConnection(std::uint32_t timeoutMs) = 0;
    // The prepaid-card service's status for the JSON question whether the
    // taxpayer holds an account; 0 when no answer was read.
    virtual int AskPriorCardAccount(const std::string& requestJson, std::uint32_t timeoutMs) = 0;
};

// No service: every question unanswered, every address empty.
class NoMarkupServices : public IMarkupServices {
public:
    std::string WebPageAddress(const std::string& page, bool secure) override;
    std::string WebLinkAddress(const std::string& name) override;
    bool IsTestMode() override;
    bool TestEfileConnection(std::uint32_t timeoutMs) override;
    int AskPriorCardAccount(const std::string& requestJson, std::uint32_t timeoutMs) override;
};

// The installed services, else the default.
IMarkupServices& MarkupServices();
// Installs the services (null restores the default); answers the previous.
IMarkupServices* SetMarkupServices(IMarkupServices* services);

}  // namespace Quorin
