// The one table of the page's `window.external` calls: for each fixed name
// its dispatch id, its argument types and the operation it runs. The
// script's list of names, the name-to-id look-up and the dispatch all read it.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "html/browser/BridgeCall.h"
#include "html/browser/PageCalls.h"

namespace HtmlBrowser {

struct BridgeMethod {
    // The id the pages' scripts were written against.
    int id;
    // The name on `window.external` (exact case).
    std::string_view name;
    // One letter an argument, in order: 's' text, 'b' truth value, 'n' 32-bit
    // number, 'w' 16-bit number. Read from the operation's own signature.
    std::string_view argumentTypes;
    // Runs the operation with the arguments read as their types (a missing
    // one reads as empty, false or 0); its result, or Missing for none.
    BridgeValue (*call)(IPageCalls& target, const std::vector<BridgeValue>& arguments);
};

// Every call, in id order.
std::span<const BridgeMethod> BridgeMethods();
// The call of that name (exact case); null for any other name.
const BridgeMethod* FindBridgeMethodEntry(std::string_view name);
// Runs the call the request names on `target`; Missing for an unknown name.
BridgeValue DispatchBridgeMethod(IPageCalls& target, const BridgeRequest& request);

}  // namespace HtmlBrowser
