// Form-post texts of the request layer: query strings and form decoding.
#pragma once

#include <map>
#include <string>

// The desktop functions that belong to the request layer; the foundation's
// Misc and MiscDesktop may not use this layer, so these live in a namespace
// of their own. (Files and folders are MiscDesktop's, in
// foundation/misc/DesktopFiles; the product's type text is
// CIniInfo::CurrentTypeText.)
namespace OnlineDesktop {

// "name=value&..." in map order (ascending by name) without a final "&";
// with encode each value has every byte but letters and digits written as
// "%" and two lowercase hex digits. An empty map gives "".
std::string BuildQueryString(const std::map<std::string, std::string>& fields, bool encode);

// Form decoding: "+" is a blank; "%" takes the next two characters as a hex
// number, ended early by a character that is not a hex digit (so "%4G"
// gives byte 4 and "%GG" byte 0), and emits that byte.
std::string UrlDecode(const std::string& text);

}  // namespace OnlineDesktop
