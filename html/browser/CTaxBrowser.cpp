#include "html/browser/CTaxBrowser.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>
#include <cctype>

#include "foundation/log/ILogger.h"
#include "foundation/misc/Misc.h"
#include "foundation/misc/MiscTextFields.h"
#include "foundation/services/AppServices.h"
#include "foundation/strings/HtmlEscape.h"
#include "foundation/strings/StrHelpers.h"
#include "html/browser/BridgeScript.h"
#include "html/browser/BrowserMessage.h"
#include "html/browser/BrowserScheme.h"
#include "html/browser/BrowserServices.h"
#include "html/browser/PageFile.h"
#include "html/browser/PageFileText.h"
#include "html/browser/PageSource.h"
#include "platform/core/Prompt.h"
#include "platform/ui/Dialog.h"

using HtmlBrowser::BridgeRequest;
using HtmlBrowser::BridgeValue;

namespace {

// The program's "&Program Help\tF1" command.
constexpr int kProgramHelpCommand = 32951;
// Context menu commands: the edit menu's and the appointment menu's.
constexpr int kEditCut = 57635;
constexpr int kEditCopy = 57634;
constexpr int kEditPaste = 57637;
constexpr int kAddAppointment = 3560;
constexpr int kEditAppointment = 3563;
constexpr int kDeleteAppointment = 3564;
// Control ids with their own view set-up and menus.
constexpr int kDialogBrowserId = 371;
constexpr int kCalendarBrowserId = 379;
constexpr int kNoScrollBarsId = 374;
// How long a stopped load may take to report its end before the next starts.
constexpr int kStopReportMs = 2000;

std::map<std::string, CTaxBrowser*>& Browsers()
{
    static std::map<std::string, CTaxBrowser*> browsers;
    return browsers;
}

std::string TempFolder()
{
    std::string folder;
    Misc::GetTempDirectory(folder);
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

// The name of a file directly in the temporary folder, or empty.
std::string NameInTempFolder(const std::string& path)
{
    const std::string folder = TempFolder();
    if (path.size() <= folder.size() || path.compare(0, folder.size(), folder) != 0) return {};
    const std::string name = path.substr(folder.size());
    return name.find('/') == std::string::npos ? name : std::string();
}

// The page text as the browser writes it: with the mark of the web when the
// setting asks for it.
std::string PageFileText(const std::string& html)
{
    return HtmlBrowser::UseMarkOfTheWeb() ? HtmlBrowser::WithMarkOfTheWeb(html) : html;
}

std::string UrlText(const QUrl& url)
{
    return url.toString(QUrl::FullyEncoded).toStdString();
}

const BridgeValue& Argument(const BridgeRequest& request, std::size_t index)
{
    static const BridgeValue missing;
    return index < request.arguments.size() ? request.arguments[index] : missing;
}

}  // namespace

struct CTaxBrowser::EngineHost final : HtmlBrowser::IEngineHost {
    explicit EngineHost(CTaxBrowser* owner) : browser(owner) {}

    void EngineLoadStarted() override { browser->m_engineLoading = true; }
    void EngineLoadFinished(bool ok) override { browser->OnLoadFinished(ok); }

    bool EngineNavigationRequest(const QUrl& url, bool mainFrame) override
    {
        // An address of a scheme the engine does not load ("question:",
        // "launchbrowser:", another program's scheme) is the program's to act
        // on and is never accepted: an accepted one would go to the desktop.
        static const QStringList loaded = {"http", "https", QString::fromUtf8(HtmlBrowser::kSchemeName.data()),
                                           "res", "about", "data", "blob"};
        const bool loadable = loaded.contains(url.scheme(), Qt::CaseInsensitive);
        return (!browser->Handles(kBeforeNavigate) ||
                browser->BeforeNavigate(UrlText(url), !mainFrame) == Decision::Proceed) &&
               loadable;
    }

    bool EngineHandlesNewWindows() const override { return browser->Handles(kNewWindow); }

    void EngineContextMenu(int contextId, const QPoint& screenPoint) override
    {
        HtmlBrowser::PageElement element = browser->m_pageState.contextTarget;
        if (contextId == 2 && !element.IsTextField()) element.contentEditable = true;
        browser->ShowContextMenu(contextId, screenPoint, element);
    }

    bool EngineKey(QKeyEvent* event, QObject* target) override { return browser->OnKey(event, target); }
    bool EngineAcceptsDrops() const override { return browser->m_acceptDrops; }

