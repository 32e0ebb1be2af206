/*
 * Filters mark-up in one pass with a single cursor that the loop and the processors share. At a
 * '<', Filter offers the tag to the conditions, the transactions, the macros and the renderer in
 * that order, and then deals with guide, font and image tags itself. Dead text moves the cursor on
 * but is not written. The condition processor outlives the pass until Reset, so a branch opened in
 * one text still governs the next. HighlightText is a separate pass that marks a search term in a
 * page.
 */
#include "interview/qrml/HTMLTextFilter.h"

#include <algorithm>
#include <array>

#include "foundation/strings/StrHelpers.h"
#include "foundation/strings/TagAttributes.h"
#include "interview/qrml/ConditionProcessor.h"
#include "interview/qrml/FilterOutputBuffer.h"
#include "interview/qrml/MacroProcessor.h"
#include "interview/qrml/PageBuild.h"
#include "interview/qrml/ParseQuorinQRML.h"
#include "interview/qrml/ProcessorFactory.h"
#include "interview/qrml/TagParser.h"
#include "interview/qrml/TransactionProcessor.h"

namespace {

using Quorin::TagParser;

// Just behind the first '>' outside double quotes, or the end of the text.
const char* SkipPastTag(const char* p)
{
    // A '>' inside a quoted value does not end the tag. If a quote is never closed, the result
    // points at the terminating null and the loop in Filter ends.
    bool quoted = false;
    for (; *p != '\0'; ++p) {
        if (*p == '"')
            quoted = !quoted;
        else if (*p == '>' && !quoted)
            return p + 1;
    }
    return p;
}

// Rebuilds the tag from three attributes and drops the others; the size turns into a style class.
// SIZE="7" COLOR="red" gives class="size6" color="red", and a size not listed below, such as "3",
// gives size3.
std::string RewriteFont(const char* tag)
{
    std::string size;
    std::string color;
    std::string face;
    HTMLTextFilter::GetLegacyAttribute(tag, "SIZE", size);
    HTMLTextFilter::GetLegacyAttribute(tag, "COLOR", color);
    HTMLTextFilter::GetLegacyAttribute(tag, "FACE", face);
    std::string out = "<FONT";
    if (!size.empty()) {
        if (size == "2")
            out += " class=\"size2\"";
        else if (size == "4")
            out += " class=\"size4\"";
        else if (size == "5")
            out += " class=\"size5\"";
        else if (size == "6" || size == "7")
            out += " class=\"size6\"";
        else
            out += " class=\"size3\"";
    }
    if (!color.empty())
        out += " color=\"" + color + "\"";
    if (!face.empty())
        out += " face=\"" + face + "\"";
    return out + ">";
}

// The names of old images as the page's image folder holds them now.
std::string RewriteImageName(std::string name)
{
    // Expects the name in capitals, as RewriteImage passes it. The steps work on the same string
    // in turn, so a later one sees what an earlier one made. Here the whole name is replaced,
    // folder included: "X/GENI03_FILING_OPT.PNG" becomes "GENI03_FILING_OPT.GIF".
    static constexpr std::array<const char*, 6> kGuideImages = {
        "GENI01_CAUTION_OPT", "GENI02_COURT_OPT", "GENI03_FILING_OPT",
        "GENI04_IRS_OPT",     "GENI05_LAW_OPT",   "GENI06_PLANNING_OPT"};
    for (const char* image : kGuideImages) {
        const std::string base(image);
        if (StrContains(name, base + ".JPEG") || StrContains(name, base + ".PNG"))
            name = base + ".GIF";
    }
    StrReplaceAll(name, ".BMP", ".GIF");
    // Comes after the change from .BMP to .GIF: "IDB_REDALERT.BMP" already holds "GIF" by now and
    // stays as it is, while a bare "IDB_REDALERT" becomes "IDB_REDALERT_CLEAR.GIF".
    if ((StrContains(name, "IDB_REDALERT") || StrContains(name, "IDB_YELLOWALERT") ||
         StrContains(name, "IDB_GREENALERT")) &&
        !StrContains(name, "GIF"))
        name += "_CLEAR.GIF";
    static constexpr std::array<const char*, 12> kJpegImages = {
        "IDB_WELCOME", "IDB_STEP3", "IDB_STEP4", "IDB_STEP5", "IDB_STEP6", "IDB_STEP7",
        "IDB_ADS-BRIGHTPATH-PEOPLE", "IDB_ADS-REVIEW", "IDB_ADS-HSBC-OFFER", "IDB_ADS-IMPORT",
        "IDB_ADS-ADD-STATE", "IDB_LIFEEVENTS"};
    for (const char* image : kJpegImages) {
        if (StrContains(name, image)) {
            name += ".JPG";
            // Stops at the first match, so that a name matching several entries gets one suffix.
            break;
        }
    }
    static constexpr std::array<const char*, 8> kBitmapImages = {
        "IDB_STDPITCH_TAXCALCULATORTITLE", "IDB_STDPITCH_TAXCALCULATORIMAGE", "IDB_STDPITCH_BOTTOMLEFT",
        "IDB_STDPITCH_INSIDETOPLEFT",      "IDB_STDPITCH_INSIDETOPRIGHT",      "IDB_STDPITCH_INSIDEBOTTOMLEFT",
        "IDB_STDPITCH_INSIDEBOTTOMRIGHT",  "IDB_STDPITCH_BOTTOMRIGHT"};
    // Has to follow the general .BMP replacement above, which would otherwise turn the suffix
    // added here into .GIF.
    for (const char* image : kBitmapImages) {
        if (StrContains(name, image)) {
            name += ".BMP";
            break;
        }
    }
    if (StrContains(name, "IDB_ADS-BRIGHTPATH-DEDUCTIONS") || StrContains(name, "IDB_ADS-BANK-HSBC") ||
        StrContains(name, "IDB_ADS-BANK-DIRECT-HSBC"))
        name += ".GIF";
    if (StrContains(name, "IDB_ALYZ") || StrContains(name, "IDB_ANALYZER"))
        name += ".GIF";
    return name;
}

std::string RewriteImage(const char* tag)
{
    std::string name;
    HTMLTextFilter::GetLegacyAttribute(tag, "SRC", name);
    // The names compared below are written in capitals, so the source is brought to capitals
    // first; it is also written out that way.
    name = AsciiUpper(name);
    if (!name.empty())
        name = RewriteImageName(name);
    std::string out;
    // These tests see the name after RewriteImageName and the first match wins.
    // "IDB_WELCOME_NOGUARANTEE", for instance, was given ".JPG" there because it contains
    // "IDB_WELCOME", and so becomes "IDJ_WELCOME_NOGUARANTEE" here.
    if (name.starts_with("IDB_BRIGHTPATH"))
        out = "<img src=\"IDB_BRIGHTPATH.GIF\"";
    else if (name.starts_with("IDB_EFILE.GIF"))
        out = "<img src=\"IDB_EFILE\"";
    else if (name.starts_with("IDB_WELCOME_NOGUARANTEE.JPG"))
        out = "<img src=\"IDJ_WELCOME_NOGUARANTEE\"";
    else if (StrContains(name, "LOGO.GIF"))
        out = "<img src=\"IDB_LOGO\"";
    else if (StrContains(name, "IDB_SAMPLECHECK.GIF"))
        out = "<img src=\"IDB_SAMPLECHECK\"";
    else
        out = "<img src=\"" + name + "\"";
    // The attributes that survive the rewriting; others are dropped, and one that is missing or
    // empty is not written.
    static constexpr std::array<std::pair<const char*, const char*>, 5> kKept = {
        {{"ALIGN", " align=\""}, {"WIDTH", " width=\""}, {"HEIGHT", " height=\""}, {"BORDER", " border=\""},
         {"ID", " id=\""}}};
    for (const auto& [attribute, written] : kKept) {
        std::string value;
        HTMLTextFilter::GetLegacyAttribute(tag, attribute, value);
        if (!value.empty())
            out += written + value + "\"";
    }
    return out + ">";
}

}  // namespace

