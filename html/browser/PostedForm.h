// Posted form bodies, page-button pseudo-URLs and the program's local-page
// pseudo-URLs: texts a page hands the browser, read here without Qt.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "foundation/strings/xstring.h"

namespace HtmlBrowser {

// A posted form: name to value, ordered by name; a later field of a name
// replaces an earlier one.
using PostedFields = std::map<Tax::xstring, Tax::xstring>;

// Reads an application/x-www-form-urlencoded body. The body ends at its first
// NUL. It is split at '&' (empty pieces skipped) and each piece at its first
// '=' before anything is decoded, so an encoded '&' or '=' stays inside its
// value. Names and values are then decoded ('+' a blank, "%XY" one byte); a
// value with a broken escape becomes empty, a name with one stays as
// written. A piece without '=' gives the piece as both name and value.
PostedFields ParsePostedForm(std::string_view body);

// '%XY' becomes that byte and '+' a blank; a '%' not followed by two hex
// digits stays as it is.
std::string UrlUnescape(std::string_view text);

// Every byte other than an ASCII letter or digit becomes '%' and two
// lower-case hex digits.
std::string UrlEscape(std::string_view text);

// The page-button pseudo-URL and what it carries.
inline constexpr std::string_view kButtonUrlPrefix = "http://file.htmlbuttonclicked";
inline constexpr std::string_view kLocalUrlPrefix = "http://file.";

struct ButtonPress {
    std::string name;
    std::string script;
};

bool IsButtonUrl(std::string_view url);
// "http://file.htmlbuttonclicked/buttonname/NAME/buttonscript/SCRIPT": the
// name and the script, each unescaped. A raw ':' in the script ends it.
ButtonPress ParseButtonUrl(std::string_view url);
// The pseudo-URL a page button with this name and script navigates to.
std::string MakeButtonUrl(std::string_view name, std::string_view script);

// "http://file.Help.htm/#Top" -> "help.htm#top": lower-cased, the prefix
// removed, ".htm/" -> ".htm", "/#" -> "#", one trailing '/' removed.
std::string LocalPageName(std::string_view url);

// An "[async]" post: whether the URL asks for one (also written %5Basync%5D,
// as a resolved URL spells it) and the URL without it.
bool IsAsyncPostUrl(std::string_view url);
std::string WithoutAsyncMark(std::string_view url);

}  // namespace HtmlBrowser
