// The script the browser injects into every document of its page: it defines
// `window.external` with the fixed "CTB_" names, catches page-button and
// local-page links and posted forms, and keeps the program's mirror of the
// page's state current.
#pragma once

#include <string>
#include <string_view>

namespace HtmlBrowser {

// The script for one browser. `origin` is "scheme://host" of the program's
// pages (the script acts only in documents of that scheme); `token` names
// the browser in each call (letters and digits only). In documents of
// `trustedOrigin` (a web origin as the page writes it, "https://host[:port]";
// empty: none) it defines only the remote calls and catches only the remote
// posts of BridgeCall.h.
std::string BridgeScriptSource(std::string_view scheme, std::string_view origin, std::string_view token,
                               std::string_view trustedOrigin = {});

}  // namespace HtmlBrowser
