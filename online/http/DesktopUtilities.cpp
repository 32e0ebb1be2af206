/*
 * Builds query strings and decodes form text with the shared percent coding; encode affects values
 * only, so names go out as given.
 */
#include "online/http/DesktopUtilities.h"
#include "foundation/strings/PercentCoding.h"

#include <cctype>

namespace OnlineDesktop {

std::string BuildQueryString(const std::map<std::string, std::string>& fields, bool encode)
{
    std::string out;
    for (const auto& [name, value] : fields)
        out += name + "=" + (encode ? Tax::PercentEncode(value, {.upperHex = false}) : value) + "&";
    // Drops the last "&"; pop_back on an empty string is undefined.
    if (!out.empty())
        out.pop_back();
    return out;
}

std::string UrlDecode(const std::string& text)
{
    std::string out;
    Tax::PercentDecode(text, out, {.plusAsSpace = true, .badEscape = Tax::BadPercentEscape::HexPrefix});
    return out;
}

}  // namespace OnlineDesktop
