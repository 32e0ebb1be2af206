#include "html/browser/ResourceReferences.h"

#include <array>

#include "foundation/strings/PercentCoding.h"
#include "foundation/strings/StrHelpers.h"
#include "foundation/strings/TagAttributes.h"
#include "html/browser/PageEnvironment.h"

namespace Html {

namespace {

constexpr std::size_t kMaxReferenceLength = 2048;

std::string Module()
{
    return Environment().moduleName;
}

// Drops everything up to and including each '/', leaving the last segment.
void KeepLastSegment(std::string& text)
{
    const std::size_t slash = text.rfind('/');
    if (slash != std::string::npos)
        text.erase(0, slash + 1);
}

void RemoveImageExtensions(std::string& text)
{
    for (const char* extension : {".BMP", ".GIF", ".JPG", ".PNG"})
        StrReplaceAll(text, extension, {});
}

// GIF, JPG, PNG by the prefix the name carries, empty for a bitmap.
std::string ImageType(const std::string& text)
{
    if (StrContains(text, "IDG_"))
        return "GIF";
    if (StrContains(text, "IDJ_"))
        return "JPG";
    if (StrContains(text, "IDP_"))
        return "PNG";
    return {};
}

// An image source: the text from "src=" up to the next blank or '>'.
std::string RewriteSource(std::string_view collected)
{
    if (StrEndsWithNoCase(collected, ".js\""))
        return std::string(collected);
    std::string name = AsciiUpper(collected);
    StrReplaceAll(name, "\"", {});
    StrReplaceAll(name, "'", {});
    StrReplaceAll(name, "SRC=", {});
    if (name == "IDB_REDALERT" || name == "IDB_GREENALERT" || name == "IDB_YELLOWALERT")
        return "src=\"" + ResourceUrl("IDG_" + name + "_CLEAR") + "\"";
    KeepLastSegment(name);
    if (!StrContains(name, "PHP_")) {
        if (StrContains(name, ".GIF"))
            name = "IDG_" + name;
        else if (StrContains(name, ".JPG"))
            name = "IDJ_" + name;
        else if (StrContains(name, ".PNG"))
            name = "IDP_" + name;
    } else {
        StrReplaceAll(name, ".GIF", {});
    }
    const std::string type = ImageType(name);
    std::string out;
    if (type.empty()) {
        if (name.rfind("IDB_", 0) != 0)
            name = "IDB_" + name;
        out = "src=res://" + Module() + "/%232/" + name;
    } else {
        out = "src=res://" + Module() + "/" + type + "/" + name;
    }
    RemoveImageExtensions(out);
    return out;
}

// A style reference: the text from "url(" up to the next ')'.
std::string RewriteStyleReference(std::string_view collected)
{
    std::string text = AsciiUpper(collected);
    StrReplaceAll(text, "\"", {});
    KeepLastSegment(text);
    if (StrContains(text, ".GIF"))
        text = "IDG_" + text;
    else if (StrContains(text, ".JPG"))
        text = "IDJ_" + text;
    else if (StrContains(text, ".PNG"))
        text = "IDP_" + text;
    if (!StrContains(text, "URL("))
        text = "URL(" + text;
    const std::string type = ImageType(text);
    const bool resource = (StrContains(text, "IDB_") && !StrContains(text, "IDB_HTMLROUND")) ||
                          StrContains(text, "PHP_") || StrContains(text, "IDG_") || StrContains(text, "IDJ_") ||
                          StrContains(text, "IDP_");
    if (!resource)
        return text;
    std::string name = text;
    StrReplaceAll(name, "URL(", {});
    std::string out = "url('res://" + Module() + "/" + (type.empty() ? std::string("%232") : type) + "/" + name + "'";
    RemoveImageExtensions(out);
    return out;
}

// A bare resource name in the text: up to the next blank, '>', '"' or the end.
std::string RewriteBareName(std::string_view collected)
{
    std::string name = AsciiUpper(collected);
    StrReplaceAll(name, "\"", {});
    std::string out = name.rfind("IDG_", 0) == 0 ? "res://" + Module() + "/GIF/" + name
                                                 : "res://" + Module() + "/%232/" + name;
    StrReplaceAll(out, ".BMP", {});
    StrReplaceAll(out, ".GIF", {});
    return out;
}

std::size_t CollectUntil(std::string_view text, std::size_t pos, std::string_view stops)
{
    while (pos < text.size() && stops.find(text[pos]) == std::string_view::npos)
        ++pos;
    return pos;
}

// An anchor from "<a ": copied through its end with its image sources and its
// link rewritten. Returns the characters consumed.
std::size_t RewriteAnchor(std::string_view text, std::size_t start, std::string& out)
{
    const std::string_view tag = text.substr(start);
    std::string link;
    std::string linkName;
    GetTagAttribute(link, tag, "href");
    GetTagAttribute(linkName, tag, "reg");

    std::string copy;
    std::size_t pos = start;
    while (pos < text.size()) {
        bool ended = false;
        for (std::string_view end : {std::string_view("</a>"), std::string_view("/a>"), std::string_view("/>")}) {
            if (StrStartsWithNoCase(text, pos, end)) {
                copy.append(text.substr(pos, end.size()));
                pos += end.size();
                ended = true;
                break;
            }
        }
        if (ended)
            break;
        if (StrStartsWithNoCase(text, pos, "src=")) {
            const std::size_t stop = CollectUntil(text, pos, " >");
            copy += RewriteSource(text.substr(pos, stop - pos));
            pos = stop;
            continue;
        }
        copy += text[pos++];
    }

    if (!linkName.empty() && WebLinks() != nullptr) {
        const std::string redirect = WebLinks()->GetWebLinkPath(linkName);
        if (!link.empty())
            StrReplaceAll(copy, link, redirect);
        link = redirect;
    }
    if (!link.empty() && link.find(':') == std::string::npos && !StrStartsWithNoCase(link, 0, "www."))
        StrReplaceAll(copy, link, "http://file." + link);
    out += copy;
    return pos - start;
}

bool IsBareResourceName(std::string_view text, std::size_t pos)
{
    if (StrStartsWithNoCase(text, pos, "IDB_"))
        return !StrStartsWithNoCase(text, pos, "IDB_HTMLROUND");
    return StrStartsWithNoCase(text, pos, "PHP_") || StrStartsWithNoCase(text, pos, "IDG_");
}

// Percent-decoding of one segment; nothing for a bad escape or a character
// that has no place in a resource name.
std::optional<std::string> DecodeSegment(std::string_view segment)
{
    std::string out;
    if (!Tax::PercentDecode(segment, out))
        return std::nullopt;
    for (const char c : out) {
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return std::nullopt;
    }
    if (out.empty())
        return std::nullopt;
    return out;
}

std::string NormaliseType(const std::string& type)
{
    if (type == "#23" || type == "23" || type == "HTML")
        return "#23";
    if (type == "#2" || type == "2" || type == "BITMAP")
        return "#2";
    return type;
}

}  // namespace

std::string ResourceUrl(std::string_view name)
{
    const std::string upper = AsciiUpper(name);
    std::string type = "%232/";
    if (upper.rfind("IDG_", 0) == 0)
        type = "GIF/";
    else if (upper.rfind("IDP_", 0) == 0)
        type = "PNG/";
    else if (upper.rfind("IDJ_", 0) == 0)
        type = "JPG/";
    else if (upper.rfind("IDH_", 0) == 0)
        type = "%2323/";
    return "res://" + Module() + "/" + type + upper;
}

std::string NumberedResourceUrl(int number)
{
    return "res://" + Module() + "/%2323/%23" + std::to_string(number);
}

std::string ResolveResourceReferences(std::string_view html)
{
    std::string out;
    out.reserve(html.size() + html.size() / 8);
    std::size_t pos = 0;
    while (pos < html.size()) {
        if (StrStartsWithNoCase(html, pos, "<a ")) {
            pos += RewriteAnchor(html, pos, out);
        } else if (StrStartsWithNoCase(html, pos, "<qr-image")) {
            // Copied through its own closing '>', counting nested tags.
            std::size_t end = pos + 1;
            int level = 0;
            while (end < html.size()) {
                const char c = html[end++];
                if (c == '<') {
                    ++level;
                } else if (c == '>') {
                    if (level == 0)
                        break;
                    --level;
                }
            }
            out.append(html.substr(pos, end - pos));
            pos = end;
        } else if (StrStartsWithNoCase(html, pos, "<script ")) {
            const std::size_t close = StrFindNoCase(html, "</SCRIPT>", pos);
            const std::size_t end = close == std::string_view::npos ? html.size() : close + 9;
            out.append(html.substr(pos, end - pos));
            pos = end;
        } else if (StrStartsWithNoCase(html, pos, "url(")) {
            const std::size_t close = html.find(')', pos);
            const std::size_t end = close == std::string_view::npos ? html.size() : close;
            out += RewriteStyleReference(html.substr(pos, end - pos));
            pos = end;
        } else if (StrStartsWithNoCase(html, pos, "src=")) {
            const std::size_t end = CollectUntil(html, pos, " >");
            out += RewriteSource(html.substr(pos, end - pos));
            pos = end;
        } else if (IsBareResourceName(html, pos)) {
            const std::size_t end = CollectUntil(html, pos, " >\"");
            out += RewriteBareName(html.substr(pos, end - pos));
            pos = end;
        } else {
            out += html[pos++];
        }
    }
    return out;
}

bool GetTagAttribute(std::string& value, std::string_view tag, std::string_view name)
{
    return Tax::ReadTagAttribute(tag, name, value, {.quotes = Tax::AttributeQuotes::Toggle, .quoteChars = "\""});
}

std::size_t SkipTag(std::string_view text, std::size_t pos)
{
    bool quoted = false;
    while (pos < text.size()) {
        const char c = text[pos++];
        if (c == '"')
            quoted = !quoted;
        else if (c == '>' && !quoted)
            return pos;
    }
    return text.size();
}

std::optional<ResourceRef> ParseResourceReference(std::string_view url)
{
    if (url.size() > kMaxReferenceLength || !StrStartsWithNoCase(url, 0, "res:"))
        return std::nullopt;
    std::string_view rest = url.substr(4);
    if (rest.rfind("//", 0) != 0)
        return std::nullopt;
    rest.remove_prefix(2);
    const std::size_t query = rest.find('?');
    if (query != std::string_view::npos)
        rest = rest.substr(0, query);

    std::array<std::string_view, 3> segments;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const std::size_t slash = rest.find('/');
        if (i + 1 < segments.size()) {
            if (slash == std::string_view::npos)
                return std::nullopt;
            segments[i] = rest.substr(0, slash);
            rest.remove_prefix(slash + 1);
        } else {
            if (slash != std::string_view::npos && slash + 1 != rest.size())
                return std::nullopt;
            segments[i] = rest.substr(0, slash);
        }
    }
    // A raw '#' in the name's own segment still begins its number; one after the
    // name begins a fragment.
    std::string_view name = segments[2];
    const std::size_t fragment = name.find('#', 1);
    if (fragment != std::string_view::npos)
        name = name.substr(0, fragment);

    const auto module = DecodeSegment(segments[0]);
    const auto type = DecodeSegment(segments[1]);
    const auto decodedName = DecodeSegment(name);
    if (!module || !type || !decodedName)
        return std::nullopt;
    ResourceRef ref;
    ref.module = AsciiUpper(*module);
    ref.type = NormaliseType(AsciiUpper(*type));
    ref.name = AsciiUpper(*decodedName);
    return ref;
}

}  // namespace Html
