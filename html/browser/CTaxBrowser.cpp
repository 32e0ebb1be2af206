/*
 * Hosts one engine view in a program window and settles what its page may do. Create makes the
 * EngineHost and then the view; the engine reports back through that host, while Navigate and
 * LoadHTML both load through LoadUrl. Navigation requests reach BeforeNavigate, which may ask the
 * parent window and uses m_decidedUrl to let through a load already settled. Posted forms are
 * handled in m_postForms, which must be finished before the browser goes. OnLoadFinished retries a
 * failed web address once, then tells the parent.
 */
#include "html/browser/CTaxBrowser.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cctype>
#include <memory>

#include "foundation/constants/CommandIds.h"
#include "foundation/constants/WindowMessages.h"
#include "foundation/log/ErrorLogFile.h"
#include "foundation/log/ILogger.h"
#include "foundation/misc/Misc.h"
#include "foundation/services/AppServices.h"
#include "foundation/strings/HtmlEscape.h"
#include "html/browser/BridgeScript.h"
#include "html/browser/BrowserMessage.h"
#include "html/browser/BrowserPrinting.h"
#include "html/browser/BrowserScheme.h"
#include "html/browser/BrowserServices.h"
#include "html/browser/PageFile.h"
#include "html/browser/PageFileText.h"
#include "html/browser/PageSource.h"
#include "foundation/strings/StrHelpers.h"
#include "platform/ui/Application.h"

namespace {

// Control ids with their own view set-up and menus.
constexpr int kDialogBrowserId = 371;
constexpr int kCalendarBrowserId = 379;
constexpr int kNoScrollBarsId = 374;

// Fully encoded, so that BeforeNavigate compares addresses in one spelling: m_decidedUrl and the
// page file's address are made with this function too.
std::string UrlText(const QUrl& url)
{
    return url.toString(QUrl::FullyEncoded).toStdString();
}

}  // namespace

// What the engine tells arrives inside its own timer's ticks, which start no
// idle pass of their own: each report asks for one, as the page's calls do.
struct CTaxBrowser::EngineHost final : HtmlBrowser::IEngineHost {
    explicit EngineHost(CTaxBrowser* owner) : browser(owner) {}

    void EngineLoadStarted() override
    {
        platform::ui::Application::IdleAfterThis();
        browser->m_loads.Started();
        // A new load takes away the message of an earlier failure and shows the view again.
        browser->ShowEngineMessage({});
    }
    void EngineLoadFinished(bool ok) override
    {
        platform::ui::Application::IdleAfterThis();
        browser->OnLoadFinished(ok);
    }

    bool EngineNavigationRequest(const QUrl& url, bool mainFrame) override
    {
        // An address of a scheme the engine does not load ("question:",
        // "launchbrowser:", another program's scheme) is the program's to act
        // on and is never accepted: an accepted one would go to the desktop.
        static const QStringList loaded = {"http", "https", QString::fromUtf8(HtmlBrowser::kSchemeName.data()),
                                           "res", "about", "data", "blob"};
        const bool loadable = loaded.contains(url.scheme(), Qt::CaseInsensitive);
        platform::ui::Application::IdleAfterThis();
        // BeforeNavigate comes before the scheme test on purpose: the parent has to hear of a
        // "question:" address although the engine is then told not to load it. With loadable
        // tested first, such links would do nothing.
        return (!browser->Handles(kBeforeNavigate) ||
                browser->BeforeNavigate(UrlText(url), !mainFrame) == Decision::Proceed) &&
               loadable;
    }

    bool EngineHandlesNewWindows() const override { return browser->Handles(kNewWindow); }

    void EngineContextMenu(int contextId, const QPoint& screenPoint) override
    {
        // This is a copy, so marking it editable affects the menu being opened and not the
        // mirrored state of the page.
        HtmlBrowser::PageElement element = browser->GetPageState().contextTarget;
        if (contextId == 2 && !element.IsTextField()) element.contentEditable = true;
        browser->ShowContextMenu(contextId, screenPoint, element);
    }

    bool EngineKey(QKeyEvent* event, QObject* target) override { return browser->OnKey(event, target); }
    bool EngineAcceptsDrops() const override { return browser->m_acceptDrops; }

    void EngineRenderProcessEnded(const std::string& reason) override
    {
        platform::ui::Application::IdleAfterThis();
        Tax::Log(2, ("CTaxBrowser: the page's renderer " + reason + "; the page cannot be shown").c_str());
        browser->ShowEngineMessage("This page cannot be shown: the web engine's page process " + reason +
                                   ". Open it again to retry.");
    }

