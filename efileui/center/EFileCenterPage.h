// The E-File Center's page of links: which links a return shows and the
// command each one stands for. Standard library only.
#pragma once

#include <string>
#include <vector>

namespace EfileCenter {

struct CenterLink {
    const char* href;
    const char* text;
    const char* description;
    int command;
};

// The links in page order: five for every return, the IRS refund status as
// a sixth on a 1040 return only.
std::vector<CenterLink> LinksFor(bool is1040);

// The page: each link in bold with its description, one paragraph each.
std::string CenterPage(bool is1040);

// The command of a link the page shows; 0 for any other href.
int CommandOfLink(const std::string& href, bool is1040);

}  // namespace EfileCenter
