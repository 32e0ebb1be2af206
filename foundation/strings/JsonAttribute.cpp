/*
 * Packs text for a JSON string inside an attribute and unpacks it again. Encoding replaces the
 * characters JSON would trip over first and escapes for HTML last; decoding runs the other way,
 * with HTML references first, JSON escapes next and the two marks at the end.
 */
#include "foundation/strings/JsonAttribute.h"

#include "foundation/strings/HtmlEscape.h"
#include "foundation/strings/StrHelpers.h"

namespace Tax {

namespace {

constexpr std::string_view kQuoteMark = "#QUOT;";
constexpr std::string_view kSolidusMark = "#SOL;";

}  // namespace

std::string EncodeJsonAttributeText(std::string_view text, const JsonAttributeOptions& options)
{
    std::string json;
    json.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            json += kQuoteMark;
        } else if (options.typographicQuotes && c == '\xE2' && i + 2 < text.size() && text[i + 1] == '\x80' &&
                   (text[i + 2] == '\x9C' || text[i + 2] == '\x9D')) {
            json += kQuoteMark;
            // The loop's own step passes the first of the three bytes.
            i += 2;
        } else if (c == '\\') {
            json += kSolidusMark;
        } else if (c == '\t') {
            json += options.tab;
        } else if (c == '\b' || c == '\f') {
            if (options.keepBackspaceFormFeed)
                json += c == '\b' ? "\\b" : "\\f";
        } else if (c != '\r' && c != '\n') {
            json += c;
        }
    }
    return HtmlEscape(json);
}

std::string DecodeJsonAttributeText(std::string_view attributeText)
{
    const std::string json = HtmlUnescape(attributeText);
    std::string text;
    text.reserve(json.size());
    for (std::size_t i = 0; i < json.size(); ++i) {
        const char c = json[i];
        // A backslash that ends the text has nothing to escape and is kept.
        if (c != '\\' || i + 1 == json.size()) {
            text += c;
            continue;
        }
        const char escaped = json[i + 1];
        const std::string_view plain = "\\\"/";
        const std::string_view letters = "tbfnr";
        // Matched to letters by index: 'b' is at 1, and controls[1] is the backspace.
        const std::string_view controls = "\t\b\f\n\r";
        if (plain.find(escaped) != std::string_view::npos) {
            text += escaped;
        } else if (const std::size_t at = letters.find(escaped); at != std::string_view::npos) {
            text += controls[at];
        } else {
            text += c;
            continue;
        }
        ++i;
    }
    // Restored after the escape loop, so the backslash from "#SOL;n" stays a backslash before an
    // 'n' and does not become a line end.
    StrReplaceAll(text, kQuoteMark, "\"");
    StrReplaceAll(text, kSolidusMark, "\\");
    return text;
}

}  // namespace Tax
