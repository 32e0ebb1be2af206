// The help center's operations: the one dispatcher of help links, the help
// commands that open the help center on a page, and the remembered help
// context they read. Every browser page, dialog, pane and Learn More pop-up
// of the program hands its help links to HandleHelpLink; the Help menu first
// stores what the user is looking at (the setters) and then calls one Show
// operation.
#pragma once

#include <string>
#include <vector>

#include "help/links/HelpLinks.h"

class CHelpDialog;
class QWidget;

namespace Render {
class CHTMLWnd;
}

namespace HelpCenter {

// What the help center asks of the program. The program installs one; the
// default (none installed) opens no forms, runs no update check and says so.
class IHelpCenterHost {
public:
    virtual ~IHelpCenterHost() = default;
    // The window the help center stands over (the main window's front pop-up).
    virtual QWidget* Owner() = 0;
    // The running return type's module prefix ("1040_"): its books are
    // "<prefix><BOOK>.DAT" in the program folder.
    virtual std::string ModulePrefix() = 0;
    // The return type has guidance (not a 990).
    virtual bool HasGuidance() = 0;
    // The free edition opens contents links without following their book.
    virtual bool IsFreeEdition() = 0;
    // The program help is switched off remotely (the update is offered instead).
    virtual bool ProgramHelpSwitchedOff() = 0;
    // The state modules loaded, in the host's order.
    struct State {
        std::string title;  // "California"
        std::string code;   // "CA"
        bool active = false;
    };
    virtual std::vector<State> States() = 0;
    // A form copy in the forms view ("taxform:US1040,1"); a module that is
    // not loaded, a form it does not know or copy 0 do nothing.
    virtual void OpenTaxForm(const HelpLinks::TaxFormLink& form) = 0;
    // The program update check the user asked for ("update:", and program
    // help switched off remotely).
    virtual void CheckForUpdates() = 0;
    // A preparer report by its link name ("prepfeature:report_agi").
    virtual void RunPrepFeature(const std::string& name) = 0;
    // Counts one view of the guidance in the open return.
    virtual void CountGuidanceView() = 0;
    // Refreshes the remembered help context from what is on screen (the
    // setters below), as the help center does when it opens.
    virtual void RefreshHelpContext() = 0;
    // The System Information page as a "string:" page.
    virtual std::string SystemInformationPage() = 0;
};

// Installs the host (not owned; null removes it) and makes HandleHelpLink
// the handler of the help links of Learn More and the help pane. Returns the
// previous host.
IHelpCenterHost* SetHost(IHelpCenterHost* host);

// The one dispatcher of help links (web, mail, IRS publications, form
// copies, reports, topics, the update check, files, glossary terms, page
// texts, anchors and help addresses "BOOK/PAGE#ANCHOR"). With `view`, help
// content is rendered there; without, it goes to the help center. A link of
// a remote page (`origin` Remote) may only open http and https addresses in
// the user's browser. Answers the kind of link handled (HelpLinks::LinkKind).
HelpLinks::LinkKind HandleHelpLink(const std::string& link, Render::CHTMLWnd* view = nullptr,
                                   HelpLinks::LinkOrigin origin = HelpLinks::LinkOrigin::Program);

// What a help command says when the book it needs is not installed.
inline constexpr const char* kNotInstalled = "The help book for this return type is not installed";

// The help commands: each opens (or raises) the help center on its page,
// after the caller has stored what the user is looking at through the
// setters of help/context/HelpContext.h.
void ShowInstructions();
void ShowProgramHelp();
void ShowTaxGuide();
void ShowGuidance();
void ShowSystemInformation();
void ShowHelpLink(const std::string& link);
// The index of `book` ("FEDERAL INSTRUCTIONS"); the chosen topic opens.
void ShowHelpIndex(const std::string& book);
// The search over the help books, starting from the last search; the chosen
// page opens with the searched words marked.
void ShowHelpSearch();
// A topic of a book rendered into `view` (Learn More).
void ShowHelpTopicInView(const std::string& book, const std::string& topic, Render::CHTMLWnd& view);
// Opens or raises the help center on `text`: "file:" a file, "string:" a
// page text, else a page of the help data file `file`.
void ShowHelpCenterPage(const std::string& file, const std::string& text);

// The help center is open.
bool IsOpen();
// The help center's window while it exists (tests); null otherwise.
CHelpDialog* Dialog();
// Closes it (tests, program exit).
void Close();

}  // namespace HelpCenter
