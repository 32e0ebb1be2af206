#pragma once

#include <string>
#include <string_view>

#include "foundation/strings/xstring.h"

namespace Misc {

// Field n (1-based) of a delimited line. Double quotes group a field and are
// dropped; with a blank delimiter a run of blanks counts once; no trimming.
// A null text, n below 1 or past the last field gives an empty output.
void GetDelimitedField(std::string& out, const char* text, int n, char delimiter);

// Argument n (1-based) of the first "(...)" list: "SUM(a, F(x,y))" has
// arguments "a" and "F(x,y)". Quotes are dropped, the result is trimmed.
void GetCallArgument(std::string& out, const char* text, int n);

// Replaces every occurrence, left to right; inserted text is not searched
// again. An empty search text changes nothing.
void ReplaceAll(std::string& text, const char* search, const char* replacement);

// Escapes the characters that break our pages' markup and script strings,
// '&' included: a page reads back exactly the text given (the typographic
// double quotes aside, which come back as plain ones).
void EscapeHtml(std::string& out, const char* text);

// Lower-case id from ASCII letters, digits and white space, blanks as "_":
// "My Taxes: 2016!" -> "my_taxes_2016".
void MakeElementId(Tax::xstring& out, const Tax::xstring& text);

// Only the ASCII letters and digits of the text, in their order.
std::string KeepAlphanumeric(std::string_view text);
// Only the ASCII digits of the text, in their order.
std::string KeepDigits(std::string_view text);

}  // namespace Misc
