#include "foundation/strings/HtmlEscape.h"

#include <array>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "foundation/strings/HexDigit.h"
#include "foundation/strings/StrHelpers.h"

namespace Tax {

namespace {

// The character of a numeric reference's digits ("39", "x2022"); false for
// no digits, a non-digit, or a number that is no character.
bool NumericReference(std::string_view digits, std::uint32_t& code)
{
    const bool hex = !digits.empty() && (digits[0] == 'x' || digits[0] == 'X');
    if (hex)
        digits.remove_prefix(1);
    if (digits.empty() || digits.size() > 8)
        return false;
    code = 0;
    for (const char c : digits) {
        const int value = hex ? HexDigit(c).Value() : (c >= '0' && c <= '9' ? c - '0' : -1);
        if (value < 0)
            return false;
        code = code * (hex ? 16 : 10) + static_cast<std::uint32_t>(value);
    }
    return code != 0 && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
}

// The bytes that need a reference.
constexpr std::array<bool, 256> kSpecial = [] {
    std::array<bool, 256> special{};
    for (const unsigned char c : {'&', '<', '>', '"', '\''})
        special[c] = true;
    return special;
}();

// The place of the first byte from `from` on that needs a reference, or the
// text's size. Sixteen bytes are looked at a time where the processor can:
// most texts have none, and the reports escape every cell.
std::size_t NextSpecial(std::string_view text, std::size_t from)
{
    std::size_t i = from;
#if defined(__SSE2__)
    const __m128i amp = _mm_set1_epi8('&'), lt = _mm_set1_epi8('<'), gt = _mm_set1_epi8('>');
    const __m128i quot = _mm_set1_epi8('"'), apos = _mm_set1_epi8('\'');
    for (; i + 16 <= text.size(); i += 16) {
        __m128i chunk;
        std::memcpy(&chunk, text.data() + i, sizeof chunk);
        const __m128i hit =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(chunk, amp), _mm_cmpeq_epi8(chunk, lt)),
                         _mm_or_si128(_mm_cmpeq_epi8(chunk, gt),
                                      _mm_or_si128(_mm_cmpeq_epi8(chunk, quot), _mm_cmpeq_epi8(chunk, apos))));
        if (const int mask = _mm_movemask_epi8(hit); mask != 0)
            return i + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
    }
#endif
    for (; i < text.size(); ++i)
        if (kSpecial[static_cast<unsigned char>(text[i])])
            return i;
    return text.size();
}

// The reference that stands for one of the bytes NextSpecial finds.
std::string_view Reference(char special)
{
    switch (special) {
    case '&': return "&amp;";
    case '<': return "&lt;";
    case '>': return "&gt;";
    case '"': return "&quot;";
    default: return "&#39;";
    }
}

#if defined(__SSE2__)
// Whether the chunk holds a byte that needs a reference.
bool AnySpecial(__m128i chunk)
{
    const __m128i hit = _mm_or_si128(
        _mm_or_si128(_mm_cmpeq_epi8(chunk, _mm_set1_epi8('&')), _mm_cmpeq_epi8(chunk, _mm_set1_epi8('<'))),
        _mm_or_si128(_mm_cmpeq_epi8(chunk, _mm_set1_epi8('>')),
                     _mm_or_si128(_mm_cmpeq_epi8(chunk, _mm_set1_epi8('"')), _mm_cmpeq_epi8(chunk, _mm_set1_epi8('\'')))));
    return _mm_movemask_epi8(hit) != 0;
}
#endif

// Copies 4 to 16 bytes that need no reference, looked at as two
// overlapping halves (no byte read outside them); false, and nothing
// written, when one needs a reference. Most cells are this short.
[[gnu::always_inline]] inline bool CopyShortPlain(const char* in, std::size_t size, char*& out)
{
#if defined(__SSE2__)
    if (size >= 8) {
        std::uint64_t first, last;
        std::memcpy(&first, in, 8);
        std::memcpy(&last, in + size - 8, 8);
        if (AnySpecial(_mm_set_epi64x(static_cast<long long>(last), static_cast<long long>(first))))
            return false;
        std::memcpy(out, &first, 8);
        std::memcpy(out + size - 8, &last, 8);
    } else {
        std::uint32_t first, last;
        std::memcpy(&first, in, 4);
        std::memcpy(&last, in + size - 4, 4);
        // The zero bytes filling the chunk need no reference.
        if (AnySpecial(_mm_set_epi32(0, 0, static_cast<int>(last), static_cast<int>(first))))
            return false;
        std::memcpy(out, &first, 4);
        std::memcpy(out + size - 4, &last, 4);
    }
    out += size;
    return true;
#else
    (void)in;
    (void)size;
    (void)out;
    return false;
#endif
}

}  // namespace

