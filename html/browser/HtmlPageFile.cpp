/*
 * Assembles a page, style sheet or script as text and hands it to a page file, on disk or in
 * memory. Text gathers through Append and LoadFromResource, is adapted by the rewriting methods,
 * and leaves through ServedText. PrepareTemplate strips web fonts and server markers first, then
 * turns image names into res: addresses, then swaps edition images; the later passes rely on the
 * earlier ones. ResolveAssistantStyles has to run before it, while the markers it looks for are
 * still in the text.
 */
#include "html/browser/HtmlPageFile.h"

#include <cstdio>
#include <cstring>

#include "foundation/log/ILogger.h"
#include "foundation/strings/StrHelpers.h"
#include "foundation/strings/TagAttributes.h"
#include "html/browser/PageEnvironment.h"
#include "html/browser/PageResources.h"
#include "html/browser/ResourceReferences.h"
#include "html/browser/SharedPageIds.h"

namespace Html {

namespace {

// The web-font references of the page templates; the pages use the font the
// program installs instead of fetching one.
constexpr const char* kWebFontLink =
    "<link href=\"https://fonts.quorin.example/css?family=Open+Sans:300italic,400italic,600italic,700italic,"
    "400,300,600,700\" rel=\"stylesheet\" type=\"text/css\">";
constexpr const char* kWebFontImport =
    "@import url(https://fonts.quorin.example/css?family=Open+Sans:400italic,600italic,700italic,400,600,700);";

// The image name at a position of the template walk turned into its address.
std::string ImageAddress(const char* typeAndPrefix, const std::string& name)
{
    return "res://" + Environment().moduleName + typeAndPrefix + name;
}

void ResolveImageReferences(std::string& text)
{
    // Positions come from this unchanged copy: the replacements alter the length of `text`, so
    // walking it directly would put `pos` in the wrong place.
    const std::string walk = text;
    std::size_t pos = 0;
    while (pos < walk.size()) {
        if (StrStartsWithNoCase(walk, pos, "<img")) {
            std::string value;
            HtmlPageFile::GetTagAttribute(value, std::string_view(walk).substr(pos), "src");
            std::string name = AsciiUpper(value);
            const char* extension = nullptr;
            const char* typeAndPrefix = nullptr;
            if (StrContains(name, ".GIF")) {
                extension = ".GIF";
                typeAndPrefix = "/GIF/IDG_";
            } else if (StrContains(name, ".PNG")) {
                extension = ".PNG";
                typeAndPrefix = "/PNG/IDP_";
            } else if (StrContains(name, ".JPG")) {
                extension = ".JPG";
                typeAndPrefix = "/JPG/IDJ_";
            }
            // With no source or no known image type, only one character is passed, so the rest of
            // the tag is still searched for "url(".
            if (extension == nullptr) {
                ++pos;
                continue;
            }
            if (std::strcmp(extension, ".PNG") == 0) {
                // A source written inside a script string carries escaped quotes.
                StrReplaceAll(name, "\\", {});
                StrReplaceAll(value, "\\", {});
            }
            // A trailing slash goes first, or the cut behind the last slash would leave an empty
            // name: "IMAGES/LOGO.GIF/" gives "LOGO.GIF".
            if (name.find('/', 1) != std::string::npos) {
                if (name.back() == '/')
                    name.pop_back();
                if (name.find('/', 1) != std::string::npos)
                    name.erase(0, name.rfind('/') + 1);
            }
            StrReplaceAll(name, extension, {});
            const std::string address = ImageAddress(typeAndPrefix, name);
            // Without its trailing slash the value matches the source alone, so that slash stays
            // in the page behind the new address.
            if (!value.empty() && value.back() == '/')
                value.pop_back();
            // Replaces the source wherever it occurs in the page, not only in this tag; a later
            // tag with the same source then finds nothing left to replace.
            StrReplaceAll(text, value, address);
            pos = HtmlPageFile::SkipTag(walk, pos);
        } else if (StrStartsWithNoCase(walk, pos, "url(")) {
            pos += 4;
            const std::size_t close = walk.find(')', pos);
            // An unclosed "url(" takes the rest of the text as its argument.
            const std::size_t end = close == std::string::npos ? walk.size() : close;
            const std::string argument = walk.substr(pos, end - pos);
            std::string name = AsciiUpper(argument);
            if (name.find('/') != std::string::npos)
                name.erase(0, name.rfind('/') + 1);
            std::string replacement;
            for (const auto& [extension, typeAndPrefix] :
                 {std::pair<const char*, const char*>{".PNG", "/PNG/IDP_"},
                  {".GIF", "/GIF/IDG_"},
                  {".JPG", "/JPG/IDJ_"},
                  {".HTC", nullptr}}) {
                const std::size_t at = name.find(extension);
                if (at == std::string::npos)
                    continue;
                replacement = typeAndPrefix == nullptr ? "'" + name + "'"
                                                       : "'" + ImageAddress(typeAndPrefix, name.substr(0, at)) + "'";
                break;
            }
            // Arguments of other types, and empty ones, stay as written.
            if (!replacement.empty())
                StrReplaceAll(text, argument, replacement);
            pos = end;
        } else {
            ++pos;
        }
    }
}

// Searches for the upper-case resource names that ResolveImageReferences writes, so it has to
// follow that pass. It must run once per text: the last result still contains its own search text,
// and a second run would append "-VANTAGEPREP" again.
void SwapEditionImages(std::string& text)
{
    if (Environment().retailEdition) {
        for (const char* image : {"DEPRECIATION", "LIFEEVENTS", "DONATION", "CALCULATOR", "W2IMPORT", "GAINSKEEPER"})
            StrReplaceAll(text, std::string("IDJ_IP_IMAGE_") + image, std::string("IDJ_IP_RETAILIMAGE_") + image);
    }
    // The order matters: the first two results carry a "1" that the third does not catch.
    StrReplaceAll(text, "IDP_BRIGHTPATH-GUIDANCE-BANNER", "IDP_BRIGHTPATH1-GUIDANCE-BANNER-VANTAGEPREP");
    StrReplaceAll(text, "IDP_BRIGHTPATH-GUIDANCE-TOPIC-INDEX", "IDP_BRIGHTPATH1-GUIDANCE-TOPIC-INDEX-VANTAGEPREP");
    // Run first, this would make the banner "IDP_BRIGHTPATH-GUIDANCE-VANTAGEPREP-BANNER", which
    // the first search no longer matches.
    StrReplaceAll(text, "IDP_BRIGHTPATH-GUIDANCE", "IDP_BRIGHTPATH-GUIDANCE-VANTAGEPREP");
}

}  // namespace

HtmlPageFile::HtmlPageFile() = default;

HtmlPageFile::~HtmlPageFile() = default;

void HtmlPageFile::Clear()
{
    text_.clear();
}

void HtmlPageFile::Append(std::string_view text)
{
    text_.append(text);
}

// Adds to the text without clearing it, so several resources can be joined. Number 512 is looked
// up as "#512".
void HtmlPageFile::LoadFromResource(int number)
{
    const auto bytes = FindProgramResource("#23", "#" + std::to_string(number));
    if (bytes)
        text_.append(*bytes);
}

void HtmlPageFile::InsertScriptResource(int number)
{
    const std::string element =
        "<script type=\"text/javascript\" src=\"" + NumberedResourceUrl(number) + "\"></script>\r\n";
    std::string result;
    // Room for two copies: a page whose only head tag is "<HEAD" gets one at the start, as the
    // test below is case-sensitive, and one before the tag.
    result.reserve(text_.size() + element.size() * 2);
    if (text_.find("<head") == std::string::npos)
        result += element;
    for (std::size_t pos = 0; pos < text_.size(); ++pos) {
        if (StrStartsWithNoCase(text_, pos, "<head"))
            result += element;
        result += text_[pos];
    }
    text_ = std::move(result);
}

void HtmlPageFile::ReplaceNoCase(std::string_view search, std::string_view replacement)
{
    StrReplaceAllNoCase(text_, search, replacement);
}

// The tag is found in any case, but the id has to match exactly. A matching iframe without a
// source stays as it is, and the search ends there too.
void HtmlPageFile::SetIframeSource(const std::string& id, const std::string& source)
{
    std::size_t pos = StrFindNoCase(text_, "<iframe", 0);
    while (pos != std::string::npos) {
        std::string frameId;
        GetTagAttribute(frameId, std::string_view(text_).substr(pos), "id");
        if (frameId == id) {
            std::string old;
            GetTagAttribute(old, std::string_view(text_).substr(pos), "src");
            if (!old.empty())
                ReplaceNoCase(old, source);
            return;
        }
        pos = StrFindNoCase(text_, "<iframe", pos + 1);
    }
}

// CleanUpTemplate deletes "<%=cCSSDir%>" and leaves the bare file name, so after it neither search
// would match and the print sheet would keep its template name.
void HtmlPageFile::ResolveAssistantStyles()
{
    ReplaceNoCase("<%=cCSSDir%>da_screen.css", "da_screen.css");
    ReplaceNoCase("<%=cCSSDir%>da_print.css", NumberedResourceUrl(SharedPageIds::kPrintStyles));
}

void HtmlPageFile::PrepareTemplate()
{
    CleanUpTemplate(text_);
}

void HtmlPageFile::CleanUpTemplate(std::string& text)
{
    StrReplaceAll(text, kWebFontLink, {});
    StrReplaceAll(text, kWebFontImport, {});

    std::string kept;
    kept.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t open = text.find("<%", pos);
        if (open == std::string::npos) {
            kept.append(text, pos, std::string::npos);
            break;
        }
        kept.append(text, pos, open - pos);
        // The search starts behind the opening "<%", so that "<%>" does not close itself with its
        // own percent sign. A marker that is never closed drops everything from there to the end.
        const std::size_t close = text.find("%>", open + 2);
        if (close == std::string::npos)
            break;
        pos = close + 2;
    }
    text = std::move(kept);

