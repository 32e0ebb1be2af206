#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace Tax {

// The one escaping of text the program inserts into a page: safe in HTML
// text and in single- or double-quoted attribute values. '&' is escaped too,
// so an entity in the text shows as typed instead of being interpreted.
std::string HtmlEscape(std::string_view text);

// Appends the escaped text, for builders that assemble a page in one buffer.
void AppendHtmlEscaped(std::string& out, std::string_view text);
// Writes the escaped text at `out`, which has room for kHtmlEscapedGrowth
// bytes a byte of `text` (bytes of the room past the text may be written
// over); the end of the text.
inline constexpr std::size_t kHtmlEscapedGrowth = 6;
char* WriteHtmlEscaped(char* out, std::string_view text);

// The reverse, as a browser reads an attribute value: "&amp;", "&lt;",
// "&gt;", "&quot;", "&apos;" and numeric references ("&#39;", "&#x2022;")
// become their characters (numbers as UTF-8). Anything else after '&' -
// other names, a missing ';', a number that is no character - stays as
// written.
std::string HtmlUnescape(std::string_view text);

}  // namespace Tax
