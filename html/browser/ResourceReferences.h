// References from a page to the program's resources ("res:" addresses) and the
// rewriting of a page's relative image and link references into them.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace Html {

// "res://" + module + "/" + type + "/" + name for a resource name (upper-cased),
// the type from the name's prefix: IDG_ GIF, IDJ_ JPG, IDP_ PNG, IDH_ HTML
// (type 23), anything else a bitmap (type 2). '#' of the numbered types is
// written "%23": a bare '#' would begin the address's fragment.
std::string ResourceUrl(std::string_view name);
// "res://" + module + "/%2323/%23" + number: a numbered HTML, style or script resource.
std::string NumberedResourceUrl(int number);

// The page text with its image references turned into res: addresses of the
// program's resources and its relative links into "http://file." addresses,
// which the browser hands back to its owner as page names.
std::string ResolveResourceReferences(std::string_view html);

// The value of attribute `name` of the tag that begins `tag` (at its '<').
// True when present (value empty for an attribute written without one); a
// longer attribute name that begins with `name` does not match. Values end at
// a blank or '>' outside double quotes; the quotes are dropped.
bool GetTagAttribute(std::string& value, std::string_view tag, std::string_view name);
// The position just behind the first '>' at or after `pos` that stands outside
// double quotes, or the end of the text.
std::size_t SkipTag(std::string_view text, std::size_t pos = 0);

// One res: address taken apart. Module, type and name are upper-cased and
// decoded; the numbered types read "#23" and "#2", numbered names "#N".
struct ResourceRef {
    std::string module;
    std::string type;
    std::string name;
};

// Parses "res://MODULE/TYPE/NAME" (scheme and names in any case, '#' written
// raw or as %23). Each segment is split off first and decoded afterwards; a
// segment that decodes to a '/', a backslash, a control character or nothing,
// a missing or extra segment, or an address longer than 2048 bytes, gives
// nothing. A query or fragment after the name is ignored.
std::optional<ResourceRef> ParseResourceReference(std::string_view url);

}  // namespace Html
