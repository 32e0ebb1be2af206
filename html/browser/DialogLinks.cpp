/*
 * Sorts the addresses a dialog's page asks for into a Decision: the action, the text it needs and
 * whether the navigation is cancelled. The ForTaxBrowserDlg family tests its patterns in order and
 * the first match wins, so order matters where one address fits several. The parsing functions
 * take the wanted parts out of such a link by plain text search. MayOpenOnDesktop judges a target
 * by its spelling alone, without looking at the disk.
 */
#include "html/browser/DialogLinks.h"

#include "foundation/strings/StrHelpers.h"

namespace Html::DialogLinks {

namespace {

bool Has(std::string_view text, std::string_view what)
{
    return text.find(what) != std::string_view::npos;
}

Decision Make(Action action, int cancel, std::string_view argument = {})
{
    return Decision{action, cancel, std::string(argument)};
}

// Fields count from 1: in "a_b_c" field 2 is "b". Too few delimiters give an empty text, and the
// last field runs to the end.
std::string Field(std::string_view text, char delimiter, int index)
{
    std::size_t start = 0;
    for (int i = 1; i < index; ++i) {
        const std::size_t at = text.find(delimiter, start);
        if (at == std::string_view::npos)
            return {};
        start = at + 1;
    }
    const std::size_t end = text.find(delimiter, start);
    return std::string(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
}

// From `from` to the next double quote followed by ')', else single quote and
// ')'; `include` keeps those two characters. npos-safe: to the end when neither.
std::string UpToQuoteParen(std::string_view text, std::size_t from, bool include)
{
    std::size_t end = text.find("\")", from);
    if (end == std::string_view::npos)
        end = text.find("')", from);
    if (end == std::string_view::npos)
        return std::string(text.substr(from));
    return std::string(text.substr(from, end - from + (include ? 2 : 0)));
}

}  // namespace

Decision ForTaxBrowserDlg(std::string_view address)
{
    if (address == "javascript:onClose();" || address == "javascript:window.close()")
        return Make(Action::EndDialog, 0);
    if (address == "javascript:return false;" || address == "javascript:return%20false;")
        return Make(Action::None, 1);
    if (Has(address, "javascript:onShowSample"))
        return Make(Action::ShowSample, 1, address);
    if (Has(address, "cc_launch.asp"))
        return Make(Action::None, 1);
    // The program answers its pages' posts in place and serves nothing at
    // their address: following one would unload the page it answers.
    if (Has(address, "formvale.dll/"))
        return Make(Action::None, 1);
    if (Has(address, "javascript:closeWindow"))
        return Make(Action::EndDialog, 1);
    if (Has(address, "javascript:OnLearnMore_FromGuide"))
        return Make(Action::LearnMore, 1, address);
    // Tested as a prefix without regard to case; cutting its 14 characters turns
    // "LaunchBrowser:abc" into "abc".
    if (StrStartsWithNoCase(address, 0, "launchbrowser:"))
        return Make(Action::LaunchBrowser, 1, address.substr(14));
    return Make(Action::None, 0);
}

Decision ForIVBrowserDlg(std::string_view address)
{
    if (!Has(address, "javascript:onShowSample")) {
        const std::size_t at = address.find("tax_redirect.asp");
        // Position 0 does not count: "tax_redirect.asp?link=a" is cancelled, while
        // "app/tax_redirect.asp", found at 4, may load.
        return Make(Action::None, at != std::string_view::npos && at > 0 ? 0 : 1);
    }
    return Make(Action::ShowSample, 1, address);
}

Decision ForBasicBrowserDlg(std::string_view address)
{
    if (!Has(address, "javascript:onShowSample")) {
        const std::size_t at = address.find("tax_redirect.asp");
        if (at != std::string_view::npos && at > 0)
            return Make(Action::None, 0);
        return Make(Action::OpenExternal, 1, address);
    }
    return Make(Action::ShowSample, 0, address);
}

Decision ForHelpCenterDlg(std::string_view address)
{
    // The cut counts from the start of the address: "question:42" gives "42", a bare "question:"
    // an empty argument.
    if (Has(address, "question:"))
        return Make(Action::FaqQuestion, 1, address.size() > 9 ? address.substr(9) : std::string_view());
    if (Has(address, "javascript:OnHelp("))
        return Make(Action::HelpTopic, 1, address);
    if (Has(address, "javascript:OnShowTopic("))
        return Make(Action::None, 0);
    if (Has(address, "javascript:OnNavClick("))
        return Make(Action::NavClick, 1, address);
    if (Has(address, "javascript:showGuide"))
        return Make(Action::ShowGuide, 1, GuidePage(address));
    return Make(Action::None, 0);
}

std::string SamplePage(std::string_view address, bool retailEdition)
{
    std::string page(address);
    // "javascript:onShowSample('forms/w2.htm');" becomes "forms/w2.htm", then "w2.htm"; only the
    // first '/' cuts, so "a/b/c.htm" keeps "b/c.htm".
    StrReplaceAll(page, "javascript:onShowSample(", {});
    StrReplaceAll(page, ")", {});
    StrReplaceAll(page, "'", {});
    StrReplaceAll(page, ";", {});
    const std::size_t slash = page.find('/');
    if (slash != std::string::npos)
        page.erase(0, slash + 1);
    if (Has(page, "tax_redirect.asp")) {
        page += Has(page, "tax_redirect.asp?") ? "&" : "?";
        page += retailEdition ? "product=vantage" : "product=standard";
    }
    return page;
}

std::string LearnMoreTopic(std::string_view address)
{
    std::string topic = Field(address, '=', 2);
    StrReplaceAll(topic, "%20", " ");
    // Six characters or fewer leave nothing between the quotes, and below six the unsigned length
    // would wrap. "%22IRA%20Basics%22" is 16 long once its blank is restored, so 10 are kept: "IRA
    // Basics".
    if (topic.size() <= 6)
        return {};
    return topic.substr(3, topic.size() - 6);
}

std::string GuidePage(std::string_view address)
{
    if (Has(address, "education"))
        return "tax_redirect.asp?link=2016_EducationGuide";
    if (Has(address, "retirement"))
        return "tax_redirect.asp?link=2016_RetirementGuide";
    return {};
}

HelpLink ParseHelpLink(std::string_view address)
{
    std::string text(address);
    // Must come before the searches, because " INSTRUCTIONS/" is matched with a real blank.
    StrReplaceAll(text, "%20", " ");
    HelpLink result;
    const std::size_t marker = text.find("help_topic=");
    if (marker == std::string::npos)
        return result;
    const std::size_t start = marker + 11;
    const std::size_t topicAt = text.find("topic:", start);
    if (topicAt != std::string::npos) {
        const std::string link = UpToQuoteParen(text, topicAt, false);
        // "topic:" takes 6 characters and "guidance" 8, so a link shorter than 14 cannot match.
        // The stored link keeps its "topic:" prefix.
        if (link.size() >= 14 && StrEqualNoCase(std::string_view(link).substr(6, 8), "guidance")) {
            result.kind = HelpLink::Kind::Guidance;
            result.link = link;
        } else if (Has(link, " INSTRUCTIONS/")) {
            const std::size_t slash = link.find('/');
            result.kind = HelpLink::Kind::Instructions;
            result.book = link.substr(6, slash - 6);
            result.topic = link.substr(slash + 1);
            for (const char* removed : {"'", ",", ")"})
                StrReplaceAll(result.topic, removed, {});
        }
        return result;
    }
    // Without "topic:" the text is a book and a page: "help_topic=Book/Page')" yields "Book/Page",
    // the quote and parenthesis that UpToQuoteParen keeps being stripped below. With no '/' the
    // rest of the address is the book and the link ends in '/'. Only link is filled; the result's
    // book and topic stay empty.
    const std::size_t slash = text.find('/', start);
    const std::string book = text.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    const std::string topic = slash == std::string::npos ? std::string() : UpToQuoteParen(text, slash + 1, true);
    std::string link = book + "/" + topic;
    for (const char* removed : {"\"", "'", ",", ")"})
        StrReplaceAll(link, removed, {});
    result.kind = HelpLink::Kind::TopicLink;
    result.link = link;
    return result;
}

NavTarget ParseNavClick(std::string_view address, const std::string& stateInterviewLocation)
{
    NavTarget target;
    const std::size_t marker = address.find("nav_script=");
    if (marker == std::string_view::npos)
        return target;
    const std::size_t start = marker + 11;
    const std::size_t end = address.find('&', start);
    std::string value(address.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    // Replaced before the split, since the name itself has three fields and would otherwise give
    // the question "OLState".
    if (StrEqualNoCase(value, "IV_USInterview_OLState"))
        value = stateInterviewLocation;
    target.found = true;
    // "IV_Wages_12" gives script "IV_Wages" and question "12". A value with fewer fields still
    // counts as found, with an empty question.
    target.script = Field(value, '_', 1) + "_" + Field(value, '_', 2);
    target.question = Field(value, '_', 3);
    return target;
}

bool MayOpenOnDesktop(std::string_view target, const std::vector<std::string>& documentExtensions)
{
    // A raw blank, tab or line end refuses a web address; the extension list plays no part here.
    if (StrStartsWithNoCase(target, 0, "http://") || StrStartsWithNoCase(target, 0, "https://"))
        return target.find_first_of(" \t\r\n") == std::string_view::npos;
    std::string_view path = target;
    if (StrStartsWithNoCase(path, 0, "file://"))
        path.remove_prefix(7);
    if (path.empty() || path.front() != '/' || Has(path, "?") || Has(path, "#"))
        return false;
    const std::size_t slash = path.rfind('/');
    const std::size_t dot = path.rfind('.');
    // A dot before the last '/' belongs to a folder: "/my.docs/readme" has no extension.
    if (dot == std::string_view::npos || dot < slash)
        return false;
    // The extension keeps its dot, so the list must hold ".pdf", not "pdf"; an empty list refuses
    // every local file.
    const std::string_view extension = path.substr(dot);
    for (const std::string& own : documentExtensions)
        if (StrEqualNoCase(extension, own))
            return true;
    return false;
}

}  // namespace Html::DialogLinks
