/*
 * Shows help book pages in an embedded browser and decides what each link in them does. A page is
 * read from its book, filtered, wrapped as a guidance or ordinary page and given to the browser;
 * its anchor waits in pendingAnchor_ until the browser reports the page loaded. Navigation comes
 * back as window messages: the browser's own move is stopped and the link is run later from the
 * event loop. The current book, kept in book_, affects both how a page is wrapped and how later
 * links are judged.
 */
#include "help/center/CHelpBrowserWnd.h"

#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include "foundation/constants/WindowMessages.h"
#include "foundation/log/ILogger.h"
#include "foundation/strings/HtmlEscape.h"
#include "foundation/strings/StrHelpers.h"
#include "help/center/HelpCenter.h"
#include "help/center/HelpCenterActions.h"
#include "help/center/PageResourceIds.h"
#include "html/browser/BrowserScheme.h"
#include "html/browser/CTaxBrowser.h"
#include "html/browser/PageResources.h"
#include "html/browser/ResourceReferences.h"
#include "html/browser/SharedPageIds.h"
#include "html/renderer/CHTMLWnd.h"
#include "modules/helpbooks/HelpBooks.h"
#include "store/keyedfile/StaticDataManager.h"

namespace {

// The guidance pages' head and tail, and the style sheets they find by name.
constexpr int kGuidanceHead = HelpCenter::PageIds::kGuidanceHead;
constexpr int kGuidanceTail = HelpCenter::PageIds::kGuidanceTail;
struct StyleSheet {
    int resource;
    const char* name;
};
constexpr StyleSheet kStyleSheets[] = {{HelpCenter::PageIds::kTaxGuidesStyles, "tax-guides.css"},
                                       {HelpCenter::PageIds::kPrintTaxGuidesStyles, "print-tax-guides.css"}};
constexpr int kSharedStyleSheets[] = {Html::SharedPageIds::kQuorinMinStyles, Html::SharedPageIds::kBootstrapStyles};

// Opens the book only to learn whether it can be opened. LoadHelpFile uses this to tell an
// unusable book, which is logged, from a page missing in a good book, which is not.
bool BookOpens(const std::string& file)
{
    Tax::StaticDataManager book;
    const bool opened = book.Open(file) == 1;
    book.Close();
    return opened;
}

std::string ResourceText(int number)
{
    Html::HtmlPageFile page;
    page.LoadFromResource(number);
    return page.GetText();
}

}  // namespace

CHelpBrowserWnd::CHelpBrowserWnd(QWidget* parent) : QWidget(parent), platform::ui::Window(this)
{
    setObjectName("helpWindow");
    SetDlgCtrlID(kWindowId);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    browser_ = new CTaxBrowser();
    browser_->setObjectName("Quorin help");
    browser_->Create(this, kBrowserId);
    layout->addWidget(browser_);
    // Without renderer services filter_ stays null, so code using it has to test it first. Pages
    // are then shown unfiltered and without highlights.
    if (Render::IRendererServices* services = Render::RendererServices()) filter_ = services->MakePageFilter();
}

CHelpBrowserWnd::~CHelpBrowserWnd() = default;

void CHelpBrowserWnd::ResetPage()
{
    if (filter_) filter_->Reset();
    currentPage_.clear();
}

// Loads one page of a book, with the anchor split off the reference. On failure it returns false
// before Show, so the browser keeps its old page while the state here has already changed: book_
// names the new book and currentPage_ is empty. If the book did not open, currentFile_ and the
// title are empty too; if only the page was missing or empty, they describe the new book.
bool CHelpBrowserWnd::LoadHelpFile(const std::string& file, const std::string& reference,
                                   const std::string& highlight)
{
    currentFile_.clear();
    bookTitle_.clear();
    pendingAnchor_.clear();
    book_ = AsciiUpper(HelpLinks::BookOfFile(file, HelpCenterActions::ModulePrefix()));
    const HelpLinks::PageReference ref = HelpLinks::SplitPageReference(reference);
    currentAnchor_.clear();
    ResetPage();
    currentPage_ = ref.page;

    const auto fail = [this] {
        ResetPage();
        return false;
    };
    if (file.empty() || !BookOpens(file)) {
        std::string line = "Error loading help file in CHelpBrowserWnd::LoadHelpFile with szHRef: " + reference;
        if (!file.empty()) line += " and szHelpFile: " + file;
        Tax::Log(2, line.c_str());
        return fail();
    }
    currentFile_ = file;
    bookTitle_ = HelpBooks::ReadText(file, HelpBooks::kTitleKey).value_or("");
    const std::optional<std::string> text = HelpBooks::ReadEntry(file, HelpBooks::PageKey(ref.page));
    if (!text || text->empty()) return fail();

    // The order matters: the raw entry is filtered first, then wrapped, and the phrase is marked
    // last, in the finished page.
    std::string page = filter_ ? filter_->Filter(*text, {}, 0) : *text;
    page = StrEqualNoCase(book_, HelpBooks::kGuidance) ? GuidancePage(page) : HelpLinks::PreparePage(page);
    if (!highlight.empty() && filter_) page = filter_->HighlightPhrase(page, highlight);
    // Set before Show, since OnDocumentComplete takes the anchor from here once the page has
    // loaded.
    pendingAnchor_ = ref.anchor;
    Show(page);
    return true;
}

