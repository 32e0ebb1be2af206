/*
 * Thin wrappers that hand the mark of the web and script escaping to other functions; the one
 * decision here is whether a page gets the mark.
 */
#include "html/browser/PageFileText.h"

#include "foundation/services/AppServices.h"
#include "foundation/strings/JsString.h"
#include "html/browser/HtmlPageFile.h"

namespace HtmlBrowser {

std::string WithMarkOfTheWeb(std::string_view html, std::string_view host)
{
    return Html::WithMarkOfTheWeb(html, host);
}

bool UseMarkOfTheWeb()
{
    // Without the setting the default 0 means no mark.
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
