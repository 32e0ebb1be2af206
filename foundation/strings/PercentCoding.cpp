/*
 * Writes bytes as '%' and two hex digits, and reads such text back. Both directions work on single
 * bytes and know nothing of characters, so a UTF-8 character becomes one escape for each of its
 * bytes unless they are listed in keep. The decoder leaves the choice of what a broken escape
 * means to its options.
 */
#include "foundation/strings/PercentCoding.h"

#include <utility>

#include "foundation/strings/HexDigit.h"

namespace Tax {

namespace {

bool IsAsciiAlphanumeric(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

}  // namespace

std::string PercentEncode(std::string_view text, const PercentEncodeOptions& options)
{
    const char* const digits = options.upperHex ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        if (IsAsciiAlphanumeric(c) || options.keep.find(c) != std::string_view::npos) {
            out += c;
            continue;
        }
        // Unsigned, so that the shift gives an index from 0 to 15: 0xE9 gives digits 14 and 9,
        // "%E9".
        const auto byte = static_cast<unsigned char>(c);
        out += '%';
        out += digits[byte >> 4];
        out += digits[byte & 0x0F];
    }
    return out;
}

bool PercentDecode(std::string_view text, std::string& out, const PercentDecodeOptions& options)
{
    // Built apart so that text may view out.
    std::string decoded;
    decoded.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+' && options.plusAsSpace) {
            decoded += ' ';
            continue;
        }
        if (c != '%') {
            decoded += c;
            continue;
        }
        // A digit past the end of the text counts as -1, the same as a character that is no digit.
        const int high = i + 1 < text.size() ? HexDigit(text[i + 1]).Value() : -1;
        const int low = i + 2 < text.size() ? HexDigit(text[i + 2]).Value() : -1;
        if (high >= 0 && low >= 0) {
            decoded += static_cast<char>(high * 16 + low);
            i += 2;
            continue;
        }
        switch (options.badEscape) {
        case BadPercentEscape::Fail:
            out.clear();
            return false;
        case BadPercentEscape::Keep:
            // Only the '%' is used up, so with plusAsSpace "%+1" becomes "% 1".
            decoded += '%';
            break;
        case BadPercentEscape::HexPrefix: {
            // Never steps past the end: for "a%4" one character is left, so taken is 1 and the
            // byte is 4.
            const std::size_t taken = text.size() - i - 1 < 2 ? text.size() - i - 1 : 2;
            decoded += static_cast<char>(high < 0 ? 0 : high);
            i += taken;
            break;
        }
        }
    }
    out = std::move(decoded);
    return true;
}

}  // namespace Tax
