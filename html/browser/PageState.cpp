/*
 * Keeps the program's picture of a page up to date from the reports the page sends.
 * ApplyStateReport reads a report's values by position and lets its kind decide which part of
 * PageState changes. TakeNewerReport is a separate test that tells from a report's order text
 * whether it is newer than the last one taken.
 */
#include "html/browser/PageState.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <string_view>

#include "html/browser/BridgeCall.h"
#include "foundation/strings/StrHelpers.h"

namespace HtmlBrowser {

bool PageElement::IsTextField() const
{
    if (contentEditable) return true;
    std::string tag = tagName;
    std::string kind = type;
    AsciiMakeUpper(tag);
    AsciiMakeLower(kind);
    if (tag == "TEXTAREA") return true;
    if (tag != "INPUT") return false;
    // The empty entry stands for an input without a type, which HTML treats as a text field.
    static constexpr std::array<std::string_view, 9> kTextTypes{
        "", "text", "password", "search", "email", "tel", "url", "number", "date"};
    return std::find(kTextTypes.begin(), kTextTypes.end(), kind) != kTextTypes.end();
}

namespace {

// A line end closes a line and does not open another: "a\nb\n" gives two lines, while the empty
// line inside "a\n\nb" is kept.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

}  // namespace

void ApplyStateReport(PageState& state, const std::vector<BridgeValue>& values, bool fromFrame)
{
    const auto argument = [&values](std::size_t index) -> const BridgeValue& {
        return BridgeRequest::ArgumentAt(values, index);
    };
    // The positions are a contract with the sender: 0 is the kind, 1 to 8 and 11 describe the
    // element, 9 and 10 the document, and 12 and 13 are read only for a load.
    const std::string kind = argument(0).AsText();
    PageElement element;
    element.id = argument(1).AsText();
    element.tagName = argument(2).AsText();
    element.type = argument(3).AsText();
    element.value = argument(4).AsText();
    element.left = argument(5).AsInt();
    element.top = argument(6).AsInt();
    element.width = argument(7).AsInt();
    element.height = argument(8).AsInt();
    element.contentEditable = argument(11).AsBool();
    // Taken from each report whatever its kind, also from one sent by a frame.
    state.selection = argument(9).AsText();
    state.documentMode = argument(10).AsText();
    if (kind == "menu") {
        state.contextTarget = element;
    } else if (kind == "blur") {
        // Once cleared, a late scroll report for an element with a tag name no longer matches and
        // cannot bring the focus back.
        state.focused = {};
    } else if (kind == "scroll") {
        // Only where the focused element now stands.
        if (element.id == state.focused.id && element.tagName == state.focused.tagName) state.focused = element;
    } else if (kind == "load") {
        // A frame's load must not replace the anchors and scroll flag of the page around it.
        if (!fromFrame) {
            state.anchorNames = Lines(argument(12).AsText());
            state.horizontalScroll = argument(13).AsBool();
        }
        // A load that names no element, or just the body, leaves the known focus as it was.
        if (!element.tagName.empty() && element.tagName != "BODY") state.focused = element;
    } else {
        state.focused = element;
    }
}

bool TakeNewerReport(ReportOrder& last, std::string_view order)
{
    // The last dot divides the text, so the document part may hold dots itself: "a.b.12" is
    // document "a.b", count 12.
    const std::size_t dot = order.rfind('.');
    std::uint64_t count = 0;
    // An order that cannot be read is accepted and leaves `last` unchanged, as does one with text
    // after the number.
    if (dot == std::string_view::npos || dot == 0) return true;
    const char* end = order.data() + order.size();
    const auto [stop, error] = std::from_chars(order.data() + dot + 1, end, count);
    if (error != std::errc() || stop != end) return true;
    const std::string_view document = order.substr(0, dot);
    // After "d.5", "d.5" and "d.4" are refused and "d.6" is taken. Another document is taken at
    // any count, and counting goes on from there.
    if (document == last.document && count <= last.count) return false;
    last.document = std::string(document);
    last.count = count;
    return true;
}

}  // namespace HtmlBrowser
