#include "html/browser/PageState.h"

#include <algorithm>
#include <array>
#include <cctype>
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
    static constexpr std::array<std::string_view, 9> kTextTypes{
        "", "text", "password", "search", "email", "tel", "url", "number", "date"};
    return std::find(kTextTypes.begin(), kTextTypes.end(), kind) != kTextTypes.end();
}

namespace {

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

void ApplyStateReport(PageState& state, const BridgeRequest& report)
{
    const std::string kind = report.Argument(0).AsText();
    PageElement element;
    element.id = report.Argument(1).AsText();
    element.tagName = report.Argument(2).AsText();
    element.type = report.Argument(3).AsText();
    element.value = report.Argument(4).AsText();
    element.left = report.Argument(5).AsInt();
    element.top = report.Argument(6).AsInt();
    element.width = report.Argument(7).AsInt();
    element.height = report.Argument(8).AsInt();
    element.contentEditable = report.Argument(11).AsBool();
    state.selection = report.Argument(9).AsText();
    state.documentMode = report.Argument(10).AsText();
    if (kind == "menu") {
        state.contextTarget = element;
    } else if (kind == "blur") {
        state.focused = {};
    } else if (kind == "load") {
        if (!report.fromFrame) {
            state.anchorNames = Lines(report.Argument(12).AsText());
            state.horizontalScroll = report.Argument(13).AsBool();
        }
        if (!element.tagName.empty() && element.tagName != "BODY") state.focused = element;
    } else {
        state.focused = element;
    }
}

}  // namespace HtmlBrowser