    CTaxBrowser* browser;
};

CTaxBrowser::CTaxBrowser() : platform::ui::Window(this)
{
    m_token = Html::RandomText(32, "0123456789abcdef");
    Browsers()[m_token] = this;
}

CTaxBrowser::~CTaxBrowser()
{
    Browsers().erase(m_token);
    JoinPostFormWorkers(false);
    m_engineView.reset();
}

CTaxBrowser* CTaxBrowser::CreateObject()
{
    return new CTaxBrowser();
}

CTaxBrowser* CTaxBrowser::FromBridgeToken(const std::string& token)
{
    const auto found = Browsers().find(token);
    if (found == Browsers().end() || found->second->IsBeingDestroyed() || !found->second->m_engineView) return nullptr;
    return found->second;
}

int CTaxBrowser::EventsFor(int controlId)
{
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
        m_engineView.reset(engine->MakeView(
            m_host.get(), this,
            HtmlBrowser::BridgeScriptSource(HtmlBrowser::kSchemeName, HtmlBrowser::ProgramOrigin(), m_token),
            controlId != kNoScrollBarsId));
        layout->addWidget(m_engineView->Widget());
    }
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
    return HtmlBrowser::EngineLoaded() && HtmlBrowser::Engine()->WarmPageReady();
}

void CTaxBrowser::EndWarmUp()
{
    if (HtmlBrowser::EngineLoaded()) HtmlBrowser::Engine()->EndWarmUp();
}

std::string CTaxBrowser::MakePageFileName(int)
{
    for (;;) {
        std::string name = Html::RandomText(8, "abcdefghijklmnopqrstuvwxyz") + ".html";
        if (!Html::IsPageFileName(name)) return name;
    }
}

void CTaxBrowser::SetPageFileName(const std::string& name)
{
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
    if (!m_engineView) return;
    HtmlBrowser::EngineLoad request{url, postData, {}};
    std::size_t start = 0;
    while (start < headers.size()) {
        std::size_t end = headers.find('\n', start);
        if (end == std::string::npos) end = headers.size();
        std::string line = headers.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos || colon == 0) continue;
        std::string value = line.substr(colon + 1);
        while (!value.empty() && value.front() == ' ') value.erase(0, 1);
        request.headers.emplace_back(line.substr(0, colon), std::move(value));
    }
    // The engine reports overlapping loads of a page as one: a load started
    // while another is going gets no start of its own, and when the other
    // ends first, the end of the new one is never reported (its document
    // would never complete for the parent). So a load going on is stopped,
    // and the new one starts once its end has been reported.
    if (m_engineLoading) {
        const bool stopping = m_deferredLoad.has_value();
        m_deferredLoad = request;
        if (!stopping) {
            m_engineView->Trigger(HtmlBrowser::EngineAction::Stop);
            // Should the engine never report the end, the load goes ahead.
            const unsigned int stop = ++m_stopCount;
            QTimer::singleShot(kStopReportMs, this, [this, stop] {
                if (stop != m_stopCount || !m_deferredLoad) return;
                Tax::Log(2, "CTaxBrowser: the stopped page reported no end; loading the next one anyway");
                m_engineLoading = false;
                m_engineView->Load(*std::exchange(m_deferredLoad, std::nullopt));
            });
        }
        return;
    }
    m_engineView->Load(request);
}

void CTaxBrowser::Navigate(const std::string& url, int, const std::string&, const std::string& postData,
                           const std::string& headers)
{
    Enable();
    std::string target = url;
    if (target.rfind("file://", 0) == 0) target.erase(0, 7);
    QUrl address;
    if (!target.empty() && target.front() == '/') {
        std::string name = Html::PageFileNameAt(target);
        if (name.empty()) name = NameInTempFolder(target);
        address = name.empty() ? QUrl::fromLocalFile(QString::fromStdString(target)) : HtmlBrowser::PageUrl(name);
    } else {
        address = QUrl(QString::fromStdString(url));
        // A bare page name is a file the program serves.
        if (address.scheme().isEmpty()) address = HtmlBrowser::PageUrl(url);
    }
    LoadUrl(address, postData, headers);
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
    case 17: m_engineView->Trigger(EngineAction::SelectAll); break;
    case 6: PrintPage({}, {}); break;
    case 63:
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
    case 17: action = EngineAction::SelectAll; break;
    case 6:
    case 63: return 3;
    default: return 0;
    }
    return 1 | (m_engineView->ActionEnabled(action) ? 2 : 0);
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
    m_pageFile.Write(m_pageFileName, PageFileText(html), "CTaxBrowser::LoadHTML");
    LoadUrl(HtmlBrowser::PageUrl(m_pageFileName), {}, {});
}

