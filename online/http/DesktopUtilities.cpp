#include "online/http/DesktopUtilities.h"

#include <cctype>

namespace {

// Electronic filing's URL encoding: letters and digits stay, every other byte
// becomes "%" and two lowercase hex digits.
std::string UrlEncode(const std::string& text)
{
    static const char* const kHex = "0123456789abcdef";
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c)) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

}  // namespace

namespace OnlineDesktop {

std::string BuildQueryString(const std::map<std::string, std::string>& fields, bool encode)
{
    std::string out;
    for (const auto& [name, value] : fields)
        out += name + "=" + (encode ? UrlEncode(value) : value) + "&";
    if (!out.empty())
        out.pop_back();
    return out;
}

std::string UrlDecode(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%') {
            int value = 0;
            bool ended = false;
            for (int k = 0; k < 2 && i + 1 < text.size(); ++k) {
                char digit = text[++i];
                int v = HexValue(digit);
                if (v < 0)
                    ended = true;
                if (!ended)
                    value = value * 16 + v;
            }
            out += static_cast<char>(value);
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace OnlineDesktop