void AppendHtmlEscaped(std::string& out, std::string_view text)
{
    // The runs between the bytes that need a reference go whole.
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = NextSpecial(text, start);
        out.append(text.data() + start, at - start);
        if (at == text.size())
            return;
        out += Reference(text[at]);
        start = at + 1;
    }
}

char* WriteHtmlEscaped(char* out, std::string_view text)
{
    // Each reference copied as six bytes (a byte's room), its length kept.
    struct Written {
        char text[kHtmlEscapedGrowth];
        std::uint8_t length;
    };
    const auto reference = [&out](char special) {
        static constexpr Written kAmp{{'&', 'a', 'm', 'p', ';'}, 5}, kLt{{'&', 'l', 't', ';'}, 4},
            kGt{{'&', 'g', 't', ';'}, 4}, kQuot{{'&', 'q', 'u', 'o', 't', ';'}, 6}, kApos{{'&', '#', '3', '9', ';'}, 5};
        const Written& written = special == '&'   ? kAmp
                                 : special == '<' ? kLt
                                 : special == '>' ? kGt
                                 : special == '"' ? kQuot
                                                  : kApos;
        std::memcpy(out, written.text, kHtmlEscapedGrowth);
        out += written.length;
    };
    const char* in = text.data();
    const char* const end = in + text.size();
    if (text.size() >= 4 && text.size() <= 16 && CopyShortPlain(in, text.size(), out))
        return out;
#if defined(__SSE2__)
    // Sixteen bytes stored at a time, a special one among them or not: while
    // sixteen remain, the room left is far more than a chunk.
    const __m128i amp = _mm_set1_epi8('&'), lt = _mm_set1_epi8('<'), gt = _mm_set1_epi8('>');
    const __m128i quot = _mm_set1_epi8('"'), apos = _mm_set1_epi8('\'');
    while (end - in >= 16) {
        __m128i chunk;
        std::memcpy(&chunk, in, sizeof chunk);
        std::memcpy(out, &chunk, sizeof chunk);
        const __m128i hit =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(chunk, amp), _mm_cmpeq_epi8(chunk, lt)),
                         _mm_or_si128(_mm_cmpeq_epi8(chunk, gt),
                                      _mm_or_si128(_mm_cmpeq_epi8(chunk, quot), _mm_cmpeq_epi8(chunk, apos))));
        const int mask = _mm_movemask_epi8(hit);
        if (mask == 0) {
            in += 16;
            out += 16;
            continue;
        }
        const auto plain = static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
        in += plain;
        out += plain;
        reference(*in++);
    }
    if (end - in >= 4 && CopyShortPlain(in, static_cast<std::size_t>(end - in), out))
        return out;
#endif
    for (; in != end; ++in) {
        if (kSpecial[static_cast<unsigned char>(*in)])
            reference(*in);
        else
            *out++ = *in;
    }
    return out;
}

std::string HtmlEscape(std::string_view text)
{
    std::string out;
    AppendHtmlEscaped(out, text);
    return out;
}

std::string HtmlUnescape(std::string_view text)
{
    static constexpr struct {
        std::string_view name;
        char c;
    } kNamed[] = {{"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::size_t semicolon = text[i] == '&' ? text.find(';', i + 1) : std::string_view::npos;
        // References are short; a far ';' belongs to other text.
        if (semicolon == std::string_view::npos || semicolon - i > 10) {
            out += text[i];
            continue;
        }
        const std::string_view body = text.substr(i + 1, semicolon - i - 1);
        bool done = false;
        std::uint32_t code = 0;
        if (!body.empty() && body[0] == '#' && NumericReference(body.substr(1), code)) {
            AppendUtf8(out, code);
            done = true;
        }
        for (const auto& entity : kNamed) {
            if (!done && body == entity.name) {
                out += entity.c;
                done = true;
            }
        }
        if (done)
            i = semicolon;
        else
            out += text[i];
    }
    return out;
}

}  // namespace Tax
