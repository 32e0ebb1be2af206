// The rules behind the help center: what a help link asks for, how a help
// address ("BOOK/PAGE#ANCHOR") is taken apart, the pages' preparation, the
// guidance page, the help center's history, current book, contents and
// caption. Facts in, decisions and texts out; the help center (help/center)
// carries them out.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "modules/helpbooks/HelpBooks.h"

namespace HelpLinks {

// The kind of link handled, as the callers of the dispatcher are told.
enum class LinkKind : int {
    Unchanged = 0,  // "prepfeature:", "glossary:" and refused links: the caller's value stays
    Help = 1,       // "topic:", "file:", "string:", "#" anchors and help addresses
    Web = 2,        // "http:", "https:" and "update:"
    Mail = 3,
    IrsPublication = 4,
    TaxForm = 5,
};

// Who hands the link over. A remote page (the answer center's web pages)
// may only send http and https addresses to the user's browser.
enum class LinkOrigin { Program, Remote };
// The dispatcher, or the help window's own copy of it (which ignores
// "file:", reads "glossary:" as a help address and needs a separator).
enum class LinkPlace { Dispatcher, HelpWindow };

enum class LinkAction {
    Nothing,         // decided: nothing to do (a dead end or a refused link)
    OpenWeb,         // argument: the whole link, in the user's browser
    OpenMail,        // argument: the whole link
    IrsPublication,  // argument: the redirect page "tax_redirect.asp?link=NAME"
    OpenForm,        // form
    PrepFeature,     // argument: the report's name
    OpenTopic,       // book, page (the topic); bookFromSlash
    UpdateCheck,
    LoadFile,        // argument: the text after "file:" (with a view) or the whole link
    Glossary,        // page "glossary#term" of the federal instructions
    PageText,        // argument: the text after "string:" (with a view) or the whole link
    Anchor,          // argument: the anchor's name
    HelpAddress,     // book (empty: the shown book's file), page; bookFromSlash
};

// A "taxform:US1040,2" link: the module's two letters, the form's name and
// the copy (0 for none or not a number).
struct TaxFormLink {
    std::string module;
    std::string form;
    int copy = 0;
};

struct LinkDecision {
    LinkKind kind = LinkKind::Unchanged;
    LinkAction action = LinkAction::Nothing;
    std::string argument;
    std::string book;
    std::string page;
    // The book was split off at '/' (the help window then takes it as its
    // book); a backslash names a book without that.
    bool bookFromSlash = false;
    TaxFormLink form;
};

// The schemes are tested in a fixed order, each over exactly its own length
// without regard to case; the first match decides, anything else is a help
// address. `withView`: the link renders into a view (Learn More), which
// changes what "file:" and "string:" hand on.
LinkDecision DecideHelpLink(std::string_view link, LinkOrigin origin = LinkOrigin::Program,
                            LinkPlace place = LinkPlace::Dispatcher, bool withView = false);

// n-th field (from 1) of `text` split at `delimiter` as the program reads
// its delimited texts (StrGetField: double quotes group and are dropped);
// empty past the last.
std::string Field(std::string_view text, int n, char delimiter);

// A page reference "page%20one.htm#a%20b": "%20" a blank, then the page
// before the first '#' and the anchor after it.
struct PageReference {
    std::string page;
    std::string anchor;
};
PageReference SplitPageReference(std::string_view reference);

// The book a help data file holds, from its path: the file name up to its
// first '.', every occurrence of the module prefix removed
// (".../1040_GUIDANCE.DAT" -> "GUIDANCE").
std::string BookOfFile(std::string_view path, std::string_view prefix);

// With the program help switched off remotely, a program-help address
// other than the contact, publications and license pages offers the
// update instead of showing.
bool WithheldWhenProgramHelpIsOff(std::string_view address);

// ---- Pages ----

// A book page made ready for the browser: references to the program's
// resources resolved, and the body tag replaced by a plain white one.
std::string PreparePage(std::string_view text);

// What a guidance page is built from besides its body: the page head (with
// the "<%= PageTitle %>" marker) and tail, and the topics drop-down's pairs
// (label, target page).
struct GuidanceParts {
    std::string head;
    std::string tail;
    std::vector<HelpBooks::TopicPair> comboTopics;
};
// The text between the two double quotes after the body's first
// "PageTitle ="; empty without one.
std::string GuidancePageTitle(std::string_view body);
// The topics drop-down: a select calling onComboTopicsChange, an empty
// option, then one option per pair.
std::string ComboTopicsSelect(const std::vector<HelpBooks::TopicPair>& pairs);
// `select` inserted after the tag that closes the first div whose id is
// "ComboTopics" (any case); the page unchanged without such a div.
std::string InsertComboTopics(std::string_view page, std::string_view select);
// The guidance page: head, body and tail, the title filled in, the
// analytics script dropped, the program's scripts put in, references
// resolved, "target=\"_blank\"" dropped, the desktop class on <html> and the
// drop-down in its div.
std::string BuildGuidancePage(std::string_view body, const GuidanceParts& parts);

// ---- The help window's navigations ----

enum class NavigationAction {
    Proceed,       // the browser goes on by itself
    Link,          // address: to the help window's link dispatcher
    GuidePicture,  // argument: the picture's name ("step1.png")
    Close,         // the page asks to close the help center
};
struct Navigation {
    NavigationAction action = NavigationAction::Proceed;
    std::string address;
};
// What an address the help window's browser is about to open means: `url`
// as the browser reports it (links "http://file.X" already read as X; the
// program's own pages with `pageOrigin` and '/' first), `book` the window's
// book.
Navigation DecideNavigation(std::string_view url, std::string_view book, std::string_view pageOrigin);

// ---- The help center ----

// The entries of the help center's contents (the current one is bold).
enum ContentsEntry : int {
    kNoEntry = 0,
    kProgramHelpPage = 1,
    kFormInstructionsEntry = 3,
    kTechSupportEntry = 4,
    kStateInstructionsEntry = 5,
    kSystemInformationEntry = 6,
    kIrsPublicationsEntry = 7,
    kTaxGlossaryEntry = 8,
    kTutorialPage = 9,
    kGuidanceEntry = 10,
    kSpanishGlossaryEntry = 11,
};

// The pages shown, for Back and Forward.
class HelpHistory {
public:
    // Adds a shown page: a bare page name is filed under `currentBook` (or
    // PROGRAM HELP); entries after the current one go; an address equal
    // (any case) to the last entry is not added twice. Nothing while
    // recording is off.
    void Record(const std::string& address, const std::string& currentBook);
    // The entry before (after) the current one, which becomes current;
    // nullopt at the start (end).
    std::optional<std::string> Back();
    std::optional<std::string> Forward();
    bool CanGoBack() const;
    bool CanGoForward() const;
    // Null while the history is empty.
    const std::string* Current() const;
    void Clear();
    // Off while Back or Forward shows its page.
    void SetRecording(bool on) { recording_ = on; }
    const std::vector<std::string>& Entries() const { return entries_; }

private:
    std::vector<std::string> entries_;
    std::optional<std::size_t> current_;
    bool recording_ = true;
};

struct CurrentBook {
    std::string book;
    int entry = kNoEntry;
    // Contents, Index and Search.
    bool buttonsEnabled = false;
};
// The current book and contents entry for a page of `book` at `topic`
// (either may be empty); the first rule that fits decides. `previous`
// keeps its entry for the tax guide.
CurrentBook ChooseCurrentBook(const std::string& book, const std::string& topic, bool hasGuidance,
                              const CurrentBook& previous);

// A state module of the return as the contents list it.
struct ContentsState {
    std::string title;  // "California"
    std::string code;   // "CA"
};
struct Contents {
    std::string page;   // a "string:" page for the contents pane
    std::string title;  // the help center's caption; empty when no entry is current
};
Contents BuildContents(const CurrentBook& current, bool hasGuidance, const std::vector<ContentsState>& states);

enum class ContentsAction {
    Ignore,
    Close,
    ProgramHelp,
    FormInstructions,
    IrsPublications,
    Attachments,
    ContactUs,
    SystemInformation,
    Guidance,
    StateInstructions,  // book: the href upper-cased ("CA INSTRUCTIONS"), opened at its default page
    OpenLink,           // the href through the help window; recorded
    HelpAddress,        // the href through the help window; book and topic split at '/' (unless free)
};
struct ContentsLink {
    ContentsAction action = ContentsAction::Ignore;
    std::string book;
    std::string topic;
};
ContentsLink DecideContentsLink(const std::string& href, const std::string& currentBook, bool hasGuidance,
                                bool freeEdition);

// The help center's caption after a page was shown: "Help Center - " and
// the title; `countGuidance` when the page is the guidance.
struct Caption {
    std::string text;
    bool countGuidance = false;
};
Caption ChooseCaption(const std::string& windowBook, int entry, const std::string& text,
                      const std::string& guidanceLink);

}  // namespace HelpLinks
