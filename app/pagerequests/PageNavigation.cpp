/*
 * Turns a navigation's address into a result and a list of steps without carrying out any of them.
 * DecideNavigation unescapes the address and runs it through a fixed chain of text tests in which
 * the first match wins, so the place of a test in the chain matters. The helpers above it build
 * the single steps: pop-up or browser pages, commands, samples and help topics. No state is kept
 * between calls.
 */
#include "app/pagerequests/PageNavigation.h"

#include <initializer_list>

#include "app/pagerequests/PageAddresses.h"
#include "app/pagerequests/PageText.h"
#include "foundation/constants/CommandIds.h"
#include "foundation/strings/StrHelpers.h"

namespace PageRequests {

namespace {

std::string Removed(std::string text, std::initializer_list<const char*> parts)
{
    // The parts go in list order and at every place they occur, also in the middle of the text.
    // The text is a copy, so the caller's string stays whole.
    for (const char* part : parts) StrReplaceAll(text, part, "");
    return text;
}

// A page-supplied address: a program page in a pop-up, a web page in the
// user's browser, anything else refused.
NavigationStep PageAddress(const std::string& address, int width, int height, bool noButtons)
{
    // Width, height and buttons matter for a pop-up only; a step for the user's browser leaves
    // them at their defaults.
    switch (PlaceOfPageAddress(address)) {
    case AddressPlace::ProgramDialog: {
        NavigationStep step{NavigationAction::PageDialog, address};
        step.width = width;
        step.height = height;
        step.noButtons = noButtons;
        return step;
    }
    case AddressPlace::UserBrowser: return {NavigationAction::UserBrowser, address};
    case AddressPlace::Refused: break;
    }
    // The refused address stays in the step so that it can be logged.
    return {NavigationAction::Refused, address};
}

NavigationStep Web(NavigationAction action, int service, const std::string& path, int width = 0, int height = 0,
                   bool noButtons = false)
{
    NavigationStep step{action, path};
    step.service = service;
    step.width = width;
    step.height = height;
    step.noButtons = noButtons;
    return step;
}

NavigationStep Redirect(const std::string& link)
{
    // The link is appended as it stands, without escaping, so it has to be a plain token such as
    // "201667".
    return Web(NavigationAction::WebBrowser, 1, "tax_redirect.asp?link=" + link);
}

NavigationStep Command(int id)
{
    NavigationStep step{NavigationAction::Command, {}};
    step.command = id;
    return step;
}

NavigationStep Sample(const std::string& u, bool retail)
{
    // "javascript:onShowSample('a/b.asp');" becomes "a/b.asp" here, and "b.asp" once the part up
    // to the first slash is cut. Later slashes stay.
    std::string text = Removed(u, {"javascript:onShowSample(", ")", "'", ";"});
    const std::size_t slash = text.find('/');
    if (slash != std::string::npos) text = text.substr(slash + 1);
    if (StrContains(text, "tax_redirect.asp")) {
        // An address that already has a query gets the product as a further parameter, otherwise
        // the product starts the query.
        text += StrContains(text, "tax_redirect.asp?") ? "&" : "?";
        text += retail ? "product=vantage" : "product=standard";
    }
    NavigationStep step = Web(NavigationAction::WebDialog, 2, text);
    step.noPrint = true;
    return step;
}

NavigationStep HelpTopic(const std::string& u)
{
    const std::size_t at = u.find("help_topic=");
    // Without "help_topic=" the first ten characters, the length of "javascript", are skipped.
    // From "javascript:OnHelp(1,'ABC/def.htm')" the second comma field is taken, then the text
    // between its quotes, which gives the file "ABC" and the base "def", and so the key
    // "FILE_DEF".
    std::string t = at == std::string::npos ? (u.size() > 10 ? u.substr(10) : std::string()) : u.substr(at + 11);
    const std::string f = Field(t, 2, ',');
    t = Field(f, 2, '\'');
    const std::string file = Field(t, 1, '/');
    const std::string base = Field(Field(t, 2, '/'), 1, '.');
    // Both parts become a file name and a key: nothing that leaves the
    // program's folder.
    if (!IsSafeFileNamePart(file) || !IsSafeFileNamePart(base)) return {NavigationAction::Refused, u};
    NavigationStep step{NavigationAction::HelpTopic, {}};
    step.dataFile = AsciiUpper(file);
    step.key = "FILE_" + AsciiUpper(base);
    step.width = 450;
    step.height = 600;
    return step;
}

}  // namespace

NavigationDecision DecideNavigation(const std::string& url, bool inFrame, const std::string& pageAddress,
                                    bool retail)
{
    // A frame's own loading goes to the browser before any test, so a frame cannot start a program
    // request.
    if (inFrame) return {0, {}};
    // The tests and the posted link work on the text with real spaces; no other escape is undone.
    const std::string u = StrReplacedAll(url, "%20", " ");
    std::string anchor = pageAddress;
    if (const std::size_t slash = anchor.rfind('/'); slash != std::string::npos) anchor = anchor.substr(slash + 1);
    anchor += "#";
    const auto post = [&u](NavigationDecision decision) {
        decision.steps.push_back({NavigationAction::PostLink, u});
        return decision;
    };

    if (u == "about:blank") return {0, {}};
    if (StrContains(u, "javascript:showFormsNotification('")) {
        // Spaces become "%20" again because what remains is an address to open. The last three
        // characters, the "');" of the call, are then cut; a shorter rest becomes empty.
        std::string address = Removed(StrReplacedAll(u, " ", "%20"), {"javascript:showFormsNotification('"});
        address = address.size() >= 3 ? address.substr(0, address.size() - 3) : std::string();
        return {1, {PageAddress(address, 760, 525, true)}};
    }
    // Two steps come out of this one: the print first, then the link handed on.
    if (StrEqualNoCase(u, "PrintBankApp")) return post({1, {{NavigationAction::PrintBankApp, {}}}});
    if (StrContains(u, "javascript:showDonationAssistantImport")) return {1, {{NavigationAction::DonationImport, {}}}};
    if (StrContains(u, "javascript:onShowFeedback"))
        return {1, {Web(NavigationAction::WebBrowser, 2, "Introduction/tax_redirect.asp?link=201621&app=dt")}};
    if (!pageAddress.empty() && StrEqualNoCase(u, pageAddress)) return {0, {}};
    // Cancelled with no step: the link leads nowhere but to the page already shown.
    if (anchor.size() > 1 && StrEndsWithNoCase(u, anchor)) return {1, {}};
    if (StrContains(u, "javascript:onShowSample")) return {1, {Sample(u, retail)}};
    if (StrContains(u, "2016_EFSTATUSDESC")) return {1, {PageAddress(Removed(u, {")", "'", ";"}), 400, 400, false)}};
    if (StrContains(u, "2016_NeedToFilePDF")) return {1, {Redirect("2016_NeedToFilePDF")}};
    // The state summary table's links.
    if (StrContains(u, "state_questions:")) return {1, {Command(ProgramCommand::StateInterview)}};
    if (StrContains(u, "state_reset:")) return {1, {Command(ProgramCommand::ResetStateData)}};
    if (StrContains(u, "check_for_updates:")) return {1, {Command(ProgramCommand::CheckForUpdatesOther)}};
    if (StrContains(u, "refer_a_friend")) return {1, {Redirect("2016_referAFriend")}};
    if (StrContains(u, "taxpayer_support:")) return {1, {Redirect("201667")}};
    if (StrContains(u, "2016_feedback:")) return {1, {Command(ProgramCommand::Feedback)}};
    if (StrContains(u, "javascript:showGuide")) {
        std::string path;
        if (StrContains(u, "education")) path = "tax_redirect.asp?link=2016_EducationGuide";
        else if (StrContains(u, "retirement")) path = "tax_redirect.asp?link=2016_RetirementGuide";
        return {1, {Web(NavigationAction::WebDialog, 1, path, 1000, 700, true)}};
    }
    if (StrContains(u, "javascript:ShowCcvInfo()"))
        return {1, {Web(NavigationAction::WebDialog, 2, "Introduction/credit-card-info.asp", 800, 550)}};
    if (StrContains(u, "javascript:showQRDInfo(1)") || StrContains(u, "javascript:ShowQRDPitch(1)"))
        return {1, {Web(NavigationAction::WebDialog, 2, "Introduction/qrd-info.asp?v=1", 1000, 700, true)}};
    if (StrContains(u, "javascript:showQRDInfo(2)") || StrContains(u, "javascript:ShowQRDPitch(2)"))
        return {1, {Web(NavigationAction::WebDialog, 2, "Introduction/qrd-info.asp?v=2", 1000, 700, true)}};
    // Has to follow the tests for (1) and (2), whose texts contain this one and would otherwise
    // open this page.
    if (StrContains(u, "javascript:ShowQRDPitch"))
        return {1, {Web(NavigationAction::WebDialog, 2, "Introduction/AUDIT_MORE_INFO.ASP", 715, 450, true)}};
    if (StrContains(u, "tax_redirect.asp?link=2016106")) return {1, {PageAddress(u, 760, 525, true)}};
    if (StrContains(u, "javascript:OnHelp")) return {1, {HelpTopic(u)}};
    // Has to stay behind all the script tests above, since it gives every remaining script to the
    // browser.
    if (StrStartsWithNoCase(u, 0, "javascript:")) return {0, {}};
    return post({1, {}});
}

}  // namespace PageRequests
