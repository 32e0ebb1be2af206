// An address the Professional Reports window is asked to go to, and the
// practice site it is checked against: "address\nsite". An accepted address
// is https, names no user and gives the site's host right after the scheme.
#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/strings/StrHelpers.h"
#include "reports/tools/ProReportAddress.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::size_t cut = input.find('\n');
    const std::string address = input.substr(0, cut);
    const std::string site = cut == std::string::npos ? std::string("reports.example.com") : input.substr(cut + 1);
    if (!Reports::IsProReportAddress(address, site)) return 0;
    if (!StrStartsWithNoCase(address, "https://")) __builtin_trap();
    const std::string rest = address.substr(8);
    const std::string authority = rest.substr(0, rest.find_first_of("/?#\\"));
    if (authority.empty() || authority.find('@') != std::string::npos) __builtin_trap();
    std::string host = site;
    if (StrStartsWithNoCase(host, "https://")) host.erase(0, 8);
    host = host.substr(0, host.find_first_of(":/"));
    if (!StrEqualNoCase(authority.substr(0, authority.find(':')), host)) __builtin_trap();
    return 0;
}
