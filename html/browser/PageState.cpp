#include "html/browser/PageState.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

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

}  // namespace HtmlBrowser
