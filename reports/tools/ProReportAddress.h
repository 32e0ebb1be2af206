// Where the Professional Reports window may go: only pages of the practice
// site, over https. The window asks this of every navigation, its own first
// load and every link and redirect of the site's pages alike.
#pragma once

#include <string>

namespace Reports {

// True when `address` is "https://" + the site's host (any case), with the
// site's port or none for 443, followed by nothing, or by a path, query or
// fragment. `site` is the configured site address, "host" or "host:port"
// (a leading "https://" and a trailing "/" are allowed). Refused: another
// scheme, a user before the host ("https://site@elsewhere"), another host or
// port, a host that merely begins or ends like the site's, an empty site.
bool IsProReportAddress(const std::string& address, const std::string& site);

}  // namespace Reports
