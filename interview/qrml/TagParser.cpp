/*
 * Scans mark-up character by character from the position in the shared cursor variable. The longer
 * scans run on a local pointer, and those that may move the cursor store it back once they are
 * done, while the const readers leave it alone. Callers can therefore read a tag's attributes in
 * any order, but must do so before skipping the tag. Quotes and inner tags are not treated alike
 * by all methods, so one scan cannot simply replace another.
 */
#include "interview/qrml/TagParser.h"

#include "foundation/strings/StrHelpers.h"

namespace Quorin {

void TagParser::Advance()
{
    if (**cursor != '\0')
        ++*cursor;
}

void TagParser::SkipTag(bool nested)
{
    const char* p = *cursor;
    if (!nested) {
        while (*p != '\0') {
            // The step past the character is part of the test, so the scan ends behind the '>',
            // while the loop condition keeps it from passing the NUL.
            if (*p++ == '>')
                break;
        }
        *cursor = p;
        return;
    }
    // The tag's own '<' is stepped over, so depth counts only the tags inside it.
    if (*p == '<')
        ++p;
    int depth = 0;
    bool quoted = false;
    while (*p != '\0') {
        const char c = *p++;
        if (quoted) {
            if (c == '"')
                quoted = false;
        } else if (c == '<' && *p != ' ') {
            ++depth;
        } else if (c == '>') {
            if (depth == 0)
                break;
            --depth;
        } else if (c == '"') {
            quoted = true;
        }
    }
    *cursor = p;
}

std::string TagParser::GetTag() const
{
    const char* p = *cursor;
    if (*p != '<')
        return {};
    std::string tag(1, '<');
    int depth = 0;
    for (++p; *p != '\0'; ++p) {
        tag += *p;
        if (*p == '<') {
            // Unlike SkipTag, this counts a '<' even before a blank and does not look at quotes,
            // so the two can end at different places for the same tag.
            ++depth;
        } else if (*p == '>') {
            if (depth == 0)
                break;
            --depth;
        }
    }
    // If the text ends before the tag closes, what was collected so far is returned.
    return tag;
}

std::string TagParser::GetSimpleTag() const
{
    const char* p = *cursor;
    if (*p != '<')
        return {};
    const char* end = p;
    while (*end != '\0' && *end != '>')
        ++end;
    if (*end == '>')
        ++end;
    return std::string(p, end);
}

std::string TagParser::GetAttribute(std::string_view name) const
{
    const char* const start = *cursor;
    const char* p = start;
    std::string value;
    if (name.empty())
        return value;
    bool quoted = false;
    // Looking for the name (quotes only guard the '>' that ends the tag).
    for (;; ++p) {
        if (*p == '\0')
            return value;
        // The blank required before the name keeps "id" from matching inside "grid". Testing p >
        // start first avoids reading the character before the cursor.
        if (p > start && AsciiIsBlank(p[-1]) && StrStartsWithNoCase(p, name) &&
            (p[name.size()] == '=' || p[name.size()] == ' ')) {
            p += name.size();
            break;
        }
        if (*p == '"')
            quoted = !quoted;
        else if (*p == '>' && !quoted)
            return value;
    }
    // Up to the '='.
    for (;; ++p) {
        // A name that has no '=' before the tag ends gives an empty value.
        if (*p == '\0' || *p == '>')
            return value;
        if (*p == '=')
            break;
    }
    ++p;
    if (*p == '"') {
        // A quote ends the value only outside inner tags, so a tag within the value may have
        // quoted attributes of its own. A '>' at depth 0 is kept as ordinary text.
        int depth = 0;
        for (++p; *p != '\0'; ++p) {
            if (*p == '<' && p[1] != ' ')
                ++depth;
            else if (*p == '>' && depth > 0)
                --depth;
            else if (*p == '"' && depth == 0)
                break;
            value += *p;
        }
        return value;
    }
    // An unquoted value also ends at '(', so "name=abc(1)" gives "abc".
    for (; *p != '\0' && *p != ' ' && *p != '>' && *p != '('; ++p)
        value += *p;
    return value;
}

std::string TagParser::GetTokenAttribute(std::string_view name) const
{
    const char* const start = *cursor;
    const char* p = start;
    std::string value;
    if (name.empty())
        return value;
    if (*p == '<')
        ++p;
    // The leading '!' has to be stepped over, because the loop below stops at any '!'.
    if (*p == '!')
        ++p;
    bool found = false;
    bool started = false;
    bool quoted = false;
    while (*p != '\0') {
        const char c = *p;
        if (!found && p > start && p[-1] == ' ' && StrStartsWithNoCase(p, name) &&
            (p[name.size()] == '=' || p[name.size()] == ' ')) {
            found = true;
            p += name.size();
            continue;
        }
        if (found && !started && c == '=') {
            started = true;
            ++p;
            if (*p == '"') {
                quoted = true;
                ++p;
            }
            // The character behind the opening quote is examined by the next pass, so an empty
            // quoted value ends there at once.
            continue;
        }
        if (started && !quoted && (c == ' ' || c == '>' || c == ')'))
            break;
        if (started && quoted && c == '"')
            break;
        // This applies inside quotes too: the quoted value "Hi! there" reads as "Hi".
        if (c == '>' || c == '!')
            break;
        if (started)
            value += c;
        ++p;
    }
    return value;
}

void TagParser::GetArguments(std::vector<std::string>& items) const
{
    const char* p = *cursor;
    while (*p != '\0' && *p != '(')
        ++p;
    if (*p == '\0')
        return;
    std::string item;
    for (++p; *p != '\0'; ++p) {
        // Inner opening parentheses are dropped and not counted, so the first ')' ends the list:
        // "F(a,(b),c)" gives "a" and "b".
        if (*p == '(')
            continue;
        if (*p == ',') {
            items.push_back(item);
            item.clear();
        } else if (*p == ')') {
            // The last item is added even when empty, so "F()" gives one empty item.
            items.push_back(item);
            return;
        } else {
            item += *p;
        }
    }
}

std::string TagParser::GetElementText(std::string_view open, std::string_view close, bool advance)
{
    const char* p = *cursor;
    std::string text;
    if (!StrStartsWithNoCase(p, open))
        return text;
    bool quoted = false;
    while (*p != '\0') {
        const char c = *p++;
        // Quotes guard a '>' inside an attribute value, so the text starts behind the real end of
        // the opening tag.
        if (c == '"')
            quoted = !quoted;
        else if (c == '>' && !quoted)
            break;
    }
    // Nested elements of the same name are not counted. Without a closing text everything up to
    // the NUL is returned, and with advance the cursor ends there.
    while (*p != '\0' && !StrStartsWithNoCase(p, close))
        text += *p++;
    if (advance)
        *cursor = p;
    return text;
}

bool TagParser::SkipElement(std::string_view open, std::string_view close, std::string_view extra, bool advance)
{
    const char* p = *cursor;
    bool opened = false;
    for (; *p != '\0'; ++p) {
        // Only the first opening text is consumed here; a later one is tolerated by the tag test
        // below.
        if (!opened && StrStartsWithNoCase(p, open)) {
            opened = true;
            continue;
        }
        if (StrStartsWithNoCase(p, close)) {
            if (advance)
                *cursor = p + close.size();
            return true;
        }
        if (*p == '<' && !StrStartsWithNoCase(p, extra) && !StrStartsWithNoCase(p, open) &&
            !StrStartsWithNoCase(p, "<!") && !StrStartsWithNoCase(p, "<font") && !StrStartsWithNoCase(p, "<a") &&
            !StrStartsWithNoCase(p, "</font") && !StrStartsWithNoCase(p, "</a"))
            return false;
    }
    return false;
}

void TagParser::FindText(std::string_view text, bool past)
{
    if (text.empty())
        return;
    // The search includes the cursor position itself. Without past, a repeated call stays on the
    // same match, so a loop must move on between calls.
    for (const char* p = *cursor; *p != '\0'; ++p) {
        if (StrStartsWithNoCase(p, text)) {
            *cursor = past ? p + text.size() : p;
            return;
        }
    }
}

}  // namespace Quorin
