/*
 * Routes help links and help commands to the right place: a view handed in by the caller, the one
 * help center, or the host and the system outside help. HandleHelpLink switches on the decision
 * from HelpLinks; book pages without a view end in ShowHelpCenterPage, which makes the dialog if
 * needed, loads the page, records it and brings the window forward. The commands take their topics
 * from the shared HelpContext state and go through OpenTopicInCenter. The HelpCenterActions
 * functions wrap the host, each with an answer for when none is set.
 */
#include "help/center/HelpCenter.h"

#include <QApplication>
#include <QPointer>
#include <filesystem>
#include <system_error>

#include "foundation/log/ILogger.h"
#include "foundation/misc/Misc.h"
#include "foundation/strings/StrHelpers.h"
#include "help/center/CHelpBrowserWnd.h"
#include "help/center/CHelpDialog.h"
#include "help/center/HelpCenterActions.h"
#include "help/context/HelpContext.h"
#include "help/learnmore/HelpLinkSeam.h"
#include "help/search/HelpBookReader.h"
#include "help/search/HelpSearchRun.h"
#include "html/browser/CTaxBrowser.h"
#include "html/renderer/CHTMLWnd.h"
#include "modules/helpbooks/HelpBooks.h"
#include "online/http/UrlBuilder.h"
#include "platform/core/Folders.h"
#include "platform/core/Prompt.h"
#include "view/controls/WaitCursor.h"

