// The Professional Reports window goes only to the practice site's https
// pages: each navigation checked against the configured site.
#include "reports/tools/ProReportAddress.h"

#include <gtest/gtest.h>

namespace {

// Each row gives an address, the configured site and whether the window may go there. Rows that
// differ in one detail stand close together, so a failure points at the rule that changed.
TEST(ProReportAddress, OnlyHttpsPagesOfThePracticeSite)
{
    // Scheme and host match in any letter case, and the whole host must be equal: a longer name
    // that merely begins or ends with the site is refused. No port means 443, so ":443" matches a
    // site without one and ":444" does not. The site may be a bare host, a host with a port, or an
    // https address ending in a slash, but not one with a path. A user name before the host is
    // refused even when the host is right.
    const struct {
        const char* address;
        const char* site;
        bool allowed;
    } cases[] = {
        {"https://reports.example.com/tax_redirect.asp?link=2016_PrepReports&firmid=4", "reports.example.com", true},
        {"https://reports.example.com", "reports.example.com", true},
        {"HTTPS://Reports.Example.COM/charts#top", "reports.example.com", true},
        {"https://reports.example.com:443/x", "https://reports.example.com/", true},
        {"https://reports.example.com:8443/x", "reports.example.com:8443", true},
        {"https://reports.example.com?q=1", "reports.example.com", true},
        {"https://reports.example.com\\path", "reports.example.com", true},
        // other schemes
        {"http://reports.example.com/", "reports.example.com", false},
        {"file:///home/user/.ssh/id_rsa", "reports.example.com", false},
        {"javascript:alert(1)", "reports.example.com", false},
        {"data:text/html,<b>x</b>", "reports.example.com", false},
        {"about:blank", "reports.example.com", false},
        {" https://reports.example.com/", "reports.example.com", false},
        // other hosts and ports
        {"https://reports.example.com.evil.net/", "reports.example.com", false},
        {"https://evilreports.example.com/", "reports.example.com", false},
        {"https://example.com/", "reports.example.com", false},
        {"https://reports.example.com@evil.net/", "reports.example.com", false},
        {"https://user:pw@reports.example.com/", "reports.example.com", false},
        {"https://reports.example.com:444/", "reports.example.com", false},
        {"https://reports.example.com:8443/", "reports.example.com", false},
        {"https://reports.example.com:/", "reports.example.com", false},
        {"https://reports.example.com:x/", "reports.example.com", false},
        {"https:///reports.example.com", "reports.example.com", false},
        {"https://", "reports.example.com", false},
        // no usable site configured
        {"https://reports.example.com/", "", false},
        {"https://reports.example.com/", "reports.example.com/path", false},
    };
    // The message names both the address and the site, because the same address appears with more
    // than one site.
    for (const auto& c : cases)
        EXPECT_EQ(Reports::IsProReportAddress(c.address, c.site), c.allowed) << c.address << " on " << c.site;
}

}  // namespace
