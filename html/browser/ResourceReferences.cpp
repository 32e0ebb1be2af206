#include "html/browser/ResourceReferences.h"

#include <array>

#include "html/browser/PageEnvironment.h"
#include "html/browser/PageText.h"

namespace Html {

using namespace PageText;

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
        RemoveAll(text, extension);
}

// GIF, JPG, PNG by the prefix the name carries, empty for a bitmap.
std::string ImageType(const std::string& text)
{
    if (Contains(text, "IDG_"))
        return "GIF";
    if (Contains(text, "IDJ_"))
        return "JPG";
    if (Contains(text, "IDP_"))
        return "PNG";
    return {};
}

// An image source: the text from "src=" up to the next blank or '>'.
std::string RewriteSource(std::string_view collected)
{
    if (EndsWithNoCase(collected, ".js\""))
        return std::string(collected);
    std::string name = Upper(collected);
    RemoveAll(name, "\"");
    RemoveAll(name, "'");
    RemoveAll(name, "SRC=");
    if (name == "IDB_REDALERT" || name == "IDB_GREENALERT" || name == "IDB_YELLOWALERT")
        return "src=\"" + ResourceUrl("IDG_" + name + "_CLEAR") + "\"";
    KeepLastSegment(name);
    if (!Contains(name, "PHP_")) {
        if (Contains(name, ".GIF"))
            name = "IDG_" + name;
        else if (Contains(name, ".JPG"))
            name = "IDJ_" + name;
        else if (Contains(name, ".PNG"))
            name = "IDP_" + name;
    } else {
        RemoveAll(name, ".GIF");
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
    std::string text = Upper(collected);
    RemoveAll(text, "\"");
    KeepLastSegment(text);
    if (Contains(text, ".GIF"))
        text = "IDG_" + text;
    else if (Contains(text, ".JPG"))
        text = "IDJ_" + text;
    else if (Contains(text, ".PNG"))
        text = "IDP_" + text;
    if (!Contains(text, "URL("))
        text = "URL(" + text;
    const std::string type = ImageType(text);
    const bool resource = (Contains(text, "IDB_") && !Contains(text, "IDB_HTMLROUND")) || Contains(text, "PHP_") ||
                          Contains(text, "IDG_") || Contains(text, "IDJ_") || Contains(text, "IDP_");
    if (!resource)
        return text;
    std::string name = text;
    RemoveAll(name, "URL(");
    std::string out = "url('res://" + Module() + "/" + (type.empty() ? std::string("%232") : type) + "/" + name + "'";
    RemoveImageExtensions(out);
    return out;
}

// A bare resource name in the text: up to the next blank, '>', '"' or the end.
std::string RewriteBareName(std::string_view collected)
{
    std::string name = Upper(collected);
    RemoveAll(name, "\"");
    std::string out = name.rfind("IDG_", 0) == 0 ? "res://" + Module() + "/GIF/" + name
                                                 : "res://" + Module() + "/%232/" + name;
    RemoveAll(out, ".BMP");
    RemoveAll(out, ".GIF");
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
            if (StartsWithNoCase(text, pos, end)) {
                copy.append(text.substr(pos, end.size()));
                pos += end.size();
                ended = true;
                break;
            }
        }
        if (ended)
            break;
        if (StartsWithNoCase(text, pos, "src=")) {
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
            ReplaceAll(copy, link, redirect);
        link = redirect;
    }
    if (!link.empty() && link.find(':') == std::string::npos && !StartsWithNoCase(link, 0, "www."))
        ReplaceAll(copy, link, "http://file." + link);
    out += copy;
    return pos - start;
}

bool IsBareResourceName(std::string_view text, std::size_t pos)
{
    if (StartsWithNoCase(text, pos, "IDB_"))
        return !StartsWithNoCase(text, pos, "IDB_HTMLROUND");
    return StartsWithNoCase(text, pos, "PHP_") || StartsWithNoCase(text, pos, "IDG_");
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

// Percent-decoding of one segment; nothing for a bad escape or a character
// that has no place in a resource name.
std::optional<std::string> DecodeSegment(std::string_view segment)
{
    std::string out;
    for (std::size_t i = 0; i < segment.size(); ++i) {
        char c = segment[i];
        if (c == '%') {
            if (i + 2 >= segment.size())
                return std::nullopt;
            const int high = HexValue(segment[i + 1]);
            const int low = HexValue(segment[i + 2]);
            if (high < 0 || low < 0)
                return std::nullopt;
            c = static_cast<char>(high * 16 + low);
            i += 2;
        }
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return std::nullopt;
        out += c;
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
    const std::string upper = Upper(name);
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
        if (StartsWithNoCase(html, pos, "<a ")) {
            pos += RewriteAnchor(html, pos, out);
        } else if (StartsWithNoCase(html, pos, "<qr-image")) {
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
        } else if (StartsWithNoCase(html, pos, "<script ")) {
            const std::size_t close = FindNoCase(html, "</SCRIPT>", pos);
            const std::size_t end = close == std::string_view::npos ? html.size() : close + 9;
            out.append(html.substr(pos, end - pos));
            pos = end;
        } else if (StartsWithNoCase(html, pos, "url(")) {
            const std::size_t close = html.find(')', pos);
            const std::size_t end = close == std::string_view::npos ? html.size() : close;
            out += RewriteStyleReference(html.substr(pos, end - pos));
            pos = end;
        } else if (StartsWithNoCase(html, pos, "src=")) {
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
    value.clear();
    std::size_t pos = CollectUntil(tag, 0, " >");
    while (pos < tag.size() && tag[pos] != '>') {
        while (pos < tag.size() && tag[pos] == ' ')
            ++pos;
        if (pos >= tag.size() || tag[pos] == '>')
            break;
        if (!name.empty() && StartsWithNoCase(tag, pos, name)) {
            const std::size_t after = pos + name.size();
            const std::string_view rest = tag.substr(after);
            std::size_t separator = 0;
            if (rest.rfind(" = ", 0) == 0)
                separator = 3;
            else if (rest.rfind(" =", 0) == 0)
                separator = 2;
            else if (rest.rfind('=', 0) == 0)
                separator = 1;
            if (separator > 0) {
                std::size_t at = after + separator;
                bool quoted = false;
                std::string raw;
                while (at < tag.size()) {
                    const char c = tag[at];
                    if (c == '"') {
                        quoted = !quoted;
                    } else {
                        if (!quoted && (c == ' ' || c == '>'))
                            break;
                        raw += c;
                    }
                    ++at;
                }
                const std::size_t first = raw.find_first_not_of(" \t\r\n");
                const std::size_t last = raw.find_last_not_of(" \t\r\n");
                value = first == std::string::npos ? std::string() : raw.substr(first, last - first + 1);
                return true;
            }
            if (rest.empty() || rest[0] == ' ' || rest[0] == '>')
                return true;
        }
        // Another attribute: skip it, its quoted value whole.
        bool quoted = false;
        while (pos < tag.size()) {
            const char c = tag[pos];
            if (c == '"')
                quoted = !quoted;
            else if (!quoted && (c == ' ' || c == '>'))
                break;
            ++pos;
        }
    }
    return false;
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
    if (url.size() > kMaxReferenceLength || !StartsWithNoCase(url, 0, "res:"))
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
    ref.module = Upper(*module);
    ref.type = NormaliseType(Upper(*type));
    ref.name = Upper(*decodedName);
    return ref;
}

}  // namespace Html
