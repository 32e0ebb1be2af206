#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Quorin {

// Reads the tag in front of a shared cursor: the cursor variable belongs to
// the mark-up driver, and every processor of one pass holds a TagParser bound
// to it, so moving the cursor here moves the driver's scan. Works on the
// NUL-terminated text in place, never fails and never reads past the NUL;
// what it cannot find reads as an empty text.
//
// Names are matched as a prefix without regard to ASCII letter case; the
// only quote character is the double quote.
class TagParser {
public:
    explicit TagParser(const char** cursorVariable) : cursor(cursorVariable) {}
    virtual ~TagParser() = default;
    TagParser(const TagParser&) = delete;
    TagParser& operator=(const TagParser&) = delete;

    // Re-binds to another cursor variable (a kept processor's next pass).
    void Bind(const char** cursorVariable) { cursor = cursorVariable; }

    const char* GetCursor() const { return *cursor; }
    // Puts the cursor on a position of the same text (a loop going back to
    // the start of its body).
    void MoveTo(const char* position) { *cursor = position; }
    // One character on; stays on the terminating NUL.
    void Advance();
    // Plain: just past the first '>'. Nested: past the '>' that closes the
    // tag, counting inner tags ('<' not followed by a blank) and skipping
    // double-quoted stretches. Both stop on the NUL at the end of the text.
    void SkipTag(bool nested);

    // The tag at the cursor with inner tags counted (quotes not looked at);
    // empty when the cursor is not on '<'.
    std::string GetTag() const;
    // From the '<' at the cursor to the first '>'; empty when not on '<'.
    std::string GetSimpleTag() const;
    // The value of a QRML attribute of the tag at the cursor: the name after
    // white space, followed by '=' or a blank; a quoted value may hold whole
    // tags. Not unescaped or trimmed.
    std::string GetAttribute(std::string_view name) const;
    // The value of an attribute inside a "<!" token; '>' and '!' end the
    // scan anywhere.
    std::string GetTokenAttribute(std::string_view name) const;
    // The comma-separated items between the first '(' and the next ')',
    // blanks and quotes kept; nothing is appended for a list that never closes.
    void GetArguments(std::vector<std::string>& items) const;
    // The text between the opening tag (which must stand at the cursor) and
    // the first closing text; with advance the cursor ends on the closing text.
    std::string GetElementText(std::string_view open, std::string_view close, bool advance);
    // Whether the element at the cursor can be passed over: true when the
    // closing text comes before any tag other than extra, open, close, "<!",
    // font and anchor tags. With advance and success the cursor ends just
    // past the closing text (on the closing tag's '>').
    bool SkipElement(std::string_view open, std::string_view close, std::string_view extra, bool advance);
    // Moves to the next occurrence of the text (behind it with past); stays
    // when there is none.
    void FindText(std::string_view text, bool past);

private:
    const char** cursor;
};

}  // namespace Quorin
