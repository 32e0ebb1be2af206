// The one way the program answers a page through its hidden data frame: a
// form of hidden inputs the page's script reads back by element id.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace Html {

// Answer fields by name. Written in ascending byte order of the names, so a
// frame's text depends only on its fields.
using DataFrameFields = std::map<std::string, std::string>;

// One hidden input: id and name the field's name, value the text as the page
// is to read it back. Name and value are HTML-escaped ('&' included); a line
// end (CR LF or LF) becomes "&#10;" and a lone CR "&#13;", so a value keeps
// its lines through the attribute.
std::string DataFrameInput(std::string_view name, std::string_view value);

// Every field as a hidden input, one a line.
std::string DataFrameInputs(const DataFrameFields& fields);

// The fields inside "<form>" and "</form>".
std::string DataFrameForm(const DataFrameFields& fields);

// The data-frame file: the document around a body; an empty body becomes
// "<div>Empty</div>", which the pages' scripts ignore.
std::string DataFrameDocument(std::string_view body);

// A list travels as one field: a compact JSON array of strings.
std::string DataFrameList(const std::vector<std::string>& items);

// Flags travel as "1" and "0"; a posted flag is set only when it is exactly
// "1" (a missing field is clear).
inline const char* DataFrameFlag(bool on) { return on ? "1" : "0"; }
bool IsPostedFlagSet(const std::map<std::string, std::string>& posted, const std::string& name);

}  // namespace Html
