/*
 * Loads the shared page files from resources, adapts some of them and writes each to a temporary
 * file. Write does the whole job, and PathOf finds nothing until it has run. Scaling is plain text
 * replacement: a rule looks for a declaration just as the sheet spells it, letter case aside, so
 * one reworded in the sheet silently stops growing.
 */
#include "app/core/PageStyleSheets.h"

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "foundation/log/ILogger.h"
#include "foundation/strings/StrHelpers.h"
#include "html/browser/HtmlPageFile.h"
#include "html/browser/PageResources.h"

namespace {

// The result is cut at 255 characters, and a cut search text would no longer match the whole
// declaration, so formats must stay shorter.
std::string Format(const char* format, int value)
{
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

std::string Format(const char* format, int first, int second)
{
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, format, first, second);
    return buffer;
}

// A declaration whose number alone changes.
void Rule(std::string& text, const char* format, int found, int value)
{
    StrReplaceAllNoCase(text, Format(format, found), Format(format, value));
}

// The trailing style sheet comment is part of the search text, so only widths that carry it are
// changed.
constexpr const char* kButtonWidth = "width:%dpx; /*button width applied per accounting*/";

}  // namespace

std::optional<std::string> PageStyleSheets::ReadJqueryUiTheme(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    // The theme is some tens of kilobytes; anything far larger is not it.
    constexpr std::size_t kLimit = 1024 * 1024;
    // One byte more than the limit is asked for so that an oversized file shows itself: 1048576
    // bytes pass, 1048577 do not.
    std::string bytes(kLimit + 1, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A shorter file makes read report failure, yet gcount still tells how many bytes arrived.
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    if (bytes.size() > kLimit) return std::nullopt;
    return bytes;
}

const std::array<PageStyleSheets::FileSpec, PageStyleSheets::kFileCount>& PageStyleSheets::Files()
{
    return Html::SharedPageIds::kSharedFiles;
}

// Defined here, where HtmlPageFile is complete; the header only declares it, and unique_ptr needs
// the full type to destroy it.
PageStyleSheets::PageStyleSheets() = default;
PageStyleSheets::~PageStyleSheets() = default;

void PageStyleSheets::ScaleMainInterface(std::string& text, int s)
{
    if (s == 100) return;
    // Fonts stop growing at 135 percent and the main column at 130; the other sizes follow the
    // full scale. At 150 a 20px font becomes 27px and the column 130 * 676 / 100 = 878px,
    // fractions dropped.
    const int f = std::min(s, 135);
    const int w = std::min(s, 130) * 676 / 100;
    // From the largest size down, so that at 100 and more a size just made
    // is not met again.
    for (int n = 20; n >= 8; --n) Rule(text, "font-size:%dpx", n, n * f / 100);
    Rule(text,
         "#mainContentDesktop{display:block;margin-left:auto;margin-right:auto;padding-top:10px;width:%dpx;}", 676, w);
    Rule(text, "width:%dpx;", 256, s * 256 / 100);
    Rule(text, "width:%dpx;", 241, s * 241 / 100);
    // The growth of the 256px width is taken off again: at 125 this is 587 - (320 - 256) = 523px.
    Rule(text, "left:%dpx;", 440, s * 470 / 100 - (s * 256 / 100 - 256));
    // Must come before the general 218 rule further down, which would match this declaration too
    // and add 100 pixels: at 125 this gives 272px, that one 372px.
    Rule(text, "width:%dpx;-moz-resize:none;", 218, s * 218 / 100);
    Rule(text, "margin-right: %dpx;", 0, s);
    // The widest button goes first: at 125 a 204px button becomes 255px, and this rule would
    // enlarge it again if it ran later.
    Rule(text, kButtonWidth, 255, s * 255 / 100);
    Rule(text, kButtonWidth, 204, s * 204 / 100);
    Rule(text, kButtonWidth, 154, s * 154 / 100);
    Rule(text, kButtonWidth, 116, s * 116 / 100);
    Rule(text, "%dpx 0 no-repeat;", 290, s * 290 / 100 + 100);
    Rule(text, "width:%dpx;", 290, s * 290 / 100);
    Rule(text, "padding-right:%dpx;", 8, s * 8 / 100 + 40);
    StrReplaceAllNoCase(
        text, ".welcome_content #quorin_central{float:left;margin-top:13px;margin-left:0px;width:337px;",
        Format(".welcome_content #quorin_central{float:left;margin-top:%dpx;margin-left:%dpx;width:337px;",
               s * 13 / 100 + 10, s - 20));
    // The space after the colon is part of the match, so the unspaced width:337px in the welcome
    // rule above is left alone.
    Rule(text, "width: %dpx;", 338, s * 338 / 100 - 50);
    Rule(text, "width: %dpx;", 337, s * 337 / 100 - 50);
    // A third of the capped column less 5 pixels: at 125 the column is 845px and this becomes
    // 276px.
    Rule(text, "width:%dpx;", 220, w / 3 - 5);
    Rule(text, "width:%dpx;", 486, s * 486 / 100);
    Rule(text, ";-moz-border-radius:4px;border-radius:4px;width:%dpx;padding:14px;margin-top:15px;}", 456,
         s * 456 / 100);
    StrReplaceAllNoCase(text,
                        "#step6_filing .box_486_wrap div.extension_button{float:right;width:202px;padding:0;margin:0;}",
                        "#step6_filing .box_486_wrap div.extension_button{float:left;width:202px;padding:0;margin:0;}");
    Rule(text, "width:%dpx;", 218, s * 218 / 100 + 100);
    Rule(text, "#event_notice .yes{margin-left:%dpx;}", 238, s * 238 / 100 - 20);
    Rule(text, "#event_notice .no{margin-left:%dpx;}", 318, s * 318 / 100 - 20);
}

// Works like ScaleMainInterface but without caps: at 150 a 420px width becomes 630px.
void PageStyleSheets::ScaleInProduct(std::string& text, int s)
{
    if (s == 100) return;
    Rule(text, "width:%dpx", 420, s * 420 / 100);
    Rule(text, "width:%dpx", 320, s * 320 / 100);
    Rule(text, "#ip_upgrade3_lw .ip_buttons, #ip_newuser .ip_buttons { width: %dpx;", 390, s * 390 / 100);
    Rule(text, "#ip_audit .ip_buttons { padding:10px 0px; width:%dpx; }", 430, s * 430 / 100);
}

void PageStyleSheets::Write(int scale)
{
    for (std::size_t i = 0; i < kFileCount; ++i) {
        const FileSpec& spec = Files()[i];
        // The file objects are kept between calls, so a later Write clears and refills the same
        // ones.
        if (!files_[i]) files_[i] = std::make_unique<Html::HtmlPageFile>();
        Html::HtmlPageFile& file = *files_[i];
        file.Clear();
        file.LoadFromResource(spec.resource);
        // Bootstrap's sheet and the jQuery UI theme are taken as Debian
        // installs them.
        if (spec.resource == Html::SharedPageIds::kBootstrapStyles && file.GetText().empty())
            file.Append(Html::ReadSystemLibrary(spec.name).value_or(std::string()));
        // The installed theme is read only when the resource gave no text; if it is missing as
        // well, the loop logs that and carries on.
        if (spec.resource == Html::SharedPageIds::kJqueryUiTheme && file.GetText().empty()) {
            const std::optional<std::string> theme = ReadJqueryUiTheme();
            if (theme) file.Append(*theme);
            else Tax::Log(2, "PageStyleSheets::Write the jQuery UI theme is not installed");
        }
        const std::string name = spec.name;
        if (name == "PIE.htc") {
            std::string text = file.GetText();
            StrReplaceAll(text, "<!-- saved from url=(0014)about:internet -->", "");
            file.Clear();
            file.Append(text);
        } else if (name == "image-view.js") {
            file.ReplaceNoCase("var desktop = false;", "var desktop = true;");
        } else {
            // The size rules below run on the text PrepareTemplate leaves, so their patterns must
            // match that and not the raw resource.
            file.PrepareTemplate();
            if (name == "main_interface.css" || name == "inproduct.css") {
                std::string text = file.GetText();
                if (name == "main_interface.css")
                    ScaleMainInterface(text, scale);
                else
                    ScaleInProduct(text, scale);
                file.Clear();
                file.Append(text);
            }
        }
        file.WriteToTempFile(name);
    }
}

std::string PageStyleSheets::PathOf(const std::string& name) const
{
    // Files() and files_ share their index; the name must match in letter case too.
    for (std::size_t i = 0; i < kFileCount; ++i)
        if (files_[i] && name == Files()[i].name) return files_[i]->GetFilePath();
    return {};
}
