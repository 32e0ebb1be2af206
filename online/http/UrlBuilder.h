// A complete web address for a service and a page, for pages shown in the user's browser.
#pragma once

#include <string>

#include "online/http/ServerBuilder.h"

class UrlBuilder : public ServerBuilder {
public:
    // page: a path relative to the service, or a whole address for
    // Service::urlFullPath. With openInBrowser the address is opened in the
    // user's browser (OpenInExternalBrowser) at once. secure asks for https.
    UrlBuilder(int id, const std::string& page, bool openInBrowser, bool secure);
    ~UrlBuilder() override;

    // The composed address.
    std::string url;
};
