/*
 * Turns a Mark into one line of key=value fields and reads such a line back. The parser cuts the
 * line at blanks, checks known fields as they come, and tests only at the end whether those its
 * kind needs were seen, so their order is free. The formatter replaces characters that would upset
 * this cutting, so a text holding them comes back changed.
 */
#include "app/core/BenchmarkMarkLine.h"

#include <charconv>

namespace Marks {

namespace {

constexpr std::size_t kLongestLine = 4096;
// Larger than any screen; a heading beyond it is a misread line.
constexpr int kMostPixels = 1 << 16;

// The whole text must be the number: from_chars stops at the first character that does not fit, so
// "12px" fails the end check, though `out` already holds 12 by then. A value too large for the
// type is refused through the error code.
template <typename Number>
bool ReadNumber(std::string_view text, Number& out)
{
    if (text.empty()) return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && end == text.data() + text.size();
}

}  // namespace

bool ParseScreenRect(std::string_view text, ScreenRect& rect)
{
    int* parts[] = {&rect.x, &rect.y, &rect.width, &rect.height};
    // The first three numbers end at a comma and the last takes all that remains. For
    // "10,20,300,40,5" the last part is "40,5", which ReadNumber refuses. Parts read before a
    // failure stay in `rect`.
    for (std::size_t i = 0; i < 4; ++i) {
        const std::size_t comma = i < 3 ? text.find(',') : text.size();
        if (comma == std::string_view::npos || !ReadNumber(text.substr(0, comma), *parts[i])) return false;
        if (*parts[i] < -kMostPixels || *parts[i] > kMostPixels) return false;
        text.remove_prefix(i < 3 ? comma + 1 : comma);
    }
    // Only the size must not be negative; x and y may be, within the pixel limit.
    return rect.width >= 0 && rect.height >= 0;
}

namespace {

// A name or value as one field: blanks, controls and '=' would split or
// end the line, so they become '_'.
std::string Token(const std::string& text)
{
    std::string token = text.empty() ? std::string("_") : text;
    for (char& c : token)
        if (static_cast<unsigned char>(c) <= ' ' || c == '=' || c == 0x7f) c = '_';
    return token;
}

std::string RectText(const ScreenRect& rect)
{
    return std::to_string(rect.x) + "," + std::to_string(rect.y) + "," + std::to_string(rect.width) + "," +
           std::to_string(rect.height);
}

const char* KindName(Mark::Kind kind)
{
    switch (kind) {
    case Mark::Kind::PageShown: return "page-shown";
    case Mark::Kind::RefundDrawn: return "refund-drawn";
    case Mark::Kind::InputWork: return "input-work";
    }
    return "";
}

}  // namespace

std::optional<Mark> ParseMarkLine(std::string_view line)
{
    if (line.size() > kLongestLine) return std::nullopt;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    Mark mark;
    bool kindSeen = false, nsSeen = false, questionSeen = false, headingSeen = false, valueSeen = false,
         usSeen = false;
    while (!line.empty()) {
        // Without a further blank, substr takes the rest and the line is emptied, which ends the
        // loop. Two blanks in a row give an empty field, which has no '=' and so rejects the line.
        const std::size_t blank = line.find(' ');
        const std::string_view field = line.substr(0, blank);
        line.remove_prefix(blank == std::string_view::npos ? line.size() : blank + 1);
        const std::size_t equals = field.find('=');
        if (equals == std::string_view::npos) return std::nullopt;
        const std::string_view key = field.substr(0, equals);
        const std::string_view value = field.substr(equals + 1);
        if (key == "mark") {
            if (value == "page-shown") mark.kind = Mark::Kind::PageShown;
            else if (value == "refund-drawn") mark.kind = Mark::Kind::RefundDrawn;
            else if (value == "input-work") mark.kind = Mark::Kind::InputWork;
            else return std::nullopt;
            kindSeen = true;
        } else if (key == "ns") {
            nsSeen = ReadNumber(value, mark.ns) && mark.ns >= 0;
            if (!nsSeen) return std::nullopt;
        } else if (key == "question") {
            mark.question = std::string(value);
            // An empty value does not fail here; it counts as not seen, which matters only to a
            // page-shown mark. If a key is repeated, its last value counts.
            questionSeen = !value.empty();
        } else if (key == "heading") {
            headingSeen = ParseScreenRect(value, mark.heading);
            if (!headingSeen) return std::nullopt;
        } else if (key == "continue" || key == "back") {
            ScreenRect button;
            if (!ParseScreenRect(value, button)) return std::nullopt;
            (key == "back" ? mark.backButton : mark.continueButton) = button;
        } else if (key == "value") {
            mark.value = std::string(value);
            valueSeen = !value.empty();
        } else if (key == "us") {
            usSeen = ReadNumber(value, mark.us) && mark.us >= 0;
            if (!usSeen) return std::nullopt;
        }
    }
    // A field that belongs to another kind is not needed, but a malformed number or rectangle in
    // it has already rejected the line above.
    if (!kindSeen || !nsSeen) return std::nullopt;
    switch (mark.kind) {
    case Mark::Kind::PageShown:
        if (!questionSeen || !headingSeen) return std::nullopt;
        break;
    case Mark::Kind::RefundDrawn:
        if (!valueSeen) return std::nullopt;
        break;
    case Mark::Kind::InputWork:
        if (!usSeen) return std::nullopt;
        break;
    }
    return mark;
}

std::string FormatMarkLine(const Mark& mark)
{
    std::string line = std::string("mark=") + KindName(mark.kind) + " ns=" + std::to_string(mark.ns);
    switch (mark.kind) {
    case Mark::Kind::PageShown:
        line += " question=" + Token(mark.question) + " heading=" + RectText(mark.heading);
        if (mark.continueButton) line += " continue=" + RectText(*mark.continueButton);
        if (mark.backButton) line += " back=" + RectText(*mark.backButton);
        break;
    case Mark::Kind::RefundDrawn: line += " value=" + Token(mark.value); break;
    case Mark::Kind::InputWork: line += " us=" + std::to_string(mark.us); break;
    }
    return line;
}

}  // namespace Marks
