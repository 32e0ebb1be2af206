#pragma once

#include <string>
#include <string_view>

namespace Tax {

// Text as the value of a JSON string inside a single-quoted attribute of a
// page element (priv-attrs='{"desc":"..."}'). The page script reads the
// attribute, parses the JSON and then turns "#QUOT;" back into '"' and
// "#SOL;" into '\', so neither ever needs a JSON escape.
struct JsonAttributeOptions {
    // What a tab becomes: the JSON escape "\t", or "\\t" for a value the
    // page unescapes once more.
    std::string_view tab = "\\t";
    // Backspace and form feed as JSON escapes; otherwise dropped.
    bool keepBackspaceFormFeed = false;
    // The typographic double quotes (U+201C, U+201D) become "#QUOT;" too.
    bool typographicQuotes = false;
};

// Line ends are dropped; the result then goes through HtmlEscape, so it is
// safe between single quotes.
std::string EncodeJsonAttributeText(std::string_view text, const JsonAttributeOptions& options = {});

// The page's reading of such a value: character references undone, the
// JSON escapes "\t", "\b", "\f", "\n", "\r", "\"", "\\" and "\/" undone,
// then "#QUOT;" and "#SOL;" restored. Anything else stays as written.
std::string DecodeJsonAttributeText(std::string_view attributeText);

}  // namespace Tax
