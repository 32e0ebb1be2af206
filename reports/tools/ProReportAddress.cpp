#include "reports/tools/ProReportAddress.h"

#include <string_view>

#include "foundation/strings/StrHelpers.h"

namespace Reports {

namespace {

constexpr std::string_view kHttps = "https://";

struct Authority {
    std::string host;
    std::string port;
};

// "host[:port]" lower-cased; the port "443" when none is given. False for an
// empty host, a user part, a second colon or a port that is no number.
bool ReadAuthority(std::string_view text, Authority& out)
{
    if (text.empty() || text.find('@') != std::string_view::npos) return false;
    const std::size_t colon = text.find(':');
    out.host = AsciiLower(text.substr(0, colon));
    out.port = colon == std::string_view::npos ? "443" : std::string(text.substr(colon + 1));
    if (out.host.empty() || out.port.empty() || out.port.size() > 5) return false;
    for (char c : out.port)
        if (c < '0' || c > '9') return false;
    while (out.port.size() > 1 && out.port.front() == '0') out.port.erase(0, 1);
    for (char c : out.host)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-')) return false;
    return true;
}

}  // namespace

bool IsProReportAddress(const std::string& address, const std::string& site)
{
    std::string_view siteText = site;
    if (StrStartsWithNoCase(siteText, kHttps)) siteText.remove_prefix(kHttps.size());
    if (!siteText.empty() && siteText.back() == '/') siteText.remove_suffix(1);
    Authority allowed;
    if (!ReadAuthority(siteText, allowed)) return false;

    std::string_view text = address;
    if (!StrStartsWithNoCase(text, kHttps)) return false;
    text.remove_prefix(kHttps.size());
    // The engine reads a backslash after the host as a slash.
    const std::size_t end = text.find_first_of("/?#\\");
    Authority asked;
    if (!ReadAuthority(text.substr(0, end), asked)) return false;
    return asked.host == allowed.host && asked.port == allowed.port;
}

}  // namespace Reports