namespace HelpCenter {

namespace {

// Set by SetHost and not owned. It may be null, so each use tests it first.
IHelpCenterHost* g_host = nullptr;
// The one help center; its window exists only while it is open.
QPointer<CHelpDialog> g_dialog;

// The answer for an action that needs a host when none is set: it is logged and the user is told,
// so the click does not seem lost.
void NotAvailable(const std::string& what)
{
    Tax::Log(2, ("HelpCenter: " + what + " is not available in this program").c_str());
    platform::MessageBox(what + " is not available yet in this version of the program.", "Quorin",
                         platform::MB_OK | platform::MB_ICONINFORMATION);
}

// Learn More and the help pane hand their links to the dispatcher.
class DispatcherHandler final : public HelpLinks::IHelpLinkHandler {
public:
    // With a view the link is shown in place; Open passes none, so the same link goes to the help
    // center.
    void ShowInView(const std::string& link, Render::CHTMLWnd& view) override { HandleHelpLink(link, &view); }
    void Open(const std::string& link) override { HandleHelpLink(link); }
};

DispatcherHandler& Dispatcher()
{
    // Made on first use and kept until the program ends, so the pointer given to
    // HelpLinks::SetHandler stays valid.
    static DispatcherHandler handler;
    return handler;
}

// A file link may show what the program itself wrote or shipped: a page
// of its help folder or of its private temporary folder, nothing else.
bool MayLoadFile(const std::string& path)
{
    std::error_code error;
    // Resolves ".." and symbolic links first, so a path is judged by where it really leads:
    // "help/../notes.htm" is outside the help folder.
    const std::filesystem::path file = std::filesystem::weakly_canonical(path, error);
    if (error || path.empty()) return false;
    std::string temp;
    Misc::GetTempDirectory(temp);
    for (const std::string& folder : {platform::ProgramDirectory() + "help", temp}) {
        // An empty folder must be skipped: with the "/" added below it could become the root, and
        // every absolute path would match.
        if (folder.empty()) continue;
        const std::filesystem::path root = std::filesystem::weakly_canonical(folder, error);
        if (error) continue;
        // The closing "/" keeps out neighbours that share the start of the name: with a root of
        // "/app/help", the file "/app/help2/a.htm" does not match.
        const std::string inside = root.string() + "/";
        if (file.string().starts_with(inside)) return true;
    }
    return false;
}

// The help center while its window is up; null once it is closing.
CHelpDialog* Live()
{
    // The QPointer turns null only when the object is gone; a dialog that is still being destroyed
    // has to be ruled out separately.
    return g_dialog && !g_dialog->IsBeingDestroyed() ? g_dialog.data() : nullptr;
}

CHelpBrowserWnd* OpenWindow()
{
    return Live() != nullptr ? Live()->HelpWindow() : nullptr;
}

// The help center under the right owner, made when needed; null when it
// cannot be made.
CHelpDialog* EnsureDialog()
{
    QWidget* owner = g_host != nullptr ? g_host->Owner() : QApplication::activeWindow();
    // A center under another owner is destroyed and made anew. The last test covers running
    // without a host, when the active window may be the center itself: that is no change of owner.
    if (Live() != nullptr && g_dialog->parentWidget() != owner && owner != g_dialog.data()) g_dialog->DestroyWindow();
    if (Live() == nullptr) {
        auto* dialog = new CHelpDialog(owner);
        if (!dialog->Create()) {
            delete dialog;
            return nullptr;
        }
        // Stored only after Create has succeeded, so g_dialog never points to a dialog that was
        // deleted here.
        g_dialog = dialog;
    }
    return g_dialog.data();
}

// A topic that does not resolve opens nothing, not even an empty center;
// a help command (`orDefault`) opens the book's default page instead, so
// help on a screen whose topic the book lacks still shows the book.
void OpenTopicInCenter(const std::string& book, const std::string& topic, bool orDefault = false)
{
    // `shown` is the topic name that resolved. It, and not the address, is passed to the window,
    // which resolves it again.
    std::string shown = topic;
    std::string address = HelpBooks::ResolveHelpTopic(HelpCenterActions::ModulePrefix(), book, shown);
    // A guidance entry names its topic and then, after a '/', the title the
    // interview's help pane shows for it.
    if (address.empty() && StrEqualNoCase(book, HelpBooks::kGuidance) && topic.find('/') != std::string::npos) {
        // "Home/Buying a home" is tried whole first and then as "Home".
        shown = topic.substr(0, topic.find('/'));
        address = HelpBooks::ResolveHelpTopic(HelpCenterActions::ModulePrefix(), book, shown);
    }
    // Switched-off program help offers the update without opening the center.
    if (HelpLinks::WithheldWhenProgramHelpIsOff(address) && HelpCenterActions::ProgramHelpSwitchedOff()) {
        HelpCenterActions::OfferProgramUpdate();
        return;
    }
    if (address.empty()) {
        Tax::Log(2, ("HelpCenter: no topic \"" + topic + "\" in " + book).c_str());
        if (!orDefault) return;
        // Even the default page may be missing, as when the book is not installed; then the
        // message names the module prefix and the book.
        shown = HelpBooks::kDefaultTopic;
        if (HelpBooks::ResolveHelpTopic(HelpCenterActions::ModulePrefix(), book, shown).empty()) {
            // A help command names what is missing rather than doing nothing.
            platform::MessageBox(std::string(kNotInstalled) + " (" + HelpCenterActions::ModulePrefix() + book + ")",
                                 "Quorin", platform::MB_OK | platform::MB_ICONINFORMATION);
            return;
        }
    }
    if (CHelpDialog* dialog = EnsureDialog()) dialog->HelpWindow()->OpenTopic(book, shown);
}

void HandleInWindow(const std::string& link)
{
    // Makes the center when needed but records nothing in the history itself; ShowHelpIndex and
    // ShowHelpSearch do that after the call.
    if (CHelpDialog* dialog = EnsureDialog()) dialog->HelpWindow()->HandleLink(link);
}

}  // namespace

IHelpCenterHost* SetHost(IHelpCenterHost* host)
{
    // The previous host is returned so that a caller can put it back. Setting null also takes the
    // link handler away from HelpLinks.
    IHelpCenterHost* previous = g_host;
    g_host = host;
    HelpLinks::SetHandler(host != nullptr ? &Dispatcher() : nullptr);
    return previous;
}

HelpLinks::LinkKind HandleHelpLink(const std::string& link, Render::CHTMLWnd* view, HelpLinks::LinkOrigin origin)
{
    using HelpLinks::LinkAction;
    // Whether there is a view is part of the decision and picks the target in the cases below. The
    // kind is returned even when a case ends up doing nothing.
    const HelpLinks::LinkDecision decision =
        HelpLinks::DecideHelpLink(link, origin, HelpLinks::LinkPlace::Dispatcher, view != nullptr);
    const std::string prefix = HelpCenterActions::ModulePrefix();
    switch (decision.action) {
    case LinkAction::Nothing:
        if (origin == HelpLinks::LinkOrigin::Remote)
            Tax::Log(2, ("HelpCenter::HandleHelpLink refused a remote page's link " + link).c_str());
        break;
    case LinkAction::OpenTopic:
        if (view != nullptr)
            ShowHelpTopicInView(decision.book, decision.page, *view);
        else
            OpenTopicInCenter(decision.book, decision.page);
        break;
    case LinkAction::LoadFile:
        if (view == nullptr) {
            ShowHelpCenterPage({}, decision.argument);
        } else if (MayLoadFile(decision.argument)) {
            // A view loads only a file that passes MayLoadFile; a refused one is logged and the
            // view keeps its page.
            Controls::WaitCursor wait;
            view->LoadFile(decision.argument);
        } else {
            Tax::Log(2, ("HelpCenter::HandleHelpLink refused the file " + decision.argument).c_str());
        }
        break;
    case LinkAction::Glossary:
        // Opens in the help center even when the link came from a view.
        ShowHelpCenterPage(HelpBooks::HelpBookFile(prefix, decision.book), decision.page);
        break;
    case LinkAction::PageText:
        if (view != nullptr) {
            Controls::WaitCursor wait;
            view->LoadText(decision.argument);
        } else {
            ShowHelpCenterPage({}, decision.argument);
        }
        break;
    case LinkAction::Anchor:
        if (view != nullptr) {
            // Live() and not EnsureDialog(): an anchor belongs to a page already shown, so it does
            // not open a center.
            view->GoToAnchor(decision.argument);
        } else if (CHelpDialog* dialog = Live()) {
            if (const std::string* current = dialog->History().Current()) {
                // The new entry is the current page with the new anchor: "page.htm#a" and the link
                // "#b" give "page.htm#b".
                const std::string page = HelpLinks::Field(*current, 1, '#');
                if (!page.empty()) dialog->RecordTopic(page + link);
            }
            dialog->HelpWindow()->Browser()->ScrollToAnchor(decision.argument);
        }
        break;
    case LinkAction::HelpAddress: {
        // An address without a book is relative to the page being read: first the view's data
        // file, then the file in the open center. With neither there is nothing to load.
        std::string file;
        if (!decision.book.empty())
            file = HelpBooks::HelpBookFile(prefix, decision.book);
        else if (view != nullptr)
            file = view->DataFile();
        else if (CHelpBrowserWnd* window = OpenWindow())
            file = window->CurrentFile();
        if (file.empty() || decision.page.empty()) break;
        if (view != nullptr) {
            Controls::WaitCursor wait;
            view->LoadTopic(file, decision.page);
        } else {
            ShowHelpCenterPage(file, decision.page);
        }
        break;
    }
    default:
        // What is not a help page, such as web, mail, form and report links, leaves help here.
        HelpCenterActions::RunOutside(decision);
        break;
    }
    return decision.kind;
}

void ShowInstructions()
{
    std::string book = HelpContext::State().instructionsBook;
    // No instructions remembered means the federal ones. The final true falls back to the book's
    // default page when the topic is unknown.
    if (book.empty()) book = HelpBooks::kFederalInstructions;
    OpenTopicInCenter(book, HelpContext::State().instructionsTopic, true);
}

void ShowProgramHelp()
{
    OpenTopicInCenter(HelpBooks::kProgramHelp, HelpContext::State().programTopic, true);
}

void ShowTaxGuide()
{
    OpenTopicInCenter(HelpBooks::kTaxGuide, HelpContext::State().taxGuideTopic, true);
}

void ShowGuidance()
{
    if (g_host != nullptr) g_host->CountGuidanceView();
    // No view is passed, so a guidance page opens in the help center.
    HandleHelpLink(HelpContext::State().guidanceLink);
}

void ShowSystemInformation()
{
    HandleInWindow(HelpCenterActions::SystemInformationPage());
}

void ShowHelpLink(const std::string& link)
{
    HandleInWindow(link);
}

void ShowHelpIndex(const std::string& book)
{
    HelpSearch::HelpBookReader reader(HelpCenterActions::ModulePrefix());
    // The index belongs to the open center, else to the host's window, else to none.
    QWidget* parent = Live() != nullptr ? static_cast<QWidget*>(Live()) : (g_host != nullptr ? g_host->Owner() : nullptr);
    const std::optional<std::string> address = RunHelpIndex(reader, AsciiUpper(book), parent);
    if (!address) return;
    HandleInWindow(*address);
    // Live() is asked again because HandleInWindow may have made or replaced the dialog.
    if (CHelpDialog* dialog = Live()) dialog->RecordTopic(*address);
}

void ShowHelpSearch()
{
    HelpSearch::HelpBookReader reader(HelpCenterActions::ModulePrefix());
    HelpSearch::SearchScope scope;
    scope.hasGuidance = HelpCenterActions::HasGuidance();
    for (const IHelpCenterHost::State& state : HelpCenterActions::States()) scope.states.push_back({state.title, state.active});
    QWidget* parent = Live() != nullptr ? static_cast<QWidget*>(Live()) : (g_host != nullptr ? g_host->Owner() : nullptr);
    HelpContext::HelpState& state = HelpContext::State();
    const std::optional<std::string> chosen = RunHelpSearch(reader, scope, state.search, parent);
    if (!chosen) return;
    // Raised only around this one page: while it is set, ShowHelpCenterPage passes the search
    // phrase on to be marked. Left on, it would mark the words in pages opened later by ordinary
    // links too.
    state.highlight = true;
    HandleInWindow(*chosen);
    if (CHelpDialog* dialog = Live()) dialog->RecordTopic(*chosen);
    state.highlight = false;
}

void ShowHelpTopicInView(const std::string& book, const std::string& topic, Render::CHTMLWnd& view)
{
    const std::string address = HelpBooks::ResolveHelpTopic(HelpCenterActions::ModulePrefix(), book, topic);
    // A topic that does not resolve leaves the view as it was.
    if (!address.empty()) HandleHelpLink(address, &view);
}

void ShowHelpCenterPage(const std::string& file, const std::string& text)
{
    CHelpDialog* dialog = EnsureDialog();
    if (dialog == nullptr) return;
    CHelpBrowserWnd* window = dialog->HelpWindow();
    window->show();
    Controls::WaitCursor wait;
    // The prefixes are matched without regard to case, and substr drops their 5 or 7 characters.
    if (StrStartsWithNoCase(text, "file:")) {
        dialog->SetCurrentBook({}, text);
        // Only books are shown here: a bare file loads nothing and is logged.
        window->LoadHelpFile({}, text.substr(5));
    } else if (StrStartsWithNoCase(text, "string:")) {
        dialog->SetCurrentBook({}, text);
        const std::string body = text.substr(7);
        window->ShowPageText(body);
        // Recorded with the prefix in lower case, whatever the link used, so that Back can hand
        // the whole text to HandleLink again.
        dialog->RecordTopic("string:" + body);
    } else {
        // Must come before RecordTopic, which files a bare page name under the current book.
        dialog->SetCurrentBook(AsciiUpper(HelpLinks::BookOfFile(file, HelpCenterActions::ModulePrefix())), text);
        const HelpContext::HelpState& state = HelpContext::State();
        window->LoadHelpFile(file, text, state.highlight ? state.search.phrase : std::string());
        dialog->RecordTopic(text);
    }
    // Chosen after SetCurrentBook, whose entry it needs and whose window title it replaces.
    const HelpLinks::Caption caption =
        HelpLinks::ChooseCaption(window->Book(), dialog->CurrentEntry(), text, HelpContext::State().guidanceLink);
    if (caption.countGuidance && g_host != nullptr) g_host->CountGuidanceView();
    dialog->setWindowTitle(QString::fromStdString(caption.text));
    // show() alone does not restore a minimized window. The browser gets the focus last, once the
    // window is active, so that keys go to the page.
    if (dialog->isMinimized()) dialog->showNormal();
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
    if (window->Browser() != nullptr) window->Browser()->setFocus();
}

bool IsOpen()
{
    // A dialog that was made but not yet shown does not count as open.
    return Live() != nullptr && g_dialog->isVisible();
}

void Close()
{
    if (CHelpDialog* dialog = Live()) dialog->OnClose();
    // Also forgets a dialog that was already closing, which Live() does not return.
    g_dialog.clear();
}

CHelpDialog* Dialog()
{
    return Live();
}

}  // namespace HelpCenter

