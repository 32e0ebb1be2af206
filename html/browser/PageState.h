// The program's synchronous picture of a page: the page's script reports
// focus, input, selection and context-menu events, and the program reads
// the last report instead of asking the page (which only answers later).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace HtmlBrowser {

struct BridgeValue;

// One element of the page as the script described it.
struct PageElement {
    std::string id;
    std::string tagName;  // upper case, as the page's document gives it ("INPUT")
    std::string type;     // the element's type ("text", "checkbox", "textarea"…); empty when it has none
    std::string value;    // its value; never the value of a password field
    int left = 0, top = 0, width = 0, height = 0;  // in page pixels, within its frame
    bool contentEditable = false;

    // A field the user types text into: a text-like input, a text area or
    // editable content.
    bool IsTextField() const;
};

struct PageState {
    PageElement focused;        // the element that has the focus; empty when none
    PageElement contextTarget;  // the element the last context menu was asked for
    std::string selection;      // the selected text
    std::string documentMode;   // "CSS1Compat" (standards) or "BackCompat" (quirks)
    std::vector<std::string> anchorNames;  // names of the document's anchors, in order
    bool horizontalScroll = false;         // the body is wider than its window
};

// Takes in one report of the page's script (the "_state" call, or the
// report a call carries): its kind ("focus", "blur", "input", "menu",
// "select", "load", "scroll"), the element and the document's selection and mode; a
// load of the top document (`fromFrame` false) also brings its anchor names
// and whether it scrolls sideways. A scroll moves the focused element only.
void ApplyStateReport(PageState& state, const std::vector<BridgeValue>& report, bool fromFrame);

// Where the reports of one document stand: the script numbers its reports
// "<document>.<count>", and a report that does not wait may reach the
// program after a later one that rode on a call.
struct ReportOrder {
    std::string document;
    std::uint64_t count = 0;
};

// Whether the report numbered `order` is newer than `last` (another
// document's is; an unnumbered or malformed one is taken as it comes), and
// if so `last` moves to it.
bool TakeNewerReport(ReportOrder& last, std::string_view order);

}  // namespace HtmlBrowser