// The flag goes up before LoadHTML so that the load's completion, however soon it comes, is taken
// as that of a page shown from here.
void CHelpBrowserWnd::Show(const std::string& html)
{
    pageText_ = html;
    pageLoaded_ = true;
    browser_->LoadHTML(html);
}

// Shows text that comes from no book, so the file and any waiting anchor are dropped; an old
// anchor would otherwise be applied to this page. book_ is kept and still used to judge links.
void CHelpBrowserWnd::ShowPageText(const std::string& body)
{
    ResetPage();
    currentFile_.clear();
    pendingAnchor_.clear();
    Show(HelpLinks::PreparePage(body));
}

// Wraps a guidance body in its head and tail, with the combo topics when the module has a guidance
// book. The style sheets are written on first use and their file objects kept for later pages. If
// none could be written the list stays empty, and the next guidance page tries again.
std::string CHelpBrowserWnd::GuidancePage(const std::string& body)
{
    // The style sheets are page files the guidance pages name.
    if (styleSheets_.empty()) {
        for (const StyleSheet& sheet : kStyleSheets) {
            auto file = std::make_unique<Html::HtmlPageFile>();
            file->LoadFromResource(sheet.resource);
            if (file->GetText().empty()) continue;
            file->PrepareTemplate();
            if (file->WriteToTempFile(sheet.name)) styleSheets_.push_back(std::move(file));
        }
        for (const int shared : kSharedStyleSheets) {
            auto file = std::make_unique<Html::HtmlPageFile>();
            if (file->WriteSharedSheet(shared)) styleSheets_.push_back(std::move(file));
        }
    }
    HelpLinks::GuidanceParts parts;
    parts.head = ResourceText(kGuidanceHead);
    parts.tail = ResourceText(kGuidanceTail);
    const std::string guidance = HelpBooks::HelpBookFile(HelpCenterActions::ModulePrefix(), HelpBooks::kGuidance);
    if (!guidance.empty()) parts.comboTopics = HelpBooks::ReadComboTopics(guidance);
    return HelpLinks::BuildGuidancePage(body, parts);
}

void CHelpBrowserWnd::GoToAnchor(const std::string& anchor)
{
    if (anchor.empty()) return;
    browser_->ScrollToAnchor(anchor);
    if (StrEqualNoCase(book_, HelpBooks::kGuidance)) browser_->HighlightNavigationAnchor(anchor);
}

// Turns a book and topic into an address and hands it to HandleLink, which may itself have called
// this method. The resolved address should therefore not be one that is decided as OpenTopic, or
// the two call each other again.
void CHelpBrowserWnd::OpenTopic(const std::string& book, const std::string& topic)
{
    const std::string address = HelpBooks::ResolveHelpTopic(HelpCenterActions::ModulePrefix(), book, topic);
    if (address.empty()) return;
    if (HelpLinks::WithheldWhenProgramHelpIsOff(address) && HelpCenterActions::ProgramHelpSwitchedOff()) {
        HelpCenterActions::OfferProgramUpdate();
        return;
    }
    HandleLink(address);
    // The topic that finds firstTopic_ set is not reported, only later ones. Calls that returned
    // early above do not use the flag up, and HandleLink's result is not looked at.
    if (!firstTopic_ && onTopicShown) onTopicShown(address);
    firstTopic_ = false;
}

