/*
 * Finds one attribute in the text of a tag and reads its value. The scan passes the tag name and
 * then goes from attribute to attribute, comparing names without regard to ASCII case and stopping
 * at the first match. Reading a value and skipping an attribute are separate walks, and the
 * options decide for each how quotes are treated.
 */
#include "foundation/strings/TagAttributes.h"

#include "foundation/strings/HtmlEscape.h"
#include "foundation/strings/StrHelpers.h"

namespace Tax {

namespace {

bool IsQuote(char c, const TagAttributeOptions& options)
{
    return options.quoteChars.find(c) != std::string_view::npos;
}

// The value starting at `at`, its quotes read by the options.
std::string ReadValue(std::string_view tag, std::size_t at, const TagAttributeOptions& options)
{
    std::string value;
    // The quote character now open, or NUL for none; a different quote inside it is part of the
    // value.
    char open = '\0';
    for (; at < tag.size(); ++at) {
        const char c = tag[at];
        if (open == '\0' && IsQuote(c, options)) {
            open = c;
            continue;
        }
        if (open != '\0' && c == open) {
            // In pairs, the closing quote ends the value. Otherwise it is dropped and reading goes
            // on, so a"b c"d gives ab cd.
            if (options.quotes == AttributeQuotes::Pair)
                break;
            open = '\0';
            continue;
        }
        if (open == '\0' && (c == ' ' || c == '>'))
            break;
        value += c;
    }
    return value;
}

// The position behind the attribute starting at pos: its blank or '>', or
// (quotes in pairs) just past its closing quote.
std::size_t SkipAttribute(std::string_view tag, std::size_t pos, const TagAttributeOptions& options)
{
    char open = '\0';
    for (; pos < tag.size(); ++pos) {
        const char c = tag[pos];
        // When the options leave quotes out of the skip, open stays NUL, and the first blank or
        // '>' ends the attribute even between quotes.
        if (options.skipHonoursQuotes && open == '\0' && IsQuote(c, options)) {
            open = c;
        } else if (open != '\0' && c == open) {
            if (options.quotes == AttributeQuotes::Pair)
                return pos + 1;
            open = '\0';
        } else if (open == '\0' && (c == ' ' || c == '>')) {
            break;
        }
    }
    return pos;
}

}  // namespace

bool ReadTagAttribute(std::string_view tag, std::string_view name, std::string& value,
                      const TagAttributeOptions& options)
{
    value.clear();
    if (name.empty())
        return false;
    std::size_t pos = 0;
    // The tag name is passed over first, so it cannot match as an attribute.
    while (pos < tag.size() && tag[pos] != ' ' && tag[pos] != '>')
        ++pos;
    while (pos < tag.size() && tag[pos] != '>') {
        while (pos < tag.size() && tag[pos] == ' ')
            ++pos;
        if (pos >= tag.size() || tag[pos] == '>')
            break;
        if (StrStartsWithNoCase(tag, pos, name)) {
            const std::size_t after = pos + name.size();
            const std::string_view rest = tag.substr(after);
            // The longest form is tried first: were " =" taken for " = ", the value would start at
            // a blank and end at once, empty.
            std::size_t separator = 0;
            if (rest.starts_with(" = "))
                separator = 3;
            else if (rest.starts_with(" ="))
                separator = 2;
            else if (rest.starts_with('='))
                separator = 1;
            if (separator > 0) {
                std::string raw = ReadValue(tag, after + separator, options);
                const std::size_t first = raw.find_first_not_of(options.trim);
                const std::size_t last = raw.find_last_not_of(options.trim);
                // Trimmed before the references are decoded, so a character written as a reference
                // is not trimmed away.
                raw = first == std::string::npos ? std::string() : raw.substr(first, last - first + 1);
                value = options.decodeEntities ? HtmlUnescape(raw) : std::move(raw);
                return true;
            }
            // An attribute without a value is found too, with value empty. A longer name falls
            // through to the skip: "id" fits the start of "idx=1", but an 'x' follows.
            if (rest.empty() || rest[0] == ' ' || rest[0] == '>')
                return true;
        }
        // pos stands on neither a blank nor '>', so the skip moves at least one byte and the loop
        // ends.
        pos = SkipAttribute(tag, pos, options);
    }
    return false;
}

}  // namespace Tax
