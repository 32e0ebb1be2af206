// What the HTML dialogs do with the addresses their pages ask for that are
// never meant to be loaded (script links, "question:", "launchbrowser:", the
// redirect page): the decision, the texts taken from the address, and which
// targets may leave the program for the desktop. No windows here.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Html::DialogLinks {

enum class Action {
    None,
    EndDialog,       // end the dialog with result 0
    ShowSample,      // argument: the sample page name (SamplePage)
    LearnMore,       // argument: the address
    LaunchBrowser,   // argument: the address behind "launchbrowser:"
    OpenExternal,    // argument: the address, for the user's web browser
    FaqQuestion,     // argument: the address from its tenth character on
    HelpTopic,       // argument: the address (ParseHelpLink)
    NavClick,        // argument: the address (ParseNavClick); the dialog ends too
    ShowGuide,       // argument: the guide's redirect page (GuidePage)
};

struct Decision {
    Action action = Action::None;
    // Nonzero cancels the navigation.
    int cancel = 0;
    std::string argument;
};

// The plain browser dialog; the interview-style one (only the redirect page
// may be followed, further in than its start); the basic one (other links go
// to the user's web browser); the answer center.
Decision ForTaxBrowserDlg(std::string_view address);
Decision ForIVBrowserDlg(std::string_view address);
Decision ForBasicBrowserDlg(std::string_view address);
Decision ForHelpCenterDlg(std::string_view address);

// The page an onShowSample link names: the script call removed, the text
// behind the first '/', and on a redirect page the product of the edition.
std::string SamplePage(std::string_view address, bool retailEdition);
// The topic of an OnLearnMore_FromGuide link: the second '='-separated field,
// "%20" as blanks, without its encoded quotes (three characters each side).
std::string LearnMoreTopic(std::string_view address);
// "tax_redirect.asp?link=2016_EducationGuide" or "…RetirementGuide" by the
// address, else empty.
std::string GuidePage(std::string_view address);

struct HelpLink {
    // InstructionsLink: the instructions' book and topic become the help
    // context, then `link` (a help address of the program's own page, such
    // as "glossary:PDF") goes to the help center's dispatcher.
    enum class Kind { None, Guidance, Instructions, TopicLink, InstructionsLink };
    Kind kind = Kind::None;
    std::string link;   // Guidance, TopicLink, InstructionsLink
    std::string book;   // Instructions, InstructionsLink
    std::string topic;  // Instructions, InstructionsLink
};
HelpLink ParseHelpLink(std::string_view address);

struct NavTarget {
    bool found = false;
    std::string script;    // first two '_' fields joined
    std::string question;  // third field
};
// The "nav_script=" value up to the next '&'; "IV_USInterview_OLState" (any
// case) stands for the state interview location given.
NavTarget ParseNavClick(std::string_view address, const std::string& stateInterviewLocation);

// Whether a target may be handed to the desktop: web addresses (http, https)
// always; a local file (a path or a file: address) only when its extension is
// one of `documentExtensions` (the program's own kinds, compared without
// regard to case) and it names no program; nothing else.
bool MayOpenOnDesktop(std::string_view target, const std::vector<std::string>& documentExtensions);

}  // namespace Html::DialogLinks
