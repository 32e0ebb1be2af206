/*
 * Turns caption mark-up into a list of styled text runs. Parse walks the text once and collects
 * characters in a pending buffer; a style tag closes that buffer as a run under the old style
 * before the style changes. Entities are decoded as each run is closed, so a decoded "<" is never
 * read as the start of a tag.
 */
#include "forms/window/FormCaption.h"

#include <strings.h>

#include "foundation/strings/StrHelpers.h"
#include "store/keyedfile/YearTokens.h"

namespace FormCaption {

namespace {

bool TagIs(const std::string& tag, const char* name)
{
    return strcasecmp(tag.c_str(), name) == 0;
}

}  // namespace

std::string DecodeEntities(std::string text)
{
    StrReplaceAll(text, "&bull;", "\u2022");
    StrReplaceAll(text, "&reg;", "\u00AE");
    StrReplaceAll(text, "&copy;", "\u00A9");
    StrReplaceAll(text, "&lt;", "<");
    StrReplaceAll(text, "&gt;", ">");
    // "&amp;" comes last so that one level is decoded: "&amp;lt;" ends as the text "&lt;" and not
    // as "<".
    StrReplaceAll(text, "&amp;", "&");
    return text;
}

std::vector<Run> Parse(const std::string& text)
{
    std::vector<Run> runs;
    std::string pending;
    // Counts instead of flags let tags nest: in "<b><b>x</b>y</b>" the y is still bold, because
    // the count has dropped from 2 to 1.
    int bold = 0, italic = 0, underline = 0;
    const auto style = [&] {
        return (bold > 0 ? Bold : 0) | (italic > 0 ? Italic : 0) | (underline > 0 ? Underline : 0);
    };
    const auto flush = [&] {
        if (!pending.empty())
            runs.push_back({DecodeEntities(pending), style()});
        pending.clear();
    };

    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        // A backslash makes the next character plain text, so "\<b>" shows as "<b>". A backslash
        // at the very end is kept as itself.
        if (c == '\\' && i + 1 < text.size()) {
            pending += text[i + 1];
            i += 2;
            continue;
        }
        if (c != '<') {
            pending += c;
            ++i;
            continue;
        }
        const std::size_t close = text.find('>', i);
        // With no ">" left, the "<" is an ordinary character, as in "a < b".
        if (close == std::string::npos) {
            pending += '<';
            ++i;
            continue;
        }
        const std::string tag = text.substr(i, close - i + 1);
        if (TagIs(tag, "<br>") || TagIs(tag, "<br/>") || TagIs(tag, "<br />")) {
            pending += '\n';
            i = close + 1;
            continue;
        }
        Tax::xstring expanded;
        if (Tax::ExpandYearToken(tag, expanded)) {
            pending += expanded;
            i = close + 1;
            continue;
        }
        int* counter = nullptr;
        int step = 1;
        if (TagIs(tag, "<b>") || TagIs(tag, "</b>"))
            counter = &bold;
        else if (TagIs(tag, "<i>") || TagIs(tag, "</i>"))
            counter = &italic;
        else if (TagIs(tag, "<u>") || TagIs(tag, "</u>"))
            counter = &underline;
        // What was collected so far belongs to the style before this tag, so it is closed off
        // before a count changes. "a<b>b</b>" gives "a" plain, then "b" bold.
        flush();
        if (counter == nullptr) {
            // Not mark-up: the tag's characters are text.
            pending = '<';
            ++i;
            continue;
        }
        if (tag[1] == '/')
            step = -1;
        *counter += step;
        i = close + 1;
    }
    flush();
    // Tags with nothing between them, such as "<b></b>", leave no run, and the caption then shows
    // its own characters.
    if (runs.empty() && !text.empty())
        runs.push_back({DecodeEntities(text), 0});
    return runs;
}

}  // namespace FormCaption
