#pragma once

#include <string>
#include <string_view>

namespace Tax {

// Percent encoding ("a b" -> "a%20b"), the one routine behind every URL,
// query and form text the program writes.
struct PercentEncodeOptions {
    // Bytes written as they are besides the ASCII letters and digits.
    std::string_view keep = {};
    // "%2F" rather than "%2f".
    bool upperHex = true;
};

// The marks RFC 3986 leaves unreserved, for `keep`.
inline constexpr std::string_view kUrlUnreservedMarks = "-._~";

std::string PercentEncode(std::string_view text, const PercentEncodeOptions& options = {});

// What a '%' not followed by two hex digits means to the decoder.
enum class BadPercentEscape {
    Fail,       // the text is refused
    Keep,       // the '%' stays as written, the text after it is read on
    HexPrefix,  // the next two characters (fewer at the end) are taken; the
                // byte is the value of their hex digits before the first
                // other character ("%4G" is byte 4, "%GG" and "%" byte 0)
};

struct PercentDecodeOptions {
    // Form data: '+' is a blank (an escaped "%2B" stays '+').
    bool plusAsSpace = false;
    BadPercentEscape badEscape = BadPercentEscape::Fail;
};

// "%XY" (either case of hex) becomes one byte. False, with out empty, when
// badEscape is Fail and an escape is broken; otherwise true. The result is
// never longer than the text.
bool PercentDecode(std::string_view text, std::string& out, const PercentDecodeOptions& options = {});

}  // namespace Tax
