/*
 * Reads from the settings where the web services are found. The role hosts fall back to
 * compiled-in defaults when their setting is empty, while a service's override goes through a
 * strict parser and is logged and ignored if it is refused. Nothing is cached here, so each call
 * sees the settings as they are at that moment.
 */
#include "online/http/ServiceAddress.h"

#include <algorithm>
#include <cctype>

#include "foundation/log/ILogger.h"
#include "foundation/services/AppServices.h"
#include "foundation/strings/StrHelpers.h"

namespace {

// The parameter is unsigned because std::isalnum is undefined for negative values, which a plain
// char above 127 can have.
bool IsHostCharacter(unsigned char c)
{
    return std::isalnum(c) || c == '.' || c == '-' || c == '_';
}

std::string Setting(const char* key, const char* fallback)
{
    // An empty setting counts as not set, so a role can't be blanked out through the settings.
    std::string value = Tax::AppServices().GetProfileString("SERVICEHOSTS", key, "");
    return value.empty() ? std::string(fallback) : value;
}

}  // namespace

std::optional<ServiceAddress> ParseServiceAddress(const std::string& text, std::string& error)
{
    std::string rest = StrTrimmed(text);
    ServiceAddress address;
    const std::string lower = AsciiLower(rest);
    if (lower.rfind("https://", 0) == 0) {
        address.scheme = "https";
        rest = rest.substr(8);
    } else if (lower.rfind("http://", 0) == 0) {
        address.scheme = "http";
        rest = rest.substr(7);
    } else if (lower.find("://") != std::string::npos) {
        error = "only http and https are allowed";
        return std::nullopt;
    }
    // One closing slash is forgiven. A second one, or a path, leaves a '/' in the host or port,
    // and the checks below refuse it.
    if (!rest.empty() && rest.back() == '/')
        rest.pop_back();

    // Without a colon this is npos, and the substr below then takes the whole text as the host.
    std::size_t colon = rest.find(':');
    std::string host = rest.substr(0, colon);
    if (host.empty()) {
        error = "no host";
        return std::nullopt;
    }
    // 253 is the longest name DNS allows. The character check also refuses a user part, a query
    // and a path, since '@', '?' and '/' aren't in the set.
    if (host.size() > 253 || !std::all_of(host.begin(), host.end(), IsHostCharacter)) {
        error = "the host holds characters a server name cannot have";
        return std::nullopt;
    }
    address.host = AsciiLower(host);
    if (colon != std::string::npos) {
        std::string digits = rest.substr(colon + 1);
        // The limit of five digits keeps std::stol from overflowing. A second colon fails the
        // digit test, while "70000" passes here and is stopped by the range check.
        if (digits.empty() || digits.size() > 5 ||
            !std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isdigit(c); })) {
            error = "the port is not a number";
            return std::nullopt;
        }
        long port = std::stol(digits);
        if (port < 1 || port > 65535) {
            error = "the port is outside 1 to 65535";
            return std::nullopt;
        }
        address.port = static_cast<std::uint16_t>(port);
    }
    // On success a reason left in the caller's string by an earlier call is removed.
    error.clear();
    return address;
}

std::optional<ServiceAddress> ServiceAddressOverride(int serviceId)
{
    const std::string value =
        Tax::AppServices().GetProfileString(kServiceAddressSection, std::to_string(serviceId), "");
    // No override is the normal case, so it returns without a log line.
    if (value.empty())
        return std::nullopt;
    std::string error;
    std::optional<ServiceAddress> address = ParseServiceAddress(value, error);
    if (!address) {
        const std::string line = "ServiceAddressOverride ignores the address of service " + std::to_string(serviceId) +
                                 ": " + error;
        Tax::Log(2, line.c_str());
    }
    // After a refusal this is empty, so the caller goes on with the service's ordinary host.
    return address;
}

ServiceHosts ServiceHosts::Current()
{
    ServiceHosts hosts;
    hosts.mainWebHost = Setting("MainWebHost", "www.quorin.com");
    hosts.preProductionHost = Setting("PreProductionHost", "preprod.quorin.com");
    hosts.preProductionMefHost = Setting("PreProductionMefHost", "preprod-mef.quorin.com");
    hosts.mefHost = Setting("MefHost", "mef.quorin.com");
    hosts.fixedTestHost = Setting("FixedTestHost", "test.quorin.com");
    hosts.practiceDevHost = Setting("PracticeDevHost", "dev-practice.quorin.com");
    hosts.onlineDevHost = Setting("OnlineDevHost", "dev-online.quorin.com");
    hosts.donationHost = Setting("DonationHost", "donate.quorin.com");
    hosts.localNetworkTestHost = Setting("LocalNetworkTestHost", "192.168.1.20");
    hosts.leadFormHost = Setting("LeadFormHost", "forms.quorin-partners.com");
    return hosts;
}

std::string ServiceHosts::testHost() const
{
    // This is read at the time of the call and isn't part of the snapshot that Current() takes.
    std::string domain = Tax::AppServices().GetProfileString("SETTINGS", "TestModeDomain", "");
    return domain.empty() ? fixedTestHost : domain;
}