    CTaxBrowser* browser;
};

CTaxBrowser::CTaxBrowser()
    : platform::ui::Window(this), m_bridge(std::make_unique<HtmlBrowser::PageCallBridge>(*this))
{
}

CTaxBrowser::~CTaxBrowser()
{
    // The order matters. Work started in m_postForms uses this object and has to end while its
    // members still exist, and m_loads must let go of the view before the view is deleted.
    m_bridge.reset();
    m_postForms.JoinAll();
    m_loads.SetView(nullptr);
    m_engineView.reset();
}

CTaxBrowser* CTaxBrowser::CreateObject()
{
    return new CTaxBrowser();
}

CTaxBrowser* CTaxBrowser::FromBridgeToken(const std::string& token)
{
    CTaxBrowser* browser = HtmlBrowser::PageCallBridge::Find(token);
    // A token can still name a browser that is on its way out or never got a view; callers get
    // null for these as for an unknown token.
    if (!browser || browser->IsBeingDestroyed() || !browser->m_engineView) return nullptr;
    return browser;
}

int CTaxBrowser::EventsFor(int controlId)
{
    // The result is a set of flags. Control 371 gets all three events, 374 gets no
    // kDocumentComplete, and an id not listed here gets 0.
    switch (controlId) {
    case 329:
    case 340:
    case 370:
    case 371:
    case 373:
    case 467:
    case 33214:
        return kBeforeNavigate | kDocumentComplete | kNewWindow;
    case 374:
    case 379:
    case 468:
    case 476:
    case 33221:
    case 33225:
        return kBeforeNavigate | kNewWindow;
    default:
        return 0;
    }
}

