/*
 * Answers the calls a page's script makes to its browser. Each bridge enters its random token in a
 * process-wide map when built and removes it when destroyed, so a token leads to a registered
 * browser or to null. Handle applies the page state a call carries, then answers state, navigation
 * and post calls itself and passes the rest to the call table. HandleRemote applies no state and
 * lets through only listed post actions and calls.
 */
#include "html/browser/BrowserBridge.h"

#include <algorithm>
#include <map>

#include "html/browser/BridgeMethods.h"
#include "html/browser/CTaxBrowser.h"
#include "html/browser/PageFile.h"
#include "html/browser/PostedForm.h"

namespace HtmlBrowser {

namespace {

std::map<std::string, CTaxBrowser*>& Browsers()
{
    static std::map<std::string, CTaxBrowser*> browsers;
    return browsers;
}

}  // namespace

PageCallBridge::PageCallBridge(CTaxBrowser& browser)
    : m_browser(browser), m_token(Html::RandomText(32, "0123456789abcdef"))
{
    Browsers()[m_token] = &browser;
}

PageCallBridge::~PageCallBridge()
{
    Browsers().erase(m_token);
}

CTaxBrowser* PageCallBridge::Find(const std::string& token)
{
    const auto found = Browsers().find(token);
    return found == Browsers().end() ? nullptr : found->second;
}

void PageCallBridge::TakeReport(const std::string& order, const std::vector<BridgeValue>& report, bool fromFrame)
{
    // The top document and the frame keep separate orders, so a report from one cannot make the
    // other's look old. A refused report changes nothing and announces no scroll.
    if (!TakeNewerReport(m_order[fromFrame ? 1 : 0], order)) return;
    ApplyStateReport(m_state, report, fromFrame);
    // Comes after the mirror is updated, so a handler reading State() sees the new values.
    if (BridgeRequest::ArgumentAt(report, 0).AsText() == "scroll") m_browser.OnPageScrolled();
}

BridgeValue PageCallBridge::Handle(const BridgeRequest& request)
{
    // The page's latest state comes before the call it rides on.
    if (!request.carriedState.empty()) TakeReport(request.carriedOrder, request.carriedState, request.fromFrame);
    if (request.method == kStateCall) {
        TakeReport(request.order, request.arguments, request.fromFrame);
        return BridgeValue::Missing();
    }
    if (request.method == kNavigateCall) {
        // The answer tells a script link whether it may run.
        return BridgeValue::FromBool(m_browser.LinkMayProceed(request.Argument(0).AsText(), request.fromFrame));
    }
    if (request.method == kPostCall) {
        std::string action = request.Argument(0).AsText();
        // When both forms carry the mark, or neither does, the resolved address stays.
        const std::string written = request.Argument(1).AsText();
        // A resolved address may have lost the "[async]" its form was written with.
        if (!IsAsyncPostUrl(action) && IsAsyncPostUrl(written)) action = written;
        return BridgeValue::FromBool(m_browser.OnPostedForm(action, request.Argument(2).AsText(), request.fromFrame));
    }
    return DispatchBridgeMethod(m_browser, request);
}

std::optional<BridgeValue> PageCallBridge::HandleRemote(const BridgeRequest& request)
{
    if (request.method == kPostCall) {
        const std::string body = request.Argument(2).AsText();
        const PostedFields fields = ParsePostedForm(body);
        const auto action = fields.find("action");
        // A body with no action field is refused like an unlisted one; OnRemotePost sees neither.
        if (action == fields.end() ||
            std::find(kRemotePostActions.begin(), kRemotePostActions.end(), action->second) == kRemotePostActions.end())
            return std::nullopt;
        m_browser.OnRemotePost(body);
        // The page stays; the program answers it by script.
        return BridgeValue::FromBool(false);
    }
    if (std::find(kRemoteCalls.begin(), kRemoteCalls.end(), request.method) == kRemoteCalls.end())
        return std::nullopt;
    return DispatchBridgeMethod(m_browser, request);
}

}  // namespace HtmlBrowser
