#pragma once

#include <string>
#include <string_view>

namespace Tax {

// The one escaping of text the program inserts into a page: safe in HTML
// text and in single- or double-quoted attribute values. '&' is escaped too,
// so an entity in the text shows as typed instead of being interpreted.
std::string HtmlEscape(std::string_view text);

// Appends the escaped text, for builders that assemble a page in one buffer.
void AppendHtmlEscaped(std::string& out, std::string_view text);

}  // namespace Tax
