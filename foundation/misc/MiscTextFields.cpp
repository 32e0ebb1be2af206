#include "foundation/misc/MiscTextFields.h"

#include <cctype>
#include <cstring>

#include "foundation/strings/StrHelpers.h"

namespace Misc {

void GetDelimitedField(std::string& out, const char* text, int n, char delimiter)
{
    StrGetField(out, text, n, delimiter);
}

void GetCallArgument(std::string& out, const char* text, int n)
{
    StrGetArgument(out, text, n);
}

void ReplaceAll(std::string& text, const char* search, const char* replacement)
{
    if (search != nullptr)
        StrReplaceAll(text, search, replacement != nullptr ? replacement : "");
}

void EscapeHtml(std::string& out, const char* text)
{
    // Applied in this order; '&' first, so a reference the user typed stays
    // text and the references made here are not escaped again. The
    // typographic quotes are the UTF-8 forms of the left and right double
    // quotation marks.
    static const char* const kReplacements[][2] = {
        {"&", "&amp;"},
        {"\\", "&#92;"},
        {"<", "&lt;"},
        {">", "&gt;"},
        {"\"", "&quot;"},
        {"\xE2\x80\x9C", "&quot;"},
        {"\xE2\x80\x9D", "&quot;"},
        {"'", "&#39;"},
        {"(", "&#40;"},
        {")", "&#41;"},
        {"%", "&#37;"},
        {"+", "&#43;"},
        {"-", "&#45;"},
    };
    std::string result = text != nullptr ? text : "";
    for (const auto& pair : kReplacements)
        ReplaceAll(result, pair[0], pair[1]);
    out = std::move(result);
}

void MakeElementId(Tax::xstring& out, const Tax::xstring& text)
{
    Tax::xstring result;
    for (const char ch : text) {
        const unsigned char byte = static_cast<unsigned char>(ch);
        // isalnum/isspace with a byte above 127 would be locale-dependent.
        if (byte >= 0x80 || !(std::isalnum(byte) || std::isspace(byte)))
            continue;
        result += ch == ' ' ? '_' : AsciiLowerChar(ch);
    }
    out = std::move(result);
}

std::string KeepAlphanumeric(std::string_view text)
{
    std::string kept;
    for (const char c : text)
        if (AsciiIsLetterOrDigit(c))
            kept += c;
    return kept;
}

std::string KeepDigits(std::string_view text)
{
    std::string kept;
    for (const char c : text)
        if (AsciiIsDigit(c))
            kept += c;
    return kept;
}

}  // namespace Misc