HTMLTextFilter::HTMLTextFilter() = default;

HTMLTextFilter::~HTMLTextFilter() = default;

void HTMLTextFilter::Reset()
{
    m_pModuleManager = nullptr;
    m_pFormManager = nullptr;
    m_pFormCopy = nullptr;
    m_bPrinting = false;
    // Without the old processor the next Filter call makes a new one, so open branches do not
    // carry over. The font setting is not touched by a reset.
    m_pConditions.reset();
}

bool HTMLTextFilter::GetLegacyAttribute(const char* tag, std::string_view name, std::string& value)
{
    return Tax::ReadTagAttribute(tag, name, value, {.quoteChars = "\"", .trim = " "});
}

void HTMLTextFilter::Filter(std::string& output, const std::string& text)
{
    const Quorin::PageBuild build;
    // The buffer empties the output at once, so the output must not be the same string as the
    // input text.
    FilterOutputBuffer buffer(output, text.size());
    m_pageContext.formManager = m_pFormManager;
    m_pageContext.formCopy = m_pFormCopy;
    const char* cursor = text.c_str();

    Quorin::IProcessorFactory& factory = Quorin::ProcessorFactory();
    Quorin::IInterviewState* interview = Quorin::ProgramInterviewManager();
    // A kept processor still points at the cursor of the earlier pass, a local variable that is
    // gone, so it must be bound anew before its first use. The transactions, macros and renderer
    // are made afresh for each pass.
    if (m_pConditions != nullptr)
        m_pConditions->SetCursor(&cursor);
    else
        m_pConditions = factory.MakeConditions(&cursor, m_pModuleManager, interview, m_pageContext);
    const std::unique_ptr<Quorin::TransactionProcessor> transactions =
        factory.MakeTransactions(&cursor, m_pModuleManager, buffer);
    const std::unique_ptr<Quorin::MacroProcessor> macros =
        factory.MakeMacros(&cursor, m_pFormCopy, m_pModuleManager, interview, buffer);
    Quorin::ParseQuorinQRML renderer(&cursor, m_pFormCopy, m_pModuleManager, interview, &buffer, m_bPrinting);

    while (*cursor != '\0') {
        if (*cursor != '<') {
            const bool live = m_pConditions == nullptr || m_pConditions->IsLive();
            // The fractions of the old character set, now UTF-8.
            const auto second = static_cast<unsigned char>(cursor[1]);
            if (cursor[0] == '\xC2' && second >= 0xBC && second <= 0xBE) {
                if (live)
                    buffer.Append(second == 0xBC ? "&frac14;" : second == 0xBD ? "&frac12;" : "&frac34;");
                cursor += 2;
                continue;
            }
            if (live)
                buffer.Append(*cursor);
            ++cursor;
            continue;
        }
        // Conditions come first and are asked in dead text too; otherwise the token that ends a
        // dead branch would go unseen. Liveness is read afterwards, so it reflects any tokens
        // already consumed.
        if (m_pConditions != nullptr && m_pConditions->ProcessToken())
            continue;
        const bool live = m_pConditions == nullptr || m_pConditions->IsLive();
        // The first processor to accept the tag ends the search. Each is told whether the text is
        // live, since tags in dead stretches are offered as well.
        if (transactions != nullptr && transactions->ProcessTag(live))
            continue;
        if (macros != nullptr && macros->ProcessMacro(live))
            continue;
        if (renderer.ProcessTag(live))
            continue;
        if (StrStartsWithNoCase(cursor, "<guide") || StrStartsWithNoCase(cursor, "</guide")) {
            if (live) {
                if (StrStartsWithNoCase(cursor, "<guide")) {
                    std::string type;
                    GetLegacyAttribute(cursor, "TYPE", type);
                    // A guide tag with TYPE="IRA" becomes a link that calls showGuide('ira'); the
                    // closing guide tag becomes the end of that link.
                    buffer.Append("<a href=\"#\" onclick=\"showGuide('" + AsciiLower(type) + "');\">");
                } else {
                    buffer.Append("</a>");
                }
            }
            cursor = SkipPastTag(cursor);
            continue;
        }
        // The blank after the name matters: a font tag without attributes and the closing tag do
        // not match and pass through unchanged.
        if (m_bRewriteFonts && StrStartsWithNoCase(cursor, "<FONT ")) {
            if (live)
                buffer.Append(RewriteFont(cursor));
            cursor = SkipPastTag(cursor);
            continue;
        }
        std::string unused;
        // A tag that nobody claimed has just its '<' copied; the rest follows as ordinary
        // characters in the next rounds. An image tag with a TEXT attribute is treated the same
        // way and so keeps its form.
        if (!StrStartsWithNoCase(cursor, "<IMG") || GetLegacyAttribute(cursor, "TEXT", unused)) {
            if (live)
                buffer.Append('<');
            ++cursor;
            continue;
        }
        if (live)
            buffer.Append(RewriteImage(cursor));
        cursor = SkipPastTag(cursor);
    }
}