// Carries out a link and returns its kind, even when nothing was opened. Book pages go through
// HelpCenter::ShowHelpCenterPage instead of being loaded here, and an address with no book file or
// no page is ignored.
HelpLinks::LinkKind CHelpBrowserWnd::HandleLink(const std::string& link)
{
    using HelpLinks::LinkAction;
    const HelpLinks::LinkDecision decision =
        HelpLinks::DecideHelpLink(link, HelpLinks::LinkOrigin::Program, HelpLinks::LinkPlace::HelpWindow);
    switch (decision.action) {
    case LinkAction::OpenTopic:
        if (decision.bookFromSlash) book_ = AsciiUpper(decision.book);
        OpenTopic(decision.book, decision.page);
        break;
    case LinkAction::PageText:
        HelpCenter::ShowHelpCenterPage({}, decision.argument);
        break;
    case LinkAction::Anchor:
        GoToAnchor(decision.argument);
        break;
    case LinkAction::HelpAddress: {
        if (decision.bookFromSlash) book_ = decision.book;
        const std::string file = HelpBooks::HelpBookFile(HelpCenterActions::ModulePrefix(), decision.book);
        if (!file.empty() && !decision.page.empty()) HelpCenter::ShowHelpCenterPage(file, decision.page);
        break;
    }
    default:
        HelpCenterActions::RunOutside(decision);
        break;
    }
    return decision.kind;
}

// Returns 0 to let the browser go on by itself, or 1 when the link is handled here instead.
int CHelpBrowserWnd::OnBeforeNavigate(const std::string& url)
{
    const HelpLinks::Navigation navigation = HelpLinks::DecideNavigation(url, book_, HtmlBrowser::ProgramOrigin());
    if (navigation.action == HelpLinks::NavigationAction::Proceed) return 0;
    // What the link opens (pages, dialogs, the help center's own close)
    // happens after the browser's navigation event has returned.
    QPointer<CHelpBrowserWnd> self(this);
    // The decision is captured by value because the url belongs to the message's sender and may be
    // gone when the timer fires. The guarded pointer turns null if the window is destroyed first.
    QTimer::singleShot(0, this, [self, navigation] {
        if (!self) return;
        switch (navigation.action) {
        case HelpLinks::NavigationAction::Close:
            if (self->onCloseRequested) self->onCloseRequested();
            break;
        case HelpLinks::NavigationAction::GuidePicture:
            self->ShowGuidePicture(navigation.address);
            break;
        case HelpLinks::NavigationAction::Link:
            self->HandleLink(navigation.address);
            break;
        case HelpLinks::NavigationAction::Proceed:
            break;
        }
    });
    return 1;
}

void CHelpBrowserWnd::ShowGuidePicture(const std::string& name)
{
    // The picture is one of the program's resources; it is shown here, in a
    // page of the private page folder, rather than written where another
    // program could read or replace it.
    std::string base = name;
    // For example "intro.png" has 9 characters, is cut to 5, and becomes "IDP_INTRO". A name
    // without the ending is used whole.
    if (StrEndsWithNoCase(base, ".png")) base.resize(base.size() - 4);
    const std::string resource = "IDP_" + AsciiUpper(base);
    if (!Html::FindProgramResource("PNG", resource)) {
        Tax::Log(3, ("CHelpBrowserWnd: no guide picture " + resource).c_str());
        return;
    }
    Show("<html><body><img src=\"" + Tax::HtmlEscape(Html::ResourceUrl(resource)) + "\" /></body></html>");
}

// pageLoaded_ is cleared after the first completion, so a further one without a new Show does not
// jump to an anchor or change currentAnchor_.
void CHelpBrowserWnd::OnDocumentComplete()
{
    if (pageLoaded_) {
        if (pendingAnchor_.empty()) {
            currentAnchor_.clear();
        } else {
            GoToAnchor(pendingAnchor_);
            currentAnchor_ = pendingAnchor_;
            pendingAnchor_.clear();
        }
    }
    pageLoaded_ = false;
    // Done after the anchor jump, so any sideways shift it caused is undone as well.
    if (browser_->HasHorizontalScroll()) browser_->ResetHorizontalScroll();
}

platform::ui::LRESULT CHelpBrowserWnd::WindowProc(unsigned int message, platform::ui::WPARAM wParam,
                                                  platform::ui::LPARAM lParam)
{
    if (message == WindowMessage::BeforeNavigate) {
        // wParam carries the address of a string owned by the sender, to be read only during this
        // call. A null one answers 0, which lets the navigation proceed.
        const auto* url = reinterpret_cast<const std::string*>(wParam);
        return url != nullptr ? OnBeforeNavigate(*url) : 0;
    }
    if (message == WindowMessage::PageLoaded) {
        OnDocumentComplete();
        return 1;
    }
    return Window::WindowProc(message, wParam, lParam);
}