void CTaxBrowser::ShowLoadingPage(const std::string& text, const std::string& nextPage)
{
    const std::string shown = text.empty() ? std::string("Loading, Please Wait") : text;
    std::string page = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Loading</title>";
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
    const std::string wanted = AsciiLower(name);
    const auto& anchors = m_pageState.anchorNames;
    const bool found = std::any_of(anchors.begin(), anchors.end(),
                                   [&](const std::string& anchor) { return AsciiLower(anchor) == wanted; });
    if (!found) return false;
    ExecScript("(function (n) { var a = document.getElementsByTagName('a');"
               " for (var i = 0; i < a.length; ++i) if (a[i].name && a[i].name.toLowerCase() === n)"
               " { a[i].scrollIntoView(); return; } })(" +
               HtmlBrowser::JsStringLiteral(wanted) + ".toLowerCase());");
    return true;
}

void CTaxBrowser::HighlightNavigationAnchor(const std::string& name)
{
    ExecScript("highlightNavigationAnchor(" + HtmlBrowser::JsStringLiteral("http://file.#" + name) + ");");
}

bool CTaxBrowser::HasHorizontalScroll() const
{
    return m_pageState.horizontalScroll;
}

void CTaxBrowser::ResetHorizontalScroll()
{
    ExecScript("if (document.body && document.body.scrollLeft > 0) document.body.scrollLeft = 0;"
               " if (document.scrollingElement && document.scrollingElement.scrollLeft > 0)"
               " document.scrollingElement.scrollLeft = 0;");
}

void CTaxBrowser::PrintWithHeaderFooter(const std::string& header, const std::string& footer)
{
    PrintPage(header, footer);
}

void CTaxBrowser::SetFieldRef(const FormRec* reference)
{
    if (reference) m_fieldRef = *reference;
}

bool CTaxBrowser::WaitForPostForm(int timeoutMs)
{
    if (!m_postFormLock.try_lock_for(std::chrono::milliseconds(std::max(timeoutMs, 0)))) return false;
    m_postFormLock.unlock();
    return true;
}

void CTaxBrowser::RunAfterCall(std::function<void()> work)
{
    QPointer<CTaxBrowser> self(this);
    QMetaObject::invokeMethod(
        this, [self, work = std::move(work)] { if (self) work(); }, Qt::QueuedConnection);
}

void CTaxBrowser::OnDestroy()
{
    JoinPostFormWorkers(false);
}

void CTaxBrowser::JoinPostFormWorkers(bool finishedOnly)
{
    auto keep = m_postFormWorkers.begin();
    for (auto& worker : m_postFormWorkers) {
        if (!finishedOnly || worker.done->load()) {
            if (worker.thread.joinable()) worker.thread.join();
        } else {
            *keep++ = std::move(worker);
        }
    }
    m_postFormWorkers.erase(keep, m_postFormWorkers.end());
}

// Navigation ---------------------------------------------------------------

