#include "html/browser/PostedForm.h"

#include <algorithm>

#include "foundation/misc/MiscTextFields.h"
#include "foundation/strings/PercentCoding.h"
#include "foundation/strings/StrHelpers.h"

namespace HtmlBrowser {

namespace {

// Form data: '+' a blank; a broken escape refuses the text.
constexpr Tax::PercentDecodeOptions kFormData{.plusAsSpace = true, .badEscape = Tax::BadPercentEscape::Fail};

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
        if (!Tax::PercentDecode(rawName, name, kFormData)) name = rawName;
        std::string value;
        if (!Tax::PercentDecode(rawValue, value, kFormData)) value.clear();
        fields[Tax::xstring(std::move(name))] = Tax::xstring(std::move(value));
    }
    return fields;
}

std::string UrlUnescape(std::string_view text)
{
    std::string out;
    Tax::PercentDecode(text, out, {.plusAsSpace = true, .badEscape = Tax::BadPercentEscape::Keep});
    return out;
}

std::string UrlEscape(std::string_view text)
{
    return Tax::PercentEncode(text, {.upperHex = false});
}

bool IsButtonUrl(std::string_view url)
{
    return url.substr(0, kButtonUrlPrefix.size()) == kButtonUrlPrefix;
}

ButtonPress ParseButtonUrl(std::string_view url)
{
    std::string text(url);
    StrReplaceAll(text, "http://file.", "");
    StrReplaceAll(text, "htmlbuttonclicked", "");
    StrReplaceAll(text, "/buttonname/", "");
    StrReplaceAll(text, "/buttonscript/", ":");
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
    std::string text = AsciiLower(url);
    StrReplaceAll(text, "http://file.", "");
    StrReplaceAll(text, ".htm/", ".htm");
    StrReplaceAll(text, "/#", "#");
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
    const std::string lower = AsciiLower(url);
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
