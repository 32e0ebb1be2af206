// Text helpers shared by the page rewriting: ASCII case folding and searches.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace Html::PageText {

std::string Upper(std::string_view text);
std::string Lower(std::string_view text);
// True when `text` at `pos` begins with `prefix`, compared without regard to ASCII case.
bool StartsWithNoCase(std::string_view text, std::size_t pos, std::string_view prefix);
bool EqualNoCase(std::string_view a, std::string_view b);
bool EndsWithNoCase(std::string_view text, std::string_view suffix);
// Position of `what` in `text` from `from`, without regard to ASCII case; npos when absent.
std::size_t FindNoCase(std::string_view text, std::string_view what, std::size_t from = 0);
bool Contains(std::string_view text, std::string_view what);
// Every occurrence replaced (case-sensitive), the search resuming behind each
// replacement; an empty search text changes nothing.
void ReplaceAll(std::string& text, std::string_view what, std::string_view with);
void RemoveAll(std::string& text, std::string_view what);

}  // namespace Html::PageText