CTaxBrowser::Decision CTaxBrowser::BeforeNavigate(const std::string& url, bool inFrame)
{
    if (!m_decidedUrl.empty() && url == m_decidedUrl) {
        m_decidedUrl.clear();
        return Decision::Proceed;
    }
    if (HtmlBrowser::IsButtonUrl(url)) {
        const auto press = HtmlBrowser::ParseButtonUrl(url);
        m_buttonName = press.name;
        m_buttonScript = press.script;
        PostToParent(BrowserMessage::kButtonPressed, reinterpret_cast<platform::ui::WPARAM>(&m_buttonName),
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
        const auto answer = parent->SendMessage(BrowserMessage::kBeforeNavigate,
                                                reinterpret_cast<platform::ui::WPARAM>(&target), inFrame ? 1 : 0);
        if (answer == 1) return Decision::Cancel;
    }
    if (!localPage) return Decision::Proceed;
    // A local page is one the program serves: the browser goes there itself.
    const std::size_t hash = target.find('#');
    QUrl address = HtmlBrowser::PageUrl(target.substr(0, hash));
    if (hash != std::string::npos) address.setFragment(QString::fromStdString(target.substr(hash + 1)));
    m_decidedUrl = UrlText(address);
    LoadUrl(address, {}, {});
    return Decision::Cancel;
}

bool CTaxBrowser::OnPostedForm(const std::string& action, const std::string& body, bool inFrame)
{
    if (!Handles(kBeforeNavigate)) return true;
    if (action.find("cc_launch.asp") != std::string::npos) HtmlBrowser::BrowserServices().OpenCorrectionCenter(body);
    HtmlBrowser::PostedFields fields = HtmlBrowser::ParsePostedForm(body);

    std::unique_lock lock(m_postFormLock);
    if (HtmlBrowser::IsAsyncPostUrl(action)) {
        auto* pending = new PendingNavigation{HtmlBrowser::WithoutAsyncMark(action), 0, {}, {}};
        platform::ui::Window* parent = ParentWindow();
        const auto parentHandle = parent ? parent->Handle() : platform::ui::WindowHandle::None;
        // Workers that have finished are joined as new ones start.
        JoinPostFormWorkers(true);
        auto done = std::make_shared<std::atomic<bool>>(false);
        m_postFormWorkers.push_back(
            {std::thread(&CTaxBrowser::RunPostFormWorker, this, std::move(fields), parentHandle, pending, done), done});
        return false;
    }
    RunPostFormCallback(this, std::move(fields), platform::ui::WindowHandle::None, nullptr);
    lock.unlock();
    if (BeforeNavigate(action, inFrame) == Decision::Cancel) return false;
    m_decidedUrl = action;
    return true;
}

void CTaxBrowser::RunPostFormCallback(CTaxBrowser* browser, HtmlBrowser::PostedFields fields,
                                      platform::ui::WindowHandle parent, PendingNavigation* pending)
{
    std::lock_guard lock(browser->m_postFormLock);
    browser->OnPostForm(std::move(fields));
    if (pending) {
        // Without a parent nothing repeats the navigation.
        if (parent == platform::ui::WindowHandle::None ||
            !platform::ui::PostMessage(parent, BrowserMessage::kPostFormDone,
                                       reinterpret_cast<platform::ui::WPARAM>(pending), 0))
            delete pending;
    }
}

void CTaxBrowser::RunPostFormWorker(CTaxBrowser* browser, HtmlBrowser::PostedFields fields,
                                    platform::ui::WindowHandle parent, PendingNavigation* pending,
                                    std::shared_ptr<std::atomic<bool>> done)
{
    RunPostFormCallback(browser, std::move(fields), parent, pending);
    done->store(true);
}

void CTaxBrowser::OnLoadFinished(bool)
{
    const QUrl url = Url();
    m_engineLoading = false;
    if (m_deferredLoad) {
        // The stopped load ends here, unreported: the program's load replaces it.
        m_engineView->Load(*std::exchange(m_deferredLoad, std::nullopt));
        return;
    }
    if (Handles(kDocumentComplete)) {
        if (m_bElementValuesPending) OnPageLoaded();
        if (!url.isEmpty()) PostToParent(BrowserMessage::kDocumentComplete, 0, 0);
    }
    emit documentCompleted(url.toString());
}

// The page's calls ----------------------------------------------------------

BridgeValue CTaxBrowser::HandleBridgeCall(const BridgeRequest& request)
{
    BridgeValue result;
    if (IsBeingDestroyed() || !m_engineView) return result;
    if (request.method == HtmlBrowser::kStateCall) {
        OnStateReport(request);
        return result;
    }
    if (request.method == HtmlBrowser::kNavigateCall) {
        // The answer tells a script link whether it may run.
        const bool proceed =
            !Handles(kBeforeNavigate) || BeforeNavigate(Argument(request, 0).AsText(), request.fromFrame) == Decision::Proceed;
        return BridgeValue::FromBool(proceed);
    }
    if (request.method == HtmlBrowser::kPostCall) {
        std::string action = Argument(request, 0).AsText();
        const std::string written = Argument(request, 1).AsText();
        // A resolved address may have lost the "[async]" its form was written with.
        if (!HtmlBrowser::IsAsyncPostUrl(action) && HtmlBrowser::IsAsyncPostUrl(written)) action = written;
        return BridgeValue::FromBool(OnPostedForm(action, Argument(request, 2).AsText(), request.fromFrame));
    }
    const int id = HtmlBrowser::FindBridgeMethod(request.method);
    if (id < 0) return result;
    ++m_callDepth;
    DispatchCall(id, request, result);
    --m_callDepth;
    return result;
}

void CTaxBrowser::OnStateReport(const BridgeRequest& request)
{
    const std::string kind = Argument(request, 0).AsText();
    HtmlBrowser::PageElement element;
    element.id = Argument(request, 1).AsText();
    element.tagName = Argument(request, 2).AsText();
    element.type = Argument(request, 3).AsText();
    element.value = Argument(request, 4).AsText();
    element.left = Argument(request, 5).AsInt();
    element.top = Argument(request, 6).AsInt();
    element.width = Argument(request, 7).AsInt();
    element.height = Argument(request, 8).AsInt();
    element.contentEditable = Argument(request, 11).AsBool();
    m_pageState.selection = Argument(request, 9).AsText();
    m_pageState.documentMode = Argument(request, 10).AsText();
    if (kind == "menu") {
        m_pageState.contextTarget = element;
    } else if (kind == "blur") {
        m_pageState.focused = {};
    } else if (kind == "load") {
        if (!request.fromFrame) {
            m_pageState.anchorNames.clear();
            const std::string names = Argument(request, 12).AsText();
            std::size_t start = 0;
            while (start < names.size()) {
                std::size_t end = names.find('\n', start);
                if (end == std::string::npos) end = names.size();
                m_pageState.anchorNames.push_back(names.substr(start, end - start));
                start = end + 1;
            }
            m_pageState.horizontalScroll = Argument(request, 13).AsBool();
        }
        if (!element.tagName.empty() && element.tagName != "BODY") m_pageState.focused = element;
    } else {
        m_pageState.focused = element;
    }
}

void CTaxBrowser::DispatchCall(int id, const BridgeRequest& request, BridgeValue& result)
{
    auto text = [&](std::size_t i) { return Argument(request, i).AsText(); };
    auto flag = [&](std::size_t i) { return Argument(request, i).AsBool(); };
    auto number = [&](std::size_t i) { return Argument(request, i).AsInt(); };
    auto textResult = [&](std::string value) { result = BridgeValue::FromText(std::move(value)); };
    auto boolResult = [&](bool value) { result = BridgeValue::FromBool(value); };

    switch (id) {
    case 1: textResult(CTB_OnFocus(text(0))); break;
    case 2: CTB_OnButtonClicked(text(0), text(1)); break;
    case 3: CTB_OnCheckboxClicked(text(0), flag(1)); break;
    case 4: boolResult(CTB_FieldHasDetails(text(0))); break;
    case 5: boolResult(CTB_OnDetailsClicked(text(0))); break;
    case 6: textResult(CTB_ValidateFieldValue(text(0), text(1))); break;
    case 7:
        textResult(CTB_ValidateKeyPress(text(0), text(1), text(2), number(3), text(4), number(5), number(6)));
        break;
    case 8: CTB_ValidateCombo(text(0), number(1)); break;
    case 9: CTB_OnCLClicked(text(0)); break;
    case 10: textResult(CTB_GetAppName()); break;
    case 11: CTB_SetTypeDisplayed(text(0)); break;
    case 12: CTB_HideCalendar(); break;
    case 13: CTB_ShowCalendar(text(0)); break;
    case 14: boolResult(CTB_IsInterview()); break;
    case 15: boolResult(CTB_DITest(text(0))); break;
    case 16: CTB_OnQuestionCaptured(text(0)); break;
    case 17: CTB_PrintHTML(text(0), text(1)); break;
    case 18: CTB_DeleteForms(Argument(request, 0).AsUInt16(), text(1)); break;
    case 19: boolResult(CTB_IsStockAssistant()); break;
    case 20: textResult(CTB_ShowFontDlg()); break;
    case 21: textResult(CTB_GetTitle()); break;
    case 22:
        result = BridgeValue::Missing();
        CTB_PrintBlankForm(text(0), text(1));
        break;
    case 23: textResult(CTB_BrowseDirectory(text(0), text(1))); break;
    case 24: boolResult(CTB_IsIVDebugMode()); break;
    case 25: CTB_SetCustomBool(text(0), text(1), flag(2)); break;
    case 26: boolResult(CTB_FieldFromVellumgate(text(0))); break;
    case 27: textResult(CTB_GetDropdownLong(text(0))); break;
    case 28: boolResult(CTB_XDomainRequestsAllowed()); break;
    case 29: CTB_SetCustomString(text(0), text(1), text(2)); break;
    case 30: CTB_LoadHelpUrl(text(0)); break;
    case 31: CTB_ShowMessage(text(0), flag(1)); break;
    case 32: boolResult(CTB_IsValid()); break;
    case 33: textResult(CTB_DoAttachmentFunction(text(0), text(1))); break;
    case 34: textResult(CTB_ShowBookmark()); break;
    case 35: textResult(CTB_OnProcessBookmark(text(0), text(1), text(2))); break;
    case 36: CTB_SetModified(); break;
    case 37: CTB_SetEfProcessingStatus(text(0), number(1)); break;
    case 38: boolResult(CTB_InInterview()); break;
    case 39: CTB_OnContinueBtn(); break;
    case 40: CTB_OnBackBtn(); break;
    case 41: CTB_OnIframeLoaded(); break;
    case 42: CTB_PrintContents(text(0), text(1)); break;
    case 44: CTB_SubmitOfxResponse(text(0)); break;
    default: break;
    }
}

// Defaults of the virtual operations -----------------------------------------

void CTaxBrowser::OnPageLoaded() {}
void CTaxBrowser::OnPostForm(HtmlBrowser::PostedFields) {}
bool CTaxBrowser::IsEditFocused()
{
    return false;
}
void CTaxBrowser::OnFieldValue(const std::string&) {}
void CTaxBrowser::CTB_SetModified() {}
std::string CTaxBrowser::CTB_OnFocus(const std::string&)
{
    return {};
}
void CTaxBrowser::CTB_OnQuestionCaptured(const std::string&) {}
void CTaxBrowser::CTB_OnCheckboxClicked(const std::string&, bool) {}
bool CTaxBrowser::CTB_FieldHasDetails(const std::string&)
{
    return false;
}
bool CTaxBrowser::CTB_FieldFromVellumgate(const std::string&)
{
    return false;
}
bool CTaxBrowser::CTB_OnDetailsClicked(const std::string&)
{
    return false;
}
std::string CTaxBrowser::CTB_ValidateFieldValue(const std::string&, const std::string&)
{
    return {};
}
std::string CTaxBrowser::CTB_ValidateKeyPress(const std::string&, const std::string&, const std::string&, int,
                                              const std::string&, int, int)
{
    return {};
}
void CTaxBrowser::CTB_ValidateCombo(const std::string&, int) {}
void CTaxBrowser::CTB_OnCLClicked(const std::string&) {}
std::string CTaxBrowser::CTB_GetAppName()
{
    return {};
}
void CTaxBrowser::CTB_HideCalendar() {}

void CTaxBrowser::CTB_PrintHTML(const std::string& name, const std::string& page)
{
    if (!HtmlBrowser::BrowserServices().PrintDocument(page, name)) {
        QPointer<CTaxBrowser> self(this);
        const std::string path = HtmlBrowser::BrowserServices().ChoosePdfFile(name);
        if (path.empty()) {
            emit printFinished(QString(), false);
        } else {
            // The page text is printed from a page file of its own, through the
            // program's scheme, so its references resolve as on screen.
            // It goes when the printing has ended (or the browser with it).
            auto file = std::make_shared<Html::PageFile>();
            if (!file->Write(MakePageFileName(GetDlgCtrlID()), PageFileText(page), "CTaxBrowser::CTB_PrintHTML")) {
                emit printFinished(QString::fromStdString(path), false);
            } else {
                HtmlBrowser::IEngine* engine = HtmlBrowser::Engine();
                if (!engine) {
                    file->Release();
                    emit printFinished(QString::fromStdString(path), false);
                } else {
                    engine->PrintUrlToPdf(this, HtmlBrowser::PageUrl(file->Name()), path,
                                          [self, file](const QString& pdf, bool ok) {
                                              file->Release();
                                              if (self) emit self->printFinished(pdf, ok);
                                          });
                }
            }
        }
    }
    ExecScript("document.body.style.display = 'none'; document.body.style.display = 'block';");
}

std::string CTaxBrowser::CTB_ShowFontDlg()
{
    return {};
}
void CTaxBrowser::CTB_ShowCalendar(const std::string&) {}
std::string CTaxBrowser::CTB_GetDropdownLong(const std::string&)
{
    return {};
}
bool CTaxBrowser::CTB_IsInterview()
{
    return false;
}
bool CTaxBrowser::CTB_IsStockAssistant()
{
    return false;
}
std::string CTaxBrowser::CTB_GetTitle()
{
    return {};
}

void CTaxBrowser::CTB_PrintBlankForm(const std::string& form, const std::string& title)
{
    const bool outsideDialog = dynamic_cast<platform::ui::Dialog*>(ParentWindow()) == nullptr;
    if (HtmlBrowser::BrowserServices().PrintBlankForm(form, title, outsideDialog)) return;
    // Until forms print from their layouts: a page that names the form.
    CTB_PrintHTML(title, "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + Tax::HtmlEscape(title) +
                             "</title></head><body><h1>" + Tax::HtmlEscape(title) + "</h1><p>" +
                             Tax::HtmlEscape(form) + "</p></body></html>\n");
}

std::string CTaxBrowser::CTB_BrowseDirectory(const std::string& folder, const std::string& title)
{
    return platform::ChooseFolder(folder, title);
}
bool CTaxBrowser::CTB_DITest(const std::string&)
{
    return false;
}
void CTaxBrowser::CTB_DeleteForms(std::uint16_t, const std::string&) {}

void CTaxBrowser::CTB_SetCustomBool(const std::string& module, const std::string& field, bool value)
{
    HtmlBrowser::BrowserServices().SetCustomBool(module, field, value);
}

void CTaxBrowser::CTB_SetCustomString(const std::string& module, const std::string& field, const std::string& value)
{
    HtmlBrowser::BrowserServices().SetCustomText(module, field, value);
}

bool CTaxBrowser::CTB_XDomainRequestsAllowed()
{
    return false;
}

void CTaxBrowser::CTB_LoadHelpUrl(const std::string& url)
{
    HtmlBrowser::BrowserServices().HandleHelpLink(url);
}

void CTaxBrowser::CTB_ShowMessage(const std::string& text, bool quiet)
{
    if (!quiet) platform::MessageBox(text, "Quorin 2016", platform::MB_OK | platform::MB_ICONINFORMATION);
}

bool CTaxBrowser::CTB_IsValid()
{
    return true;
}
std::string CTaxBrowser::CTB_DoAttachmentFunction(const std::string&, const std::string&)
{
    return {};
}
std::string CTaxBrowser::CTB_ShowBookmark()
{
    return {};
}
std::string CTaxBrowser::CTB_OnProcessBookmark(const std::string&, const std::string&, const std::string&)
{
    return {};
}
bool CTaxBrowser::CTB_IsIVDebugMode()
{
    return false;
}
void CTaxBrowser::CTB_OnIframeLoaded() {}
void CTaxBrowser::CTB_OnContinueBtn() {}
void CTaxBrowser::CTB_OnBackBtn() {}

void CTaxBrowser::CTB_PrintContents(const std::string& header, const std::string& footer)
{
    PrintWithHeaderFooter(header, footer);
}

void CTaxBrowser::CTB_SubmitOfxResponse(const std::string& response)
{
    auto* dialog = dynamic_cast<platform::ui::Dialog*>(ParentWindow());
    if (response == "Cancel") {
        if (dialog) dialog->EndDialog(platform::IDCANCEL);
        return;
    }
    HtmlBrowser::BrowserServices().ImportOfxResponse(response);
    if (dialog) dialog->EndDialog(platform::IDOK);
}

void CTaxBrowser::CTB_OnButtonClicked(const std::string& text, const std::string&)
{
    std::string pressed = text;
    if (pressed.rfind("SETFOCUS_", 0) == 0) pressed.erase(0, 9);
    std::string name;
    std::string script;
    Misc::GetDelimitedField(name, pressed.c_str(), 1, ':');
    Misc::GetDelimitedField(script, pressed.c_str(), 2, ':');
    BeforeNavigate(HtmlBrowser::MakeButtonUrl(name, script), false);
}

void CTaxBrowser::CTB_SetEfProcessingStatus(const std::string& module, int status)
{
    if (AsciiLower(module) == "fed") HtmlBrowser::BrowserServices().SetFederalProcessingStatus(status);
}

void CTaxBrowser::CTB_SetTypeDisplayed(const std::string& which)
{
    if (which == "1") m_bShowAppts = m_bShowAppts ? 0 : 1;
    if (which == "2") m_bShowBirthdays = m_bShowBirthdays ? 0 : 1;
    if (which == "3") m_bShowGeneral = m_bShowGeneral ? 0 : 1;
    Tax::AppServices().WriteProfileInt("APPTMGR", "SHOWAPPTS", m_bShowAppts);
    Tax::AppServices().WriteProfileInt("APPTMGR", "SHOWBIRTHDAYS", m_bShowBirthdays);
    Tax::AppServices().WriteProfileInt("APPTMGR", "SHOWGENERAL", m_bShowGeneral);
    if (auto* calendar = dynamic_cast<IAppointmentCalendar*>(ParentWindow())) calendar->RefreshView();
}

bool CTaxBrowser::CTB_InInterview()
{
    return HtmlBrowser::BrowserServices().IsInterviewActive();
}

// Control site: menus, keys, printing ----------------------------------------

void CTaxBrowser::ShowContextMenu(int contextId, const QPoint& screenPoint, const HtmlBrowser::PageElement& element)
{
    if (GetDlgCtrlID() == kCalendarBrowserId) {
        ShowAppointmentMenu(screenPoint, element);
    } else if (GetDlgCtrlID() == kDialogBrowserId && (contextId == 2 || element.IsTextField())) {
        ShowEditMenu(screenPoint);
    }
}

void CTaxBrowser::ShowEditMenu(const QPoint& screenPoint)
{
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("EditMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const std::pair<const char*, std::pair<int, int>> items[] = {
        {"Cu&t\tCtrl+X", {kEditCut, 11}}, {"&Copy\tCtrl+C", {kEditCopy, 12}}, {"&Paste\tCtrl+V", {kEditPaste, 13}}};
    for (const auto& [label, ids] : items) {
        QAction* action = menu->addAction(QString::fromUtf8(label));
        const int command = ids.first;
        action->setData(command);
        action->setEnabled((QueryStatusWB(ids.second) & 2) != 0);
        connect(action, &QAction::triggered, this, [this, command] { PostToParent(platform::ui::WM_COMMAND, command, 0); });
    }
    menu->popup(screenPoint);
}

void CTaxBrowser::ShowAppointmentMenu(const QPoint& screenPoint, const HtmlBrowser::PageElement& element)
{
    const bool emptyCell = element.id.rfind("EDIT:", 0) == 0;
    if (!emptyCell && element.id.rfind("HREFEDIT:", 0) != 0) return;
    Tax::AppServices().WriteProfileString("APPTMGR", "APPTMGRADDLOCATION", element.id);
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("AppointmentMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const std::pair<const char*, int> items[] = {
        {"&Add Appointment", kAddAppointment}, {"&Edit Appointment", kEditAppointment},
        {"De&lete Appointment", kDeleteAppointment}};
    for (const auto& [label, command] : items) {
        QAction* action = menu->addAction(QString::fromUtf8(label));
        action->setData(command);
        action->setEnabled(!(emptyCell && command != kAddAppointment));
        const int id = command;
        connect(action, &QAction::triggered, this, [this, id] { PostToParent(platform::ui::WM_COMMAND, id, 0); });
    }
    menu->popup(screenPoint);
}

bool CTaxBrowser::OnKey(QKeyEvent* event, QObject* target)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    const bool shift = modifiers & Qt::ShiftModifier;
    const bool control = modifiers & Qt::ControlModifier;
    const bool alt = modifiers & Qt::AltModifier;
    const int key = event->key();
    if (key == Qt::Key_F1 && !shift && !control && !alt) {
        Tax::AppServices().PostCommand(kProgramHelpCommand);
        return true;
    }
    if (control && (key == Qt::Key_V || key == Qt::Key_X || key == Qt::Key_Z)) m_editKeysUsed = 1;
    if (key == Qt::Key_F5 && !shift && !alt) return true;
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && IsEditFocused()) {
        // Enter in a field of an interview-style page moves on to the next field.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
        QCoreApplication::sendEvent(target, &press);
        QCoreApplication::sendEvent(target, &release);
        return true;
    }
    return false;
}

