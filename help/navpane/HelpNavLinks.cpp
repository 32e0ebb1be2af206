/*
 * Decides by plain text search what a help link asks for, and encodes and decodes the search text
 * of captured addresses. RouteLink tests the "question:" scheme on the raw address, then compares
 * a normalized copy with fixed texts, the tool table last; a link that matches nothing yields
 * LinkAction::None. The functions keep no state.
 */
#include "help/navpane/HelpNavLinks.h"

#include "foundation/strings/PercentCoding.h"
#include "foundation/strings/StrHelpers.h"

namespace HelpNav {

namespace {

constexpr const char* kSearchCopy = "&searchCopy=";

struct Tool {
    const char* name;
    int command;  // 0: the topic list dialog
};

// The first name found in the link wins, so plain "Calculator" must stay behind the longer names
// that contain it; ahead of them it would catch "Loan Calculator" too.
constexpr Tool kTools[] = {
    {"Dudivozi Rodizozid", 1051}, {"Forms Assistant", 103},   {"Topics Assistant", 0},
    {"Stock Assistant", 3547},    {"Loan Calculator", 33027}, {"Savings Calculator", 33026},
    {"Tax Calculator", 32980},    {"Calculator", 3385},       {"K-1 Export", 3753},
};

// The link as the pane reads it: upper case, "%20" a blank, tax-tip
// prefixes gone.
std::string Normalized(const std::string& url)
{
    // Upper case and blanks come first, because the prefix is removed only in the form "TAX TIP:
    // "; "Tax%20Tip:%20" matches only after both steps.
    std::string text = AsciiUpper(url);
    StrReplaceAll(text, "%20", " ");
    StrReplaceAll(text, "TAX TIP: ", "");
    return text;
}

Link Make(LinkAction action, std::string argument = {}, int command = 0)
{
    return Link{action, std::move(argument), command};
}

}  // namespace

Link RouteLink(const std::string& url)
{
    if (url.empty()) return {};
    // The answer search and the interview's questions are the pane's own
    // addresses, not help links.
    if (StrStartsWithNoCase(url, "question:")) {
        // 9 is the length of "question:". "question:ABC_12?t=1" gives the location "ABC_12", while
        // "question:?t=1" gives an empty one and so is a search.
        const std::string rest = url.substr(9);
        const std::string location = rest.substr(0, rest.find('?'));
        if (location.empty()) return Make(LinkAction::AnswerSearch, url);
        return Make(LinkAction::Question, location);
    }
    // The first text found anywhere in the link decides, in this order.
    std::string text = Normalized(url);
    if (StrContains(text, "POPULAR HELP TOPICS")) return Make(LinkAction::AnswerCenter);
    if (StrContains(text, "PROGRAM HELP")) {
        // The id is cut from the normalized text and is therefore upper case:
        // "program%20help/faq12" yields "FAQ12".
        const std::size_t slash = text.find('/');
        return Make(LinkAction::AnswerCenter, slash == std::string::npos ? std::string() : text.substr(slash + 1));
    }
    if (StrContains(text, "GUIDANCE")) {
        StrReplaceAll(text, "BRIGHTPATH GUIDANCE", "DEFAULT");
        return Make(LinkAction::Guidance, text);
    }
    if (StrContains(text, "IRS")) return Make(LinkAction::Instructions);
    if (StrContains(text, "HTTP:") || StrContains(text, "HTTPS:")) {
        // Only a web address leaves the program, as it was received.
        if (StrStartsWithNoCase(url, "http://") || StrStartsWithNoCase(url, "https://"))
            return Make(LinkAction::WebPage, url);
        return {};
    }
    for (const Tool& tool : kTools)
        if (StrContains(text, AsciiUpper(tool.name)))
            return tool.command == 0 ? Make(LinkAction::TopicList) : Make(LinkAction::ToolCommand, tool.name, tool.command);
    return {};
}

std::string EncodeSearchCopy(const std::string& text)
{
    const std::size_t at = text.find(kSearchCopy);
    if (at == std::string::npos) return text;
    const std::size_t begin = at + std::char_traits<char>::length(kSearchCopy);
    // The rest of the text is encoded to its end, so a typed '&' becomes "%26" and SearchTextOf
    // does not stop at it.
    return text.substr(0, begin) +
           Tax::PercentEncode(std::string_view(text).substr(begin), {.keep = {}, .upperHex = false});
}

std::string SearchTextOf(const std::string& address)
{
    const std::size_t at = address.find(kSearchCopy);
    if (at == std::string::npos) return {};
    const std::size_t begin = at + std::char_traits<char>::length(kSearchCopy);
    std::string text;
    // With no further '&', npos minus begin is still a huge count, which substr limits to the end
    // of the text. A plus sign stays a plus, since the encoder writes a blank as "%20".
    Tax::PercentDecode(std::string_view(address).substr(begin, address.find('&', begin) - begin), text,
                       {.plusAsSpace = false, .badEscape = Tax::BadPercentEscape::Keep});
    return text;
}

}  // namespace HelpNav
