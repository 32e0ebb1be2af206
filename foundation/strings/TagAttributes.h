#pragma once

#include <string>
#include <string_view>

namespace Tax {

// How quotes are read in an attribute and when passing over one.
enum class AttributeQuotes {
    // A quote opens the value and the same quote closes it and ends it.
    Pair,
    // Each quote opens or closes a quoted stretch and is dropped; the value
    // goes on to the first blank or '>' outside quotes ('a"b c"d' is "ab cd").
    Toggle,
};

struct TagAttributeOptions {
    AttributeQuotes quotes = AttributeQuotes::Pair;
    // The quote characters; another one inside a quoted stretch is text.
    std::string_view quoteChars = "\"'";
    // Whether passing over another attribute honours its quotes (a blank
    // or '>' inside them does not end it).
    bool skipHonoursQuotes = true;
    // Removed from both ends of the value.
    std::string_view trim = " \t\r\n";
    // Character references in the value undone (see HtmlUnescape).
    bool decodeEntities = false;
};

// The value of attribute `name` (any ASCII case) of the tag that `tag`
// begins with ("<img src=a.gif alt='x'>"): the first word is the tag's
// own name, attributes follow separated by blanks, up to the first '>'
// outside quotes or the end. A name is followed by "=", " =" or " = " and
// its value, quoted or not; an unquoted value ends at a blank or '>'.
// True when the tag has the attribute; one without a value ("<input
// checked>") gives "". False, value empty, when it is missing or name is
// empty. Reads only the first tag; bounded by the text's length.
bool ReadTagAttribute(std::string_view tag, std::string_view name, std::string& value,
                      const TagAttributeOptions& options = {});

}  // namespace Tax