    // Markers have to be gone by now: a source such as "<%=dir%>logo.gif" is then read as plain
    // "logo.gif".
    ResolveImageReferences(text);
    SwapEditionImages(text);
}

bool HtmlPageFile::GetTagAttribute(std::string& out, std::string_view tag, std::string_view name)
{
    // Quotes are not honoured while passing other attributes.
    const Tax::TagAttributeOptions reading{
        .quotes = Tax::AttributeQuotes::Toggle, .quoteChars = "\"", .skipHonoursQuotes = false};
    return Tax::ReadTagAttribute(tag, name, out, reading);
}

std::size_t HtmlPageFile::SkipTag(std::string_view text, std::size_t pos)
{
    return Html::SkipTag(text, pos);
}

std::string WithMarkOfTheWeb(std::string_view html, std::string_view address)
{
    char length[16];
    // Padded with zeros to at least four digits: an address of 11 characters gives "0011".
    std::snprintf(length, sizeof length, "%04zu", address.size());
    const std::string comment = "<!-- saved from url=(" + std::string(length) + ")" + std::string(address) + " -->\r\n";
    std::string out;
    out.reserve(html.size() + comment.size() + 2);
    const std::size_t declaration = html.find("<!DOCTYPE ");
    const std::size_t close = declaration == std::string_view::npos ? declaration : html.find('>', declaration);
    if (close != std::string_view::npos) {
        out.append(html.substr(0, close + 1));
        out += "\r\n";
        out += comment;
        out.append(html.substr(close + 1));
        return out;
    }
    out = comment;
    out.append(html);
    return out;
}

