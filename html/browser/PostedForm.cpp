#include "html/browser/PostedForm.h"

#include <algorithm>
#include <cctype>

#include "foundation/misc/MiscTextFields.h"
#include "foundation/strings/HexDigit.h"
#include "foundation/strings/UrlDecoder.h"

namespace HtmlBrowser {

namespace {

int HexValue(char c)
{
    return HexDigit(c).Value();
}

// Decoded form text; nothing when an escape is broken.
bool DecodeFormText(const std::string& raw, std::string& out)
{
    out.clear();
    UrlDecoder(raw).Decode(out);
    // Every byte of a sound text decodes to at least one byte.
    return raw.empty() || !out.empty();
}

void ReplaceAllIn(std::string& text, std::string_view search, std::string_view replacement)
{
    std::size_t at = 0;
    while ((at = text.find(search, at)) != std::string::npos) {
        text.replace(at, search.size(), replacement);
        at += replacement.size();
    }
}

std::string Lower(std::string_view text)
{
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

PostedFields ParsePostedForm(std::string_view body)
{
    const std::size_t nul = body.find('\0');
    if (nul != std::string_view::npos) body = body.substr(0, nul);

    PostedFields fields;
    std::size_t start = 0;
    while (start <= body.size()) {
        std::size_t end = body.find('&', start);
        if (end == std::string_view::npos) end = body.size();
        const std::string_view piece = body.substr(start, end - start);
        start = end + 1;
        if (piece.empty()) continue;

        const std::size_t eq = piece.find('=');
        const std::string rawName(eq == std::string_view::npos ? piece : piece.substr(0, eq));
        const std::string rawValue(eq == std::string_view::npos ? piece : piece.substr(eq + 1));
        std::string name;
        if (!DecodeFormText(rawName, name)) name = rawName;
        std::string value;
        if (!DecodeFormText(rawValue, value)) value.clear();
        fields[Tax::xstring(std::move(name))] = Tax::xstring(std::move(value));
    }
    return fields;
}

std::string UrlUnescape(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

std::string UrlEscape(std::string_view text)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size() * 3);
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) && byte < 0x80) {
            out += c;
        } else {
            out += '%';
            out += digits[byte >> 4];
            out += digits[byte & 0x0F];
        }
    }
    return out;
}

bool IsButtonUrl(std::string_view url)
{
    return url.substr(0, kButtonUrlPrefix.size()) == kButtonUrlPrefix;
}

ButtonPress ParseButtonUrl(std::string_view url)
{
    std::string text(url);
    ReplaceAllIn(text, "http://file.", "");
    ReplaceAllIn(text, "htmlbuttonclicked", "");
    ReplaceAllIn(text, "/buttonname/", "");
    ReplaceAllIn(text, "/buttonscript/", ":");
    std::string name;
    std::string script;
    Misc::GetDelimitedField(name, text.c_str(), 1, ':');
    Misc::GetDelimitedField(script, text.c_str(), 2, ':');
    return {UrlUnescape(name), UrlUnescape(script)};
}

std::string MakeButtonUrl(std::string_view name, std::string_view script)
{
    return std::string(kButtonUrlPrefix) + "/buttonname/" + UrlEscape(name) + "/buttonscript/" + UrlEscape(script);
}

std::string LocalPageName(std::string_view url)
{
    std::string text = Lower(url);
    ReplaceAllIn(text, "http://file.", "");
    ReplaceAllIn(text, ".htm/", ".htm");
    ReplaceAllIn(text, "/#", "#");
    if (!text.empty() && text.back() == '/') text.pop_back();
    return text;
}

namespace {

constexpr std::string_view kAsyncMark = "[async]";
constexpr std::string_view kEncodedAsyncMark = "%5basync%5d";

// The positions and lengths of every mark, either spelling.
template <typename Visit>
void ForEachAsyncMark(std::string_view url, Visit visit)
{
    const std::string lower = Lower(url);
    std::size_t at = 0;
    while (at < lower.size()) {
        if (lower.compare(at, kAsyncMark.size(), kAsyncMark) == 0) {
            visit(at, kAsyncMark.size());
            at += kAsyncMark.size();
        } else if (lower.compare(at, kEncodedAsyncMark.size(), kEncodedAsyncMark) == 0) {
            visit(at, kEncodedAsyncMark.size());
            at += kEncodedAsyncMark.size();
        } else {
            ++at;
        }
    }
}

}  // namespace

bool IsAsyncPostUrl(std::string_view url)
{
    bool found = false;
    ForEachAsyncMark(url, [&](std::size_t, std::size_t) { found = true; });
    return found;
}

std::string WithoutAsyncMark(std::string_view url)
{
    std::string out;
    std::size_t copied = 0;
    ForEachAsyncMark(url, [&](std::size_t at, std::size_t length) {
        out.append(url.substr(copied, at - copied));
        copied = at + length;
    });
    out.append(url.substr(copied));
    return out;
}

}  // namespace HtmlBrowser