void CTaxBrowser::PrintPage(const std::string& header, const std::string& footer)
{
    if (!m_engineView) return;
    const std::string path = HtmlBrowser::BrowserServices().ChoosePdfFile(m_engineView->Title().toStdString());
    if (path.empty()) {
        emit printFinished(QString(), false);
        return;
    }
    // The header and footer ride on each printed page as fixed elements that
    // only print, and go again once the PDF is written.
    std::string markup;
    if (!header.empty())
        markup += "<div style=\"position: fixed; top: 0; left: 0; right: 0; text-align: center; font: 9pt sans-serif\">" +
                  Tax::HtmlEscape(header) + "</div>";
    if (!footer.empty())
        markup += "<div style=\"position: fixed; bottom: 0; left: 0; right: 0; text-align: center; font: 9pt sans-serif\">" +
                  Tax::HtmlEscape(footer) + "</div>";
    const std::string insert =
        "(function () { var old = document.getElementById('program-print-frame'); if (old) old.remove();"
        " var d = document.createElement('div'); d.id = 'program-print-frame';"
        " var s = document.createElement('style'); s.textContent = '@media screen { #program-print-frame { display: none } }';"
        " d.appendChild(s); d.insertAdjacentHTML('beforeend', " +
        HtmlBrowser::JsStringLiteral(markup) + "); (document.body || document.documentElement).appendChild(d); })();";
    QPointer<CTaxBrowser> self(this);
    m_engineView->RunScript(insert, [self, path](const QVariant&) {
        if (!self || !self->m_engineView) return;
        self->m_engineView->PrintToPdf(path, [self](const QString& pdf, bool ok) {
            if (!self) return;
            self->ExecScript("(function () { var d = document.getElementById('program-print-frame');"
                             " if (d) d.remove(); })();");
            emit self->printFinished(pdf, ok);
        });
    });
}