bool CTaxBrowser::Create(QWidget* parent, int controlId, const QRect& rect)
{
    // The host exists from the first successful call on, so a second Create changes nothing and
    // answers false.
    if (m_host) return false;
    if (m_pageFileName.empty()) m_pageFileName = MakePageFileName(controlId);
    setParent(parent);
    SetDlgCtrlID(controlId);
    if (rect.isValid()) setGeometry(rect);

    m_host = std::make_unique<EngineHost>(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Without the engine the browser stays empty (the loader has logged why).
    if (HtmlBrowser::IEngine* engine = HtmlBrowser::Engine()) {
        // The host is made before the view because the view is given its pointer. The page script
        // carries this browser's token and the trusted origin, so a TrustOrigin call made before
        // Create takes effect here.
        m_engineView.reset(engine->MakeView(
            m_host.get(), this,
            HtmlBrowser::BridgeScriptSource(HtmlBrowser::kSchemeName, HtmlBrowser::ProgramOrigin(), BridgeToken(),
                                            m_trustedOrigin),
            controlId != kNoScrollBarsId));
        m_loads.SetView(m_engineView.get());
        if (m_pdfViewer) m_engineView->SetPdfViewer(true);
        layout->addWidget(m_engineView->Widget());
        // The keyboard given to the browser goes to its page.
        setFocusProxy(m_engineView->Widget());
    } else {
        ShowEngineMessage("The program's pages cannot be shown: the web engine could not be started. "
                          "The program's log says why.");
    }
    // Drops are off after Create, whatever was set earlier; a browser that wants them has to turn
    // them on afterwards.
    SetRegisterAsDropTarget(false);
    // Disabled until the first navigation, as the page has nothing to show.
    setEnabled(false);
    if (parent) show();
    return true;
}

void CTaxBrowser::WarmUpPage()
{
    if (HtmlBrowser::IEngine* engine = HtmlBrowser::Engine()) engine->WarmUp();
}

bool CTaxBrowser::WarmPageReady()
{
    // Asking must not load the engine, so EngineLoaded is tested first. WarmUpPage, in contrast,
    // loads it when needed.
    return HtmlBrowser::EngineLoaded() && HtmlBrowser::Engine()->WarmPageReady();
}

void CTaxBrowser::EndWarmUp()
{
    if (HtmlBrowser::EngineLoaded()) HtmlBrowser::Engine()->EndWarmUp();
}

std::string CTaxBrowser::MakePageFileName(int)
{
    for (;;) {
        // The name is eight random small letters and ".html", drawn again as long as
        // Html::IsPageFileName accepts it.
        std::string name = Html::RandomText(8, "abcdefghijklmnopqrstuvwxyz") + ".html";
        if (!Html::IsPageFileName(name)) return name;
    }
}

void CTaxBrowser::SetPageFileName(const std::string& name)
{
    // A name that fails either test is dropped silently and the earlier one stays. LoadHTML uses
    // the name at its next call.
    if (Html::PageFile::IsPlainName(name) && !Html::IsPageFileName(name)) m_pageFileName = name;
}

QString CTaxBrowser::Title() const
{
    return m_engineView ? m_engineView->Title() : QString();
}

QUrl CTaxBrowser::Url() const
{
    return m_engineView ? m_engineView->Url() : QUrl();
}

platform::ui::Window* CTaxBrowser::ParentWindow() const
{
    // The search begins at the parent widget, so the browser never finds itself. Plain widgets in
    // between are skipped, and the nearest program window gets the messages.
    for (QWidget* widget = parentWidget(); widget; widget = widget->parentWidget())
        if (platform::ui::Window* window = platform::ui::Window::FromWidget(widget)) return window;
    return nullptr;
}

void CTaxBrowser::PostToParent(unsigned int message, platform::ui::WPARAM wParam, platform::ui::LPARAM lParam)
{
    if (platform::ui::Window* parent = ParentWindow()) parent->PostMessage(message, wParam, lParam);
}

void CTaxBrowser::Enable()
{
    if (!isEnabled()) setEnabled(true);
}

void CTaxBrowser::LoadUrl(const QUrl& url, const std::string& postData, const std::string& headers)
{
    // Any other load leaves the last navigation's retry behind.
    m_navigation.reset();
    if (m_engineView) m_loads.Load(HtmlBrowser::MakeEngineLoad(url, postData, headers));
}

void CTaxBrowser::ShowEngineMessage(const std::string& text)
{
    // The label is made when there is a first text to show. It and the view take turns: a text
    // hides the view, an empty text brings it back.
    if (text.empty() && !m_message) return;
    if (!m_message) {
        m_message = new QLabel(this);
        m_message->setObjectName(QStringLiteral("EngineMessage"));
        m_message->setWordWrap(true);
        m_message->setAlignment(Qt::AlignCenter);
        m_message->setMargin(12);
        layout()->addWidget(m_message);
    }
    m_message->setText(QString::fromStdString(text));
    m_message->setVisible(!text.empty());
    if (m_engineView) m_engineView->Widget()->setVisible(text.empty());
}

QString CTaxBrowser::EngineMessage() const
{
    return m_message ? m_message->text() : QString();
}

void CTaxBrowser::Navigate(const std::string& url, int, const std::string&, const std::string& postData,
                           const std::string& headers)
{
    Enable();
    std::string target = url;
    if (target.rfind("file://", 0) == 0) target.erase(0, 7);
    QUrl address;
    if (!target.empty() && target.front() == '/') {
        // A path is served under the program's scheme when it is a page file or lies in the
        // temporary folder; any other path stays a local file address.
        std::string name = Html::PageFileNameAt(target);
        if (name.empty()) name = HtmlBrowser::PageNameInTempFolder(target);
        address = name.empty() ? QUrl::fromLocalFile(QString::fromStdString(target)) : HtmlBrowser::PageUrl(name);
    } else {
        address = QUrl(QString::fromStdString(url));
        // A bare page name is a file the program serves.
        if (address.scheme().isEmpty()) address = HtmlBrowser::PageUrl(url);
    }
    // LoadUrl clears m_navigation, so the retry record below has to be set after this call, not
    // before it.
    LoadUrl(address, postData, headers);
    // Only a web server's answer can fail and succeed on a second try; a
    // program page reports a failed load when its own script navigates
    // before it has finished, and loading it again would drop what the
    // user has typed since.
    if (address.scheme() == "http" || address.scheme() == "https")
        m_navigation = Navigation{address, url, postData, headers, 1};
}

void CTaxBrowser::Navigate2(const std::string& url, int flags, const std::string& targetFrame,
                            const std::string& postData, const std::string& headers)
{
    Navigate(url, flags, targetFrame, postData, headers);
}

void CTaxBrowser::Stop()
{
    if (m_engineView) m_engineView->Trigger(HtmlBrowser::EngineAction::Stop);
}

void CTaxBrowser::Refresh()
{
    if (m_engineView) m_engineView->Trigger(HtmlBrowser::EngineAction::Reload);
}

void CTaxBrowser::ExecWB(int command, int option)
{
    if (!m_engineView) return;
    using HtmlBrowser::EngineAction;
    switch (command) {
    case 11: m_engineView->Trigger(EngineAction::Cut); break;
    case 12: m_engineView->Trigger(EngineAction::Copy); break;
    case 13: m_engineView->Trigger(EngineAction::Paste); break;
    case 15:
        // The editor of the document that holds the focus, inside frames.
        ExecScript("(function(d){while(d.activeElement&&d.activeElement.contentDocument)"
                   "d=d.activeElement.contentDocument;d.execCommand('undo');})(document);");
        break;
    case 17: m_engineView->Trigger(EngineAction::SelectAll); break;
    case 6: PrintWithHeaderFooter({}, {}); break;
    case 63:
        // The option is a percentage: 125 sets a zoom of 1.25. Values outside 10 to 1000 are
        // ignored and the zoom stays as it was.
        if (option >= 10 && option <= 1000) m_engineView->SetZoom(option / 100.0);
        break;
    default: break;
    }
}

int CTaxBrowser::QueryStatusWB(int command) const
{
    if (!m_engineView) return 0;
    using HtmlBrowser::EngineAction;
    EngineAction action;
    switch (command) {
    case 11: action = EngineAction::Cut; break;
    case 12: action = EngineAction::Copy; break;
    case 13: action = EngineAction::Paste; break;
    case 15: action = EngineAction::Undo; break;
    case 17: action = EngineAction::SelectAll; break;
    case 6:
    case 63: return 3;
    default: return 0;
    }
    // Bit 1 says that the command is known, bit 2 that it can be used now. Copy with nothing to
    // copy therefore gives 1 when the engine reports the action disabled, and 3 otherwise.
    // ShowEditMenu tests bit 2.
    return 1 | (m_engineView->ActionEnabled(action) ? 2 : 0);
}

void CTaxBrowser::EnablePdfViewer(bool on)
{
    // Kept as well as passed on, so that a call made before Create is applied when the view is
    // made.
    m_pdfViewer = on;
    if (m_engineView) m_engineView->SetPdfViewer(on);
}

void CTaxBrowser::SetRegisterAsDropTarget(bool accept)
{
    m_acceptDrops = accept;
    setAcceptDrops(accept);
    if (m_engineView) m_engineView->SetAcceptDrops(accept);
}

void CTaxBrowser::LoadHTML(const std::string& html)
{
    Enable();
    if (m_pageFileName.empty()) m_pageFileName = MakePageFileName(GetDlgCtrlID());
    // The text is written to the browser's own page file and then loaded by address, so the file
    // has to be written first. BeforeNavigate recognises that address and lets it proceed without
    // asking the parent.
    m_pageFile.Write(m_pageFileName, HtmlBrowser::PageFileText(html), "CTaxBrowser::LoadHTML");
    LoadUrl(HtmlBrowser::PageUrl(m_pageFileName), {}, {});
}

void CTaxBrowser::ShowLoadingPage(const std::string& text, const std::string& nextPage)
{
    const std::string shown = text.empty() ? std::string("Loading, Please Wait") : text;
    std::string page = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Loading</title>";
    // The page moves on by itself after one second. The address stands inside an attribute, hence
    // the escaping; without a next page the text simply stays.
    if (!nextPage.empty())
        page += "<meta http-equiv=\"refresh\" content=\"1; url=" + Tax::HtmlEscape(nextPage) + "\">";
    page += "</head><body style=\"font-family: sans-serif\"><p style=\"margin-top: 4em; text-align: center\">" +
            Tax::HtmlEscape(shown) + "</p></body></html>\n";
    LoadHTML(page);
}

void CTaxBrowser::ExecScript(const std::string& script)
{
    if (m_engineView) m_engineView->RunScript(script, {});
}

void CTaxBrowser::ExecScript(const std::string& script, std::function<void(const QVariant&)> done)
{
    if (m_engineView) m_engineView->RunScript(script, std::move(done));
}

bool CTaxBrowser::ScrollToAnchor(const std::string& name)
{
    // Case is ignored here and in the script, so "Top" finds an anchor named "TOP". The result
    // reflects the mirrored anchor names, while the scrolling depends on what the page really
    // holds.
    const std::string wanted = AsciiLower(name);
    const auto& anchors = GetPageState().anchorNames;
    const bool found = std::any_of(anchors.begin(), anchors.end(),
                                   [&](const std::string& anchor) { return AsciiLower(anchor) == wanted; });
    // The page is asked either way: its mirror may still hold the page
    // before, when the page just loaded has not yet reported its anchors.
    ExecScript("(function (n) { var a = document.getElementsByTagName('a');"
               " for (var i = 0; i < a.length; ++i) if (a[i].name && a[i].name.toLowerCase() === n)"
               " { a[i].scrollIntoView(); return; } })(" +
               HtmlBrowser::JsStringLiteral(wanted) + ".toLowerCase());");
    return found;
}

void CTaxBrowser::HighlightNavigationAnchor(const std::string& name)
{
    ExecScript("highlightNavigationAnchor(" + HtmlBrowser::JsStringLiteral("http://file.#" + name) + ");");
}

bool CTaxBrowser::HasHorizontalScroll() const
{
    return GetPageState().horizontalScroll;
}

void CTaxBrowser::ResetHorizontalScroll()
{
    // Either the body or the scrolling element can hold the offset, depending on the document's
    // mode, so both are set back.
    ExecScript("if (document.body && document.body.scrollLeft > 0) document.body.scrollLeft = 0;"
               " if (document.scrollingElement && document.scrollingElement.scrollLeft > 0)"
               " document.scrollingElement.scrollLeft = 0;");
}

void CTaxBrowser::PrintWithHeaderFooter(const std::string& header, const std::string& footer, const std::string& name)
{
    // Without a view PrintShownPage returns at once and PrintDone is not called.
    HtmlBrowser::PrintShownPage(this, m_engineView.get(), header, footer,
                                [this](const QString& path, bool ok) { PrintDone(path, ok); }, name);
}

void CTaxBrowser::SetFieldRef(const FormRec* reference)
{
    // Null keeps the reference set before.
    if (reference) m_fieldRef = *reference;
}

bool CTaxBrowser::WaitForPostForm(int timeoutMs)
{
    return m_postForms.WaitIdle(timeoutMs);
}

void CTaxBrowser::RunAfterCall(std::function<void()> work)
{
    QPointer<CTaxBrowser> self(this);
    // A queued call runs from the event loop even when it is made on the same thread, so the work
    // starts after the current page call has returned. It is dropped when the browser has gone by
    // then.
    QMetaObject::invokeMethod(
        this, [self, work = std::move(work)] { if (self) work(); }, Qt::QueuedConnection);
}

void CTaxBrowser::OnDestroy()
{
    m_postForms.JoinAll();
}

// Navigation ---------------------------------------------------------------

CTaxBrowser::Decision CTaxBrowser::BeforeNavigate(const std::string& url, bool inFrame)
{
    // A load this browser has already settled comes back as a request from the engine. It passes
    // once without asking the parent again, and the mark is cleared so that a later visit to the
    // same address is decided afresh.
    if (!m_decidedUrl.empty() && url == m_decidedUrl) {
        m_decidedUrl.clear();
        return Decision::Proceed;
    }
    if (HtmlBrowser::IsButtonUrl(url)) {
        const auto press = HtmlBrowser::ParseButtonUrl(url);
        // The message is posted and read after this function has returned, so it carries the
        // addresses of members and not of local variables.
        m_buttonName = press.name;
        m_buttonScript = press.script;
        PostToParent(WindowMessage::PageButton, reinterpret_cast<platform::ui::WPARAM>(&m_buttonName),
                     reinterpret_cast<platform::ui::LPARAM>(&m_buttonScript));
        return Decision::Cancel;
    }
    const bool localPage = url.rfind(HtmlBrowser::kLocalUrlPrefix, 0) == 0;
    const std::string target = localPage ? HtmlBrowser::LocalPageName(url) : url;
    if (target.find("navcancl.htm") != std::string::npos) return Decision::Cancel;
    const std::string pageFileUrl =
        m_pageFileName.empty() ? std::string() : UrlText(HtmlBrowser::PageUrl(m_pageFileName));
    if (!pageFileUrl.empty() && AsciiLower(target) == AsciiLower(pageFileUrl)) return Decision::Proceed;

    if (platform::ui::Window* parent = ParentWindow()) {
        // SendMessage waits for the answer, which is why a pointer to the local target will do
        // here. An answer of 1 cancels; anything else lets the navigation go on.
        const auto answer = parent->SendMessage(WindowMessage::BeforeNavigate,
                                                reinterpret_cast<platform::ui::WPARAM>(&target), inFrame ? 1 : 0);
        if (answer == 1) return Decision::Cancel;
    }
    if (!localPage) return Decision::Proceed;
    // A local page is one the program serves: the browser goes there itself.
    const std::size_t hash = target.find('#');
    // The fragment is split off first because PageUrl would escape its '#'. "help.html#part2"
    // becomes the address of "help.html" with the fragment "part2"; without a '#' the whole name
    // is used.
    QUrl address = HtmlBrowser::PageUrl(target.substr(0, hash));
    if (hash != std::string::npos) address.setFragment(QString::fromStdString(target.substr(hash + 1)));
    // The engine's own navigation is cancelled and replaced by this load. The mark must be set
    // before LoadUrl, or the request for the new address would go to the parent as well.
    m_decidedUrl = UrlText(address);
    LoadUrl(address, {}, {});
    return Decision::Cancel;
}

bool CTaxBrowser::OnPostedForm(const std::string& action, const std::string& body, bool inFrame)
{
    // The result tells whether the post may go on as a navigation. A browser that does not handle
    // navigation leaves it to the engine and does not look at the fields.
    if (!Handles(kBeforeNavigate)) return true;
    if (action.find("cc_launch.asp") != std::string::npos) HtmlBrowser::BrowserServices().OpenCorrectionCenter(body);
    HtmlBrowser::PostedFields fields = HtmlBrowser::ParsePostedForm(body);

    if (HtmlBrowser::IsAsyncPostUrl(action)) {
        auto* pending = new PendingNavigation{HtmlBrowser::WithoutAsyncMark(action), 0, {}, {}};
        platform::ui::Window* parent = ParentWindow();
        // The parent's handle is taken now, not in the work: by the time that has finished the
        // parent may be gone, and posting to the handle can then fail in an orderly way.
        const auto parentHandle = parent ? parent->Handle() : platform::ui::WindowHandle::None;
        m_postForms.Start([this, fields = std::move(fields), parentHandle, pending]() mutable {
            RunPostFormCallback(std::move(fields), parentHandle, pending);
        });
        // The navigation stops here. The parent gets the pending address with PostFormDone once
        // the fields have been handled, and can repeat it then.
        return false;
    }
    // The fields are handled before the navigation is decided, so the parent is asked when
    // OnPostForm has already seen them.
    m_postForms.Run([&] { RunPostFormCallback(std::move(fields), platform::ui::WindowHandle::None, nullptr); });
    if (BeforeNavigate(action, inFrame) == Decision::Cancel) return false;
    // The engine's request for this same address follows; the mark keeps the parent from being
    // asked twice.
    m_decidedUrl = action;
    return true;
}

void CTaxBrowser::OnRemotePost(const std::string& body)
{
    HtmlBrowser::PostedFields fields = HtmlBrowser::ParsePostedForm(body);
    // No navigation belongs to such a post, so there is nothing pending and no parent to tell.
    m_postForms.Run([&] { RunPostFormCallback(std::move(fields), platform::ui::WindowHandle::None, nullptr); });
}

bool CTaxBrowser::TrustOrigin(const std::string& scheme, const std::string& host, int port)
{
    // Cleared first, so a refused call also ends the trust given by an earlier one.
    m_trustedOrigin.clear();
    // Just letters, digits, dots and hyphens may stand in the host; a path, a port or a quote in
    // it makes the call fail.
    const bool plainHost = !host.empty() && host.find_first_not_of("abcdefghijklmnopqrstuvwxyz"
                                                                   "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.-") ==
                                                std::string::npos;
    if (AsciiLower(scheme) != "https" || !plainHost || port < 0 || port > 65535) {
        Tax::Log(2, ("CTaxBrowser::TrustOrigin refused " + scheme + "://" + host).c_str());
    } else {
        m_trustedOrigin = "https://" + AsciiLower(host);
        // The default port is not part of an origin as web pages report it, so 0 and 443 are left
        // off, while 8443 is added as ":8443".
        if (port != 0 && port != 443) m_trustedOrigin += ":" + std::to_string(port);
    }
    // A view that exists needs its page script rebuilt with the new origin. Without one, Create
    // picks the origin up later.
    if (m_engineView)
        m_engineView->SetPageScript(HtmlBrowser::BridgeScriptSource(
            HtmlBrowser::kSchemeName, HtmlBrowser::ProgramOrigin(), BridgeToken(), m_trustedOrigin));
    return !m_trustedOrigin.empty();
}

void CTaxBrowser::RunPostFormCallback(HtmlBrowser::PostedFields fields, platform::ui::WindowHandle parent,
                                      PendingNavigation* pending)
{
    // The pending navigation is handed over after OnPostForm has returned. Once posted it belongs
    // to the receiver of PostFormDone; it is deleted here when there is no parent or the message
    // could not be posted.
    OnPostForm(std::move(fields));
    if (!pending) return;
    // Without a parent nothing repeats the navigation.
    if (parent == platform::ui::WindowHandle::None ||
        !platform::ui::PostMessage(parent, WindowMessage::PostFormDone, reinterpret_cast<platform::ui::WPARAM>(pending),
                                   0))
        delete pending;
}

bool CTaxBrowser::RetryNavigation()
{
    // Needs m_navigation to be set; OnLoadFinished checks that. The record starts with one
    // attempt, so the first failure raises it to 2 and loads again after 100 ms. The second
    // failure finds 2, writes the log and answers false.
    Navigation failed = *m_navigation;
    m_navigation.reset();
    if (failed.attempts < 2) {
        ++failed.attempts;
        QPointer<CTaxBrowser> self(this);
        QTimer::singleShot(100, this, [self, failed] {
            if (!self) return;
            self->LoadUrl(failed.url, failed.postData, failed.headers);
            // Put back after LoadUrl, which has just cleared it. Otherwise the second failure
            // would not be known as one.
            self->m_navigation = failed;
        });
        return true;
    }
    Tax::ErrorLogFile log(2, "ErrorLog.log", true);
    log.Write(2, ("CTaxBrowser::Navigate() unable to InvokeHelper(..., URL=\"" + failed.text +
                  "\", ...). Error: the page could not be loaded")
                     .c_str(),
              "ErrorLog.log");
    return false;
}

bool CTaxBrowser::LinkMayProceed(const std::string& url, bool inFrame)
{
    return !Handles(kBeforeNavigate) || BeforeNavigate(url, inFrame) == Decision::Proceed;
}

void CTaxBrowser::OnLoadFinished(bool ok)
{
    const QUrl url = Url();
    if (m_loads.Finished()) return;
    if (m_navigation && ok) m_navigation.reset();
    // While a retry is under way nothing is reported. A load that has failed for good goes on
    // below, so the parent still hears that loading has ended.
    if (m_navigation && !ok && RetryNavigation()) return;
    // An interview page takes its values after every load, also in a
    // browser whose parent hears of no completed document.
    if (m_bElementValuesPending && (Handles(kDocumentComplete) || CTB_IsInterview())) OnPageLoaded();
    if (ok) FocusDialogPage();
    if (Handles(kDocumentComplete) && !url.isEmpty()) PostToParent(WindowMessage::PageLoaded, 0, 0);
    emit documentCompleted(url.toString());
}

// A dialog's page opens with the keyboard in it, on its first control,
// unless the page or the dialog put the focus somewhere itself.
void CTaxBrowser::FocusDialogPage()
{
    QWidget* dialog = window();
    if (qobject_cast<QDialog*>(dialog) == nullptr || !dialog->isVisible()) return;
    // A page loaded behind the dialog in front keeps the keyboard there.
    const QWidget* front = QApplication::activeModalWidget();
    // The browser takes the keyboard when no widget has it, when the dialog itself has it, or when
    // it lies outside the dialog. Another control of the dialog keeps it; the script below runs in
    // either case and chooses the control within the page.
    const QWidget* focused = QApplication::focusWidget();
    if ((front == nullptr || front == dialog) &&
        (focused == nullptr || focused == dialog || !dialog->isAncestorOf(focused)))
        setFocus(Qt::OtherFocusReason);
    // The control the page marks (autofocus); else the first field to type
    // in; without one the first choice of options; without one the button
    // that goes on (OK, Continue, Close...); else the first control.
    ExecScript(
        "(function () {"
        " var a = document.activeElement;"
        " if (a && a !== document.body && a !== document.documentElement) return;"
        " var usable = function (e) {"
        "  return !e.disabled && e.type !== 'hidden' && e.tabIndex >= 0 && e.offsetParent !== null &&"
        "   !(e.classList && e.classList.contains('disabled')) && e.getAttribute('aria-disabled') !== 'true'; };"
        " var all = document.querySelectorAll('input, select, textarea, button');"
        " var typed = null, option = null, onward = null, first = null;"
        " for (var i = 0; i < all.length; ++i) {"
        "  var e = all[i];"
        "  if (!usable(e)) continue;"
        "  if (!first) first = e;"
        "  var kind = (e.type || '').toLowerCase();"
        "  var button = e.tagName === 'BUTTON' || kind === 'button' || kind === 'submit';"
        "  if (!typed && !button && kind !== 'checkbox' && kind !== 'radio') typed = e;"
        "  if (!option && kind === 'radio') option = e;"
        "  if (!onward && button && /^\\s*(OK|Continue|Close|Done|Finish|Yes|Next|Print)\\b/i.test(e.textContent || e.value || '')) onward = e;"
        " }"
        " var chosen = document.querySelector('[autofocus]');"
        " var target = (chosen && usable(chosen) ? chosen : null) || typed || option || onward || first;"
        " if (!target) return;"
        " target.focus();"
        " if (target === typed && target.tagName === 'INPUT' && target.select) target.select();"
        "})();");
}

// Control site: menus and keys ----------------------------------------

void CTaxBrowser::ShowContextMenu(int contextId, const QPoint& screenPoint, const HtmlBrowser::PageElement& element)
{
    // The calendar gets its own menu at any spot. Browser 371 gets the edit menu for contextId 2
    // or over a text field, and other controls show none.
    if (GetDlgCtrlID() == kCalendarBrowserId) {
        HtmlBrowser::ShowAppointmentMenu(this, screenPoint, element,
                                         [this](int command) { PostToParent(platform::ui::WM_COMMAND, command, 0); });
    } else if (GetDlgCtrlID() == kDialogBrowserId && (contextId == 2 || element.IsTextField())) {
        ShowEditMenu(screenPoint);
    }
}

void CTaxBrowser::ShowEditMenu(const QPoint& screenPoint)
{
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("EditMenu"));
    // popup returns while the menu is still open, so the menu lives on the heap and deletes itself
    // when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // Each entry pairs the command posted to the parent with the number QueryStatusWB knows it by,
    // such as ID_EDIT_COPY with 12.
    const std::pair<const char*, std::pair<int, int>> items[] = {
        {"Cu&t\tCtrl+X", {platform::ui::ID_EDIT_CUT, 11}}, {"&Copy\tCtrl+C", {platform::ui::ID_EDIT_COPY, 12}}, {"&Paste\tCtrl+V", {platform::ui::ID_EDIT_PASTE, 13}}};
    for (const auto& [label, ids] : items) {
        QAction* action = menu->addAction(QString::fromUtf8(label));
        const int command = ids.first;
        action->setData(command);
        action->setEnabled((QueryStatusWB(ids.second) & 2) != 0);
        connect(action, &QAction::triggered, this, [this, command] { PostToParent(platform::ui::WM_COMMAND, command, 0); });
    }
    menu->popup(screenPoint);
}

