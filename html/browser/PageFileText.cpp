#include "html/browser/PageFileText.h"

#include <cstdio>

#include "foundation/services/AppServices.h"
#include "foundation/strings/JsString.h"

namespace HtmlBrowser {

std::string WithMarkOfTheWeb(std::string_view html, std::string_view host)
{
    char length[16];
    std::snprintf(length, sizeof length, "%04zu", host.size());
    const std::string comment = "<!-- saved from url=(" + std::string(length) + ")" + std::string(host) + " -->\r\n";

    std::string out;
    out.reserve(html.size() + comment.size() + 2);
    const std::size_t declaration = html.find("<!DOCTYPE ");
    if (declaration != std::string_view::npos) {
        const std::size_t close = html.find('>', declaration);
        if (close != std::string_view::npos) {
            out.append(html.substr(0, close + 1));
            out += "\r\n";
            out += comment;
            out.append(html.substr(close + 1));
            return out;
        }
    }
    out = comment;
    out.append(html);
    return out;
}

bool UseMarkOfTheWeb()
{
    return Tax::AppServices().GetProfileInt("SETTINGS", "USEMOTW", 0) != 0;
}

std::string JsStringLiteral(std::string_view text)
{
    return Tax::JsStringLiteral(text);
}

std::string PageFileText(std::string_view html)
{
    return UseMarkOfTheWeb() ? WithMarkOfTheWeb(html) : std::string(html);
}

}  // namespace HtmlBrowser
