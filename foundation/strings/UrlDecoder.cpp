#include "foundation/strings/UrlDecoder.h"

#include "foundation/strings/HexDigit.h"

void UrlDecoder::Decode(std::string& out) const
{
    const std::string& source = *m_source;
    std::string decoded;
    decoded.reserve(source.size());
    for (std::size_t i = 0; i < source.size(); ++i) {
        const char ch = source[i];
        if (ch == '+') {
            decoded += ' ';
        } else if (ch == '%') {
            if (i + 2 >= source.size()) {
                out.clear();
                return;
            }
            const int high = HexDigit(source[i + 1]).Value();
            const int low = HexDigit(source[i + 2]).Value();
            if (high < 0 || low < 0) {
                out.clear();
                return;
            }
            decoded += static_cast<char>(high * 16 + low);
            i += 2;
        } else {
            decoded += ch;
        }
    }
    out = std::move(decoded);
}