bool CTaxBrowser::OnKey(QKeyEvent* event, QObject* target)
{
    // Returning true keeps the key from the page.
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    const bool shift = modifiers & Qt::ShiftModifier;
    const bool control = modifiers & Qt::ControlModifier;
    const bool alt = modifiers & Qt::AltModifier;
    const int key = event->key();
    if (key == Qt::Key_F1 && !shift && !control && !alt) {
        Tax::AppServices().PostCommand(ProgramCommand::ProgramHelp);
        return true;
    }
    // The use of these keys is just noted; they fall through to the page, which does the editing.
    if (control && (key == Qt::Key_V || key == Qt::Key_X || key == Qt::Key_Z)) m_editKeysUsed = 1;
    // Swallowed with or without Ctrl, so the key cannot reload the page and lose what was typed.
    if (key == Qt::Key_F5 && !shift && !alt) return true;
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !shift && !control && !alt && TakesEnter()) {
        EnterInField(target);
        return true;
    }
    return false;
}

bool CTaxBrowser::TakesEnter()
{
    return IsEditFocused();
}

// Enter in a field of an interview-style page moves on to the next field.
void CTaxBrowser::EnterInField(QObject* target)
{
    // A Tab press and release stand in for Enter. OnKey does not take Tab, so the page receives it
    // and moves the focus. sendEvent returns after delivery and does not own the events, so they
    // can live on the stack.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
    QCoreApplication::sendEvent(target, &press);
    QCoreApplication::sendEvent(target, &release);
}