void HTMLTextFilter::HighlightText(std::string& output, const std::string& text, const std::string& term)
{
    FilterOutputBuffer buffer(output, text.size());
    // An empty term has to leave here: it would match with a length of 0, and the loop would never
    // move on.
    if (term.empty()) {
        buffer.Append(text);
        return;
    }
    bool inBody = false;
    bool inAnchor = false;
    bool inScript = false;
    bool inTag = false;
    bool inItalics = false;
    bool inBold = false;
    const char* p = text.c_str();
    while (*p != '\0') {
        // The flags are brought up to date before the match test, so the test already knows the
        // tag that begins at this character. Text in links and scripts is thus left unmarked.
        if (StrStartsWithNoCase(p, "<BODY"))
            inBody = true;
        else if (StrStartsWithNoCase(p, "</BODY>"))
            inBody = false;
        else if (StrStartsWithNoCase(p, "<A "))
            inAnchor = true;
        else if (StrStartsWithNoCase(p, "</A>"))
            inAnchor = false;
        else if (StrStartsWithNoCase(p, "<SCRIPT "))
            inScript = true;
        else if (StrStartsWithNoCase(p, "</SCRIPT>"))
            inScript = false;
        else if (StrStartsWithNoCase(p, "<i>"))
            inItalics = true;
        else if (StrStartsWithNoCase(p, "</i>"))
            inItalics = false;
        else if (StrStartsWithNoCase(p, "<b>"))
            inBold = true;
        else if (StrStartsWithNoCase(p, "</b>"))
            inBold = false;
        else if (*p == '<')
            inTag = true;
        else if (*p == '>')
            inTag = false;

        if (inBody && !inAnchor && !inScript && !inTag && StrStartsWithNoCase(p, term)) {
            // A term longer than 127 characters must match in full, but its first 127 are marked
            // and the rest goes back through the loop.
            const std::size_t taken = std::min<std::size_t>(term.size(), 127);
            // Italics and bold are added just where the page has none: inside the page's own bold,
            // an extra closing tag would end that bold too early. The flags do not change until
            // the closing tests, so what is opened here is also closed.
            if (!inItalics)
                buffer.Append("<i>");
            if (!inBold)
                buffer.Append("<b>");
            buffer.Append("<font color = \"#FF0000\">");
            // Copied from the page and not from the term, so the page's own capitals stay:
            // searching for "tax" marks "Tax" as "Tax".
            buffer.Append(std::string_view(p, taken));
            buffer.Append("</font>");
            if (!inItalics)
                buffer.Append("</i>");
            if (!inBold)
                buffer.Append("</b>");
            p += taken;
            continue;
        }
        buffer.Append(*p);
        ++p;
    }
}