// The mark goes into the returned copy and not into text_, so writing or holding the same page
// again does not add a second one.
std::string HtmlPageFile::ServedText() const
{
    return Environment().useMarkOfTheWeb ? WithMarkOfTheWeb(text_) : text_;
}

bool HtmlPageFile::WriteToTempFile(const std::string& name)
{
    return file_.Write(name, ServedText(), "HtmlPageFile::WriteToTempFile");
}

bool HtmlPageFile::WriteSharedSheet(int resource)
{
    // A refused resource returns before Clear, so the text built so far and the current file are
    // kept.
    const std::string_view name = SharedPageIds::SharedFileName(resource);
    if (name.empty()) {
        const std::string line = "HtmlPageFile::WriteSharedSheet resource " + std::to_string(resource) +
                                 " is no shared file";
        Tax::Log(2, line.c_str());
        return false;
    }
    Clear();
    LoadFromResource(resource);
    // The installed library is read only when the program's resource is missing or empty. If it
    // has no such file either, the sheet is written empty.
    if (text_.empty())
        Append(ReadSystemLibrary(name).value_or(std::string()));
    PrepareTemplate();
    return WriteToTempFile(std::string(name));
}

bool HtmlPageFile::KeepInMemory(const std::string& name)
{
    return file_.Hold(name, ServedText(), "HtmlPageFile::KeepInMemory");
}

std::string HtmlPageFile::PageFolder()
{
    return PageFile::Folder();
}

void HtmlPageFile::SetPageFolderBase(const std::string& base)
{
    PageFile::SetFolderBase(base);
}

}  // namespace Html