namespace HelpCenterActions {

using HelpCenter::g_host;

void RunOutside(const HelpLinks::LinkDecision& decision)
{
    using HelpLinks::LinkAction;
    switch (decision.action) {
    case LinkAction::OpenWeb:
        UrlBuilder(4, decision.argument, true, false);
        break;
    case LinkAction::OpenMail:
        platform::ShellOpen(decision.argument);
        break;
    case LinkAction::IrsPublication:
        UrlBuilder(1, decision.argument, true, false);
        break;
    case LinkAction::OpenForm:
        // Without a host a form link does nothing, while a report link below tells the user it is
        // not available.
        if (g_host != nullptr) g_host->OpenTaxForm(decision.form);
        break;
    case LinkAction::PrepFeature:
        if (g_host != nullptr)
            g_host->RunPrepFeature(decision.argument);
        else
            HelpCenter::NotAvailable("The report \"" + decision.argument + "\"");
        break;
    case LinkAction::UpdateCheck:
        OfferProgramUpdate();
        break;
    default:
        break;
    }
}

bool ProgramHelpSwitchedOff()
{
    // Without a host, program help counts as switched on.
    return g_host != nullptr && g_host->ProgramHelpSwitchedOff();
}

void OfferProgramUpdate()
{
    if (g_host != nullptr)
        g_host->CheckForUpdates();
    else
        HelpCenter::NotAvailable("The program update check");
}

std::string ModulePrefix()
{
    // The prefix is put before a book's name to find the module's file; without a host it is empty
    // and the bare book name is used.
    return g_host != nullptr ? g_host->ModulePrefix() : std::string();
}

bool HasGuidance()
{
    return g_host != nullptr && g_host->HasGuidance();
}

bool IsFreeEdition()
{
    return g_host != nullptr && g_host->IsFreeEdition();
}

std::vector<HelpCenter::IHelpCenterHost::State> States()
{
    return g_host != nullptr ? g_host->States() : std::vector<HelpCenter::IHelpCenterHost::State>{};
}

std::string SystemInformationPage()
{
    // Without a host this is a "string:" link with no text, so callers can handle it like any
    // other page.
    return g_host != nullptr ? g_host->SystemInformationPage() : std::string("string:");
}

void RefreshHelpContext()
{
    if (g_host != nullptr) g_host->RefreshHelpContext();
}

}  // namespace HelpCenterActions
