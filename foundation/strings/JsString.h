#pragma once

#include <string>
#include <string_view>

namespace Tax {

// A JavaScript string literal (double-quoted) holding `text`: quotes,
// backslashes, line ends, '<', '>' and '&' (so it is safe inside a script
// element too) and every non-ASCII byte sequence escaped.
std::string JsStringLiteral(std::string_view text);

}  // namespace Tax
