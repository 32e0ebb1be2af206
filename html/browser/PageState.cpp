#include "html/browser/PageState.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

namespace HtmlBrowser {

bool PageElement::IsTextField() const
{
    if (contentEditable) return true;
    std::string tag = tagName;
    std::string kind = type;
    for (char& c : tag) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (char& c : kind) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (tag == "TEXTAREA") return true;
    if (tag != "INPUT") return false;
    static constexpr std::array<std::string_view, 9> kTextTypes{
        "", "text", "password", "search", "email", "tel", "url", "number", "date"};
    return std::find(kTextTypes.begin(), kTextTypes.end(), kind) != kTextTypes.end();
}

}  // namespace HtmlBrowser
