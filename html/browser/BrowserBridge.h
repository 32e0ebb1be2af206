// The page-call bridge of one browser: the random token its page's script
// calls it by, and the answers to the script's calls (the page's
// `window.external` calls through the call table, links, posted forms and
// the page-state reports).
#pragma once

#include <optional>
#include <string>

#include "html/browser/BridgeCall.h"
#include "html/browser/PageState.h"

class CTaxBrowser;

namespace HtmlBrowser {

class PageCallBridge {
public:
    explicit PageCallBridge(CTaxBrowser& browser);
    ~PageCallBridge();
    PageCallBridge(const PageCallBridge&) = delete;
    PageCallBridge& operator=(const PageCallBridge&) = delete;

    // The browser whose token this is; null when none.
    static CTaxBrowser* Find(const std::string& token);
    const std::string& Token() const { return m_token; }

    // The answer to one call of the page's script.
    BridgeValue Handle(const BridgeRequest& request);
    // The answer to a call of a trusted web page's script: only the remote
    // calls and posts (BridgeCall.h); nothing for any other.
    std::optional<BridgeValue> HandleRemote(const BridgeRequest& request);
    // The mirror of the page's state, as its script last reported it.
    const PageState& State() const { return m_state; }

private:
    // One report, unless a newer one of its document came first.
    void TakeReport(const std::string& order, const std::vector<BridgeValue>& report, bool fromFrame);

    CTaxBrowser& m_browser;
    std::string m_token;
    PageState m_state;
    ReportOrder m_order[2];  // the top document's reports, the frame's
};

}  // namespace HtmlBrowser
