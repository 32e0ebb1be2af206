// The hosts of the web services and the per-service address override read from the settings.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// A service address as the override setting gives it.
struct ServiceAddress {
    // "http", "https" or empty (the service's own choice stays).
    std::string scheme;
    // Lower-cased server name or IPv4 address.
    std::string host;
    // 0: the scheme's default port.
    std::uint16_t port = 0;
};

// Parses "[http://|https://]host[:port][/]" (blanks around it ignored). The
// host is letters, digits, '.', '-' and '_'; the port 1 to 65535. Anything
// else (a path, a user, a query, a second colon) is refused with a reason in
// `error`, so a damaged setting can never point a request somewhere
// unintended.
std::optional<ServiceAddress> ParseServiceAddress(const std::string& text, std::string& error);

// The settings section of the per-service overrides: key = the service id in
// decimal, value = an address for ParseServiceAddress. Tests and the test mode
// point any service at the loopback fake server with it.
inline constexpr const char* kServiceAddressSection = "SERVICEADDRESS";

// The override of one service; empty when none is set or the value is
// refused (which is logged).
std::optional<ServiceAddress> ServiceAddressOverride(int serviceId);

// The host roles of the deployment. Each has a compiled-in default and may be
// replaced by the string setting SERVICEHOSTS/<role key>.
struct ServiceHosts {
    std::string mainWebHost;           // "MainWebHost"
    std::string preProductionHost;     // "PreProductionHost"
    std::string preProductionMefHost;  // "PreProductionMefHost"
    std::string mefHost;               // "MefHost"
    std::string fixedTestHost;         // "FixedTestHost"
    std::string practiceDevHost;       // "PracticeDevHost"
    std::string onlineDevHost;         // "OnlineDevHost"
    std::string donationHost;          // "DonationHost"
    std::string localNetworkTestHost;  // "LocalNetworkTestHost"
    std::string leadFormHost;          // "LeadFormHost"

    // The roles as the settings give them now.
    static ServiceHosts Current();
    // The test host: SETTINGS/TestModeDomain when not empty, else the fixed test host.
    std::string testHost() const;
};
