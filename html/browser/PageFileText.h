// The text of a page file as the program writes it.
#pragma once

#include <string>
#include <string_view>

namespace HtmlBrowser {

// The host named in the mark-of-the-web comment (its length is written in
// the comment, four digits).
inline constexpr std::string_view kMarkOfTheWebHost = "www.quorin.com";

// With the mark of the web: the text up to and with the '>' that closes its
// first "<!DOCTYPE " declaration (exact case) and "\r\n", then the comment
// "<!-- saved from url=(NNNN)HOST -->\r\n", then the rest. A text without a
// declaration starts with the comment.
std::string WithMarkOfTheWeb(std::string_view html, std::string_view host = kMarkOfTheWebHost);

// The setting SETTINGS USEMOTW: page files carry the mark of the web.
bool UseMarkOfTheWeb();
// The page text as a browser writes it: with the mark of the web when the
// setting asks for it.
std::string PageFileText(std::string_view html);

// A JavaScript string literal (double-quoted) holding `text`: quotes,
// backslashes, line ends, '<', '>' and '&' (so it is safe inside a script
// element too) and every non-ASCII byte sequence escaped.
std::string JsStringLiteral(std::string_view text);

}  // namespace HtmlBrowser
