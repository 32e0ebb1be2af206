#include "foundation/strings/JsString.h"

#include <cstdio>

namespace Tax {

namespace {

void AppendUnit(std::string& out, unsigned int unit)
{
    // Backslash, 'u', four digits and the NUL take 7 bytes; the mask keeps the number to four
    // digits.
    char escape[8];
    std::snprintf(escape, sizeof escape, "\\u%04x", unit & 0xFFFFu);
    out += escape;
}

// The code point of the UTF-8 sequence at `i` (advanced past it); U+FFFD
// for a broken sequence, which consumes one byte.
unsigned int NextCodePoint(std::string_view text, std::size_t& i)
{
    const auto lead = static_cast<unsigned char>(text[i]);
    int length = 0;
    unsigned int point = 0;
    // 0xC0 and 0xC1 are no leads here, since they could only start overlong forms.
    if (lead >= 0xC2 && lead <= 0xDF) { length = 2; point = lead & 0x1Fu; }
    else if (lead >= 0xE0 && lead <= 0xEF) { length = 3; point = lead & 0x0Fu; }
    else if (lead >= 0xF0 && lead <= 0xF4) { length = 4; point = lead & 0x07u; }
    if (length == 0 || i + static_cast<std::size_t>(length) > text.size()) {
        ++i;
        return 0xFFFD;
    }
    for (int k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
        if ((next & 0xC0u) != 0x80u) {
            ++i;
            return 0xFFFD;
        }
        point = (point << 6) | (next & 0x3Fu);
    }
    // The smallest code point that needs this length: E0 80 AF gives 0x2F, below 0x800, and is
    // refused as overlong.
    const unsigned int least = length == 2 ? 0x80u : length == 3 ? 0x800u : 0x10000u;
    if (point < least || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) {
        ++i;
        return 0xFFFD;
    }
    i += static_cast<std::size_t>(length);
    return point;
}

}  // namespace

std::string JsStringLiteral(std::string_view text)
{
    std::string out = "\"";
    std::size_t i = 0;
    while (i < text.size()) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte >= 0x80) {
            const unsigned int point = NextCodePoint(text, i);
            if (point >= 0x10000) {
                AppendUnit(out, 0xD800u + ((point - 0x10000u) >> 10));
                AppendUnit(out, 0xDC00u + ((point - 0x10000u) & 0x3FFu));
            } else {
                AppendUnit(out, point);
            }
            continue;
        }
        ++i;
        switch (byte) {
        case '"': out += "\\\""; continue;
        case '\\': out += "\\\\"; continue;
        case '\n': out += "\\n"; continue;
        case '\r': out += "\\r"; continue;
        default: break;
        }
        if (byte < 0x20 || byte == 0x7F || byte == '<' || byte == '>' || byte == '&' || byte == '\'')
            AppendUnit(out, byte);
        else
            out += static_cast<char>(byte);
    }
    out += '"';
    return out;
}

}  // namespace Tax
