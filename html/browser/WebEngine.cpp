// The engine library: the one place that uses the web engine. The program
// loads it the first time a browser needs it (BrowserEngine.h).
#include <QApplication>
#include <QBuffer>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QPlatformSurfaceEvent>
#include <QPointer>
#include <QTimer>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QWebEngineCertificateError>
#include <QWebEngineContextMenuRequest>
#include <QWebEngineHistory>
#include <QWebEngineHttpRequest>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>
#include <QWindow>
#include <memory>
#include <utility>
#include <vector>

#include "html/browser/EngineInterface.h"
#include "html/browser/BrowserPage.h"

namespace HtmlBrowser {

namespace {

const QByteArray kResourceSchemeName = QByteArrayLiteral("res");

QByteArray SchemeBytes(const EngineServices& services)
{
    return QByteArray::fromStdString(services.schemeName);
}

void Reply(QWebEngineUrlRequestJob* job, const std::string& mimeType, const std::string& bytes)
{
    auto* buffer = new QBuffer(job);
    buffer->setData(bytes.data(), static_cast<qsizetype>(bytes.size()));
    buffer->open(QIODevice::ReadOnly);
    job->reply(QByteArray::fromStdString(mimeType), buffer);
}

bool IsProgramOrigin(const EngineServices& services, const QUrl& initiator)
{
    return initiator.scheme().toStdString() == services.schemeName &&
           initiator.host().toStdString() == services.schemeHost && initiator.port() == -1;
}

// "scheme://host[:port]" as a page's script reads its origin: the default port left out.
std::string WebOrigin(const QUrl& url)
{
    std::string origin = url.scheme().toLower().toStdString() + "://" + url.host().toLower().toStdString();
    if (url.port() != -1) origin += ":" + std::to_string(url.port());
    return origin;
}

class WebEngine;
WebEngine* theEngine = nullptr;

// The tests' or the local services' certificate authority
// (TrustLocalTestAuthority); null in every other run.
std::unique_ptr<QSslCertificate> theTestAuthority;

bool LocalHost(const QUrl& url)
{
    return url.host() == QStringLiteral("127.0.0.1") || url.host() == QStringLiteral("localhost");
}

// A certificate error of a page under test: accepted only for the local
// fake servers, when the certificate verifies for its host against the
// tests' authority (added to the default trust by TrustLocalTestAuthority),
// so an expired certificate or one for another name is still refused.
bool AcceptedForTests(const QWebEngineCertificateError& error)
{
    if (!theTestAuthority || !LocalHost(error.url()) ||
        error.type() != QWebEngineCertificateError::CertificateAuthorityInvalid)
        return false;
    const QList<QSslCertificate> chain = error.certificateChain();
    return !chain.isEmpty() && QSslCertificate::verify(chain, error.url().host()).isEmpty();
}

// A page's certificate errors are refused, but under test those that
// AcceptedForTests accepts. The authority is read when the error comes, not
// when the page is made: a page made ahead before a test trusted its
// authority serves that test too.
void AnswerCertificateErrors(QWebEnginePage& page)
{
    QObject::connect(&page, &QWebEnginePage::certificateError, &page, [](QWebEngineCertificateError error) {
        if (AcceptedForTests(error))
            error.acceptCertificate();
        else
            error.rejectCertificate();
    });
}

// Under test, web requests go nowhere but this machine.
class LocalOnlyInterceptor final : public QWebEngineUrlRequestInterceptor {
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
    void interceptRequest(QWebEngineUrlRequestInfo& info) override
    {
        const QUrl url = info.requestUrl();
        const QString scheme = url.scheme().toLower();
        if ((scheme == "http" || scheme == "https" || scheme == "ws" || scheme == "wss") && !LocalHost(url))
            info.block(true);
    }
};

std::string TerminationText(QWebEnginePage::RenderProcessTerminationStatus status, int exitCode)
{
    const std::string code = " (exit code " + std::to_string(exitCode) + ")";
    switch (status) {
    case QWebEnginePage::AbnormalTerminationStatus: return "ended abnormally" + code;
    case QWebEnginePage::CrashedTerminationStatus: return "crashed" + code;
    case QWebEnginePage::KilledTerminationStatus: return "was killed" + code;
    case QWebEnginePage::NormalTerminationStatus: break;
    }
    return "ended" + code;
}

// Serves the program's pages and answers its pages' calls. Requests made by
// anything but the program's own pages (or the program itself, which starts
// its navigations with no initiator) are refused: a remote page can neither
// read the program's pages nor call it.
class SchemeHandler : public QWebEngineUrlSchemeHandler {
public:
    SchemeHandler(const EngineServices& services, QObject* parent)
        : QWebEngineUrlSchemeHandler(parent), m_services(services)
    {
    }

    void requestStarted(QWebEngineUrlRequestJob* job) override
    {
        const QUrl url = job->requestUrl();
        const QUrl initiator = job->initiator();
        const bool fromProgramPage = IsProgramOrigin(m_services, initiator);
        const std::string path = url.path(QUrl::FullyEncoded).toStdString();

        if (path.rfind(m_services.bridgePathPrefix, 0) == 0) {
            // Besides the program's pages, only an https document may ask,
            // and the program answers it only when its browser trusts it.
            const bool fromWebPage = initiator.scheme() == QStringLiteral("https") && !initiator.host().isEmpty();
            if ((!fromProgramPage && !fromWebPage) || job->requestMethod() != "GET") {
                job->fail(QWebEngineUrlRequestJob::RequestDenied);
                return;
            }
            const auto result = m_services.bridgeCall(path, url.query(QUrl::FullyEncoded).toStdString(),
                                                      fromProgramPage ? std::string() : WebOrigin(initiator));
            if (!result) {
                job->fail(QWebEngineUrlRequestJob::RequestDenied);
                return;
            }
            Reply(job, "text/plain; charset=utf-8", *result);
            return;
        }

        if (!fromProgramPage && !initiator.isEmpty()) {
            job->fail(QWebEngineUrlRequestJob::RequestDenied);
            return;
        }
        std::string decoded = url.path(QUrl::FullyDecoded).toStdString();
        if (!decoded.empty() && decoded.front() == '/') decoded.erase(0, 1);
        const auto reply = m_services.servePage(path.empty() ? std::string() : path.substr(1), decoded,
                                                url.query(QUrl::FullyEncoded).toStdString());
        if (!reply) {
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        Reply(job, reply->mimeType, reply->bytes);
    }

private:
    const EngineServices& m_services;
};

// Serves the "res:" addresses of the program's and the modules' resources to
// the program's own pages (never to a remote page).
class ResourceSchemeHandler : public QWebEngineUrlSchemeHandler {
public:
    ResourceSchemeHandler(const EngineServices& services, QObject* parent)
        : QWebEngineUrlSchemeHandler(parent), m_services(services)
    {
    }

    void requestStarted(QWebEngineUrlRequestJob* job) override
    {
        const QUrl initiator = job->initiator();
        if (!IsProgramOrigin(m_services, initiator) && !initiator.isEmpty()) {
            job->fail(QWebEngineUrlRequestJob::RequestDenied);
            return;
        }
        const auto reply = m_services.serveResource(job->requestUrl().toString(QUrl::FullyEncoded).toStdString());
        if (!reply) {
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        Reply(job, reply->mimeType, reply->bytes);
    }

private:
    const EngineServices& m_services;
};

// Qt re-creates a shown window's native window when the engine's first view
// joins it, and the new one is not activated: a window manager would
// activate it, with none the window stays without the keyboard (the first
// return after start-up). A window that was active is activated again.
class ActivationKeeper final : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::PlatformSurface || !watched->isWidgetType()) return false;
        auto* window = static_cast<QWidget*>(watched);
        if (!window->isWindow()) return false;
        if (static_cast<QPlatformSurfaceEvent*>(event)->surfaceEventType() ==
            QPlatformSurfaceEvent::SurfaceAboutToBeDestroyed) {
            // The widgets' side has already let go of the window by now.
            if (window->isVisible() && QGuiApplication::focusWindow() == window->windowHandle()) m_wasActive = window;
        } else if (m_wasActive == window) {
            m_wasActive = nullptr;
            // Once it is shown again, unless another window took the keyboard.
            QTimer::singleShot(0, window, [window] {
                if (window->isVisible() && QApplication::activeWindow() == nullptr) window->activateWindow();
            });
        }
        return false;
    }

private:
    QPointer<QWidget> m_wasActive;
};

// Registers the program's scheme and "res:" with the engine. It runs as the
// library is loaded, with the application made but before any engine object
// exists, which the engine still accepts.
void RegisterSchemes(const EngineServices& services)
{
    if (QWebEngineUrlScheme::schemeByName(SchemeBytes(services)).name().isEmpty()) {
        QWebEngineUrlScheme scheme(SchemeBytes(services));
        scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
        scheme.setDefaultPort(QWebEngineUrlScheme::PortUnspecified);
        // CORS-enabled so that a trusted web page's calls reach the handler,
        // which refuses every request of another origin but those calls.
        scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::CorsEnabled);
        QWebEngineUrlScheme::registerScheme(scheme);
    }
    if (QWebEngineUrlScheme::schemeByName(kResourceSchemeName).name().isEmpty()) {
        // "res://MODULE/TYPE/NAME" keeps its module's case as a path.
        QWebEngineUrlScheme resources(kResourceSchemeName);
        resources.setSyntax(QWebEngineUrlScheme::Syntax::Path);
        resources.setFlags(QWebEngineUrlScheme::SecureScheme);
        QWebEngineUrlScheme::registerScheme(resources);
    }
}

class WebEngine final : public IEngine {
public:
    explicit WebEngine(EngineServices given) : services(std::move(given)) {}

    IEngineView* MakeView(IEngineHost* host, QWidget* parent, const std::string& pageScript,
                          bool scrollBars) override;
    IEngineView* MakeSiteView(IEngineHost* host, QWidget* parent) override;
    void WarmUp() override;
    bool WarmPageReady() const override { return m_warm && m_warm->Ready(); }
    void EndWarmUp() override
    {
        m_warmWanted = false;
        delete m_warm.data();
    }
    void PrintUrlToPdf(QObject* owner, const QUrl& url, const std::string& path,
                       std::function<void(const QString&, bool)> done) override;
    void ShutDown() override;

    // The profile every browser uses: in memory only (nothing of the pages
    // is kept on disk), with the program's scheme handlers. Not a child of
    // the application: its children go after the engine has stopped, too
    // late for a profile (ShutDown deletes it).
    QWebEngineProfile* Profile();
    // The profile of the outside sites' views: in memory only, without the
    // program's schemes, opening no windows (ShutDown deletes it).
    QWebEngineProfile* SiteProfile();
    // The site profile if a view made it, else null.
    QWebEngineProfile* SiteProfileIfMade() const { return m_siteProfile.data(); }
    // Windows a page's script opened (and the page made ahead), for ShutDown.
    void Keep(QObject* window)
    {
        std::erase_if(m_windows, [](const QPointer<QObject>& kept) { return kept.isNull(); });
        m_windows.emplace_back(window);
    }
    void Unkeep(QObject* window)
    {
        std::erase_if(m_windows, [window](const QPointer<QObject>& kept) { return kept.isNull() || kept == window; });
    }
    // The page made ahead when it has loaded; null otherwise.
    BrowserPage* TakeWarmPage()
    {
        if (!m_warm || !m_warm->Ready()) return nullptr;
        BrowserPage* page = std::exchange(m_warm, nullptr);
        Unkeep(page);
        return page;
    }
    // A browser has shown its page: the next one's page is made.
    void PageShown()
    {
        if (m_warmWanted && !m_warm) QTimer::singleShot(0, [] { if (theEngine && theEngine->m_warmWanted) theEngine->WarmUp(); });
    }

    const EngineServices services;

private:
    QPointer<QWebEngineProfile> m_profile;
    QPointer<QWebEngineProfile> m_siteProfile;
    std::vector<QPointer<QObject>> m_windows;
    QPointer<BrowserPage> m_warm;
    bool m_warmWanted = false;
};

QWebEngineScript BridgeScript(const std::string& pageScript)
{
    QWebEngineScript script;
    script.setName(QStringLiteral("program-bridge"));
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(true);
    script.setSourceCode(QString::fromStdString(pageScript));
    return script;
}

// A page of an outside site: every navigation asks the host; a window the
// page asks for is never opened (nobody takes the request).
class SitePage final : public QWebEnginePage {
public:
    SitePage(QWebEngineProfile* profile, IEngineHost* host, QObject* parent)
        : QWebEnginePage(profile, parent), m_host(host)
    {
        connect(this, &QWebEnginePage::loadStarted, parent, [host] { host->EngineLoadStarted(); });
        connect(this, &QWebEnginePage::loadFinished, parent, [host](bool ok) { host->EngineLoadFinished(ok); });
        AnswerCertificateErrors(*this);
    }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override
    {
        return m_host->EngineNavigationRequest(url, isMainFrame);
    }

private:
    IEngineHost* m_host;
};

class EngineView final : public IEngineView {
public:
    EngineView(IEngineHost* host, QWidget* parent, QWebEngineProfile* siteProfile)
    {
        m_page = new SitePage(siteProfile, host, parent);
        m_view = new BrowserView(host, parent);
        m_view->setPage(m_page);
    }

    EngineView(IEngineHost* host, QWidget* parent, const std::string& pageScript, bool scrollBars)
    {
        BrowserPage* warm = theEngine->TakeWarmPage();
        auto* page = warm ? warm : new BrowserPage(theEngine->Profile(), parent);
        m_page = page;
        // The page made ahead had a document of its own: going back never
        // shows it. Before the host hears of the load, so that it sees the
        // history as it stays.
        m_forgetHistory = warm != nullptr;
        QObject::connect(m_page, &QWebEnginePage::loadFinished, m_page, [this] {
            if (std::exchange(m_forgetHistory, false)) m_page->history()->clear();
            theEngine->PageShown();
        });
        page->Attach(host, parent);
        m_page->scripts().insert(BridgeScript(pageScript));
        m_bridged = true;
        if (!scrollBars) m_page->settings()->setAttribute(QWebEngineSettings::ShowScrollBars, false);
        m_page->settings()->setAttribute(QWebEngineSettings::PdfViewerEnabled, false);
        m_view = new BrowserView(host, parent);
        m_view->setPage(m_page);
    }

    ~EngineView() override
    {
        delete m_view.data();
        delete m_page.data();
    }

    QWidget* Widget() const override { return m_view; }
    QObject* PageObject() const override { return m_page; }

    void Load(const EngineLoad& load) override
    {
        QWebEngineHttpRequest request(load.url);
        if (!load.postData.empty()) {
            request.setMethod(QWebEngineHttpRequest::Post);
            request.setPostData(QByteArray::fromStdString(load.postData));
        }
        for (const auto& [name, value] : load.headers)
            request.setHeader(QByteArray::fromStdString(name), QByteArray::fromStdString(value));
        m_page->load(request);
    }

    void Trigger(EngineAction action) override { m_page->triggerAction(WebAction(action)); }
    bool ActionEnabled(EngineAction action) const override { return m_page->action(WebAction(action))->isEnabled(); }
    void SetZoom(double factor) override { m_page->setZoomFactor(factor); }

    void RunScript(const std::string& script, std::function<void(const QVariant&)> done) override
    {
        if (done)
            m_page->runJavaScript(QString::fromStdString(script), std::move(done));
        else
            m_page->runJavaScript(QString::fromStdString(script));
    }

    QUrl Url() const override { return m_page->url(); }
    QString Title() const override { return m_page->title(); }

    void PrintToPdf(const std::string& path, std::function<void(const QString&, bool)> done) override
    {
        auto connection = std::make_shared<QMetaObject::Connection>();
        *connection = QObject::connect(m_page, &QWebEnginePage::pdfPrintingFinished, m_page,
                                       [connection, done](const QString& pdf, bool ok) {
                                           QObject::disconnect(*connection);
                                           done(pdf, ok);
                                       });
        m_page->printToPdf(QString::fromStdString(path));
    }

    void SetAcceptDrops(bool accept) override { m_view->setAcceptDrops(accept); }
    void SetPdfViewer(bool on) override
    {
        // The engine's viewer is a plug-in: without plug-ins a PDF becomes a
        // download request, and the pane keeps the page it showed.
        m_page->settings()->setAttribute(QWebEngineSettings::PluginsEnabled, on);
        m_page->settings()->setAttribute(QWebEngineSettings::PdfViewerEnabled, on);
    }
    void SetPageScript(const std::string& pageScript) override
    {
        // A site view has no bridge and gets none.
        if (!m_bridged) return;
        QWebEngineScriptCollection& scripts = m_page->scripts();
        for (const QWebEngineScript& old : scripts.find(QStringLiteral("program-bridge")))
            scripts.remove(old);
        scripts.insert(BridgeScript(pageScript));
    }

private:
    static QWebEnginePage::WebAction WebAction(EngineAction action)
    {
        switch (action) {
        case EngineAction::Cut: return QWebEnginePage::Cut;
        case EngineAction::Copy: return QWebEnginePage::Copy;
        case EngineAction::Paste: return QWebEnginePage::Paste;
        case EngineAction::SelectAll: return QWebEnginePage::SelectAll;
        case EngineAction::Stop: return QWebEnginePage::Stop;
        case EngineAction::Reload: return QWebEnginePage::Reload;
        case EngineAction::Undo: return QWebEnginePage::Undo;
        }
        return QWebEnginePage::NoWebAction;
    }

    QPointer<QWebEnginePage> m_page;
    // Made with the program's page script (not a site view).
    bool m_bridged = false;
    QPointer<BrowserView> m_view;
    bool m_forgetHistory = false;
};

IEngineView* WebEngine::MakeView(IEngineHost* host, QWidget* parent, const std::string& pageScript, bool scrollBars)
{
    return new EngineView(host, parent, pageScript, scrollBars);
}

IEngineView* WebEngine::MakeSiteView(IEngineHost* host, QWidget* parent)
{
    return new EngineView(host, parent, SiteProfile());
}

void WebEngine::WarmUp()
{
    m_warmWanted = true;
    if (m_warm) return;
    auto* page = new BrowserPage(Profile(), nullptr);
    // Deleted with the engine's other pages before the application ends.
    Keep(page);
    // A document of the program's own origin starts the renderer the
    // program's pages will use.
    page->setHtml(QStringLiteral("<!DOCTYPE html><title></title>"),
                  QUrl(QString::fromStdString(services.schemeName + "://" + services.schemeHost + "/")));
    m_warm = page;
}

void WebEngine::PrintUrlToPdf(QObject* owner, const QUrl& url, const std::string& path,
                              std::function<void(const QString&, bool)> done)
{
    auto* printer = new QWebEnginePage(Profile(), owner);
    QObject::connect(printer, &QWebEnginePage::loadFinished, printer,
                     [printer, path](bool) { printer->printToPdf(QString::fromStdString(path)); });
    QObject::connect(printer, &QWebEnginePage::pdfPrintingFinished, printer,
                     [printer, done](const QString& pdf, bool ok) {
                         printer->deleteLater();
                         done(pdf, ok);
                     });
    printer->load(url);
}

void WebEngine::ShutDown()
{
    m_warmWanted = false;
    for (const QPointer<QObject>& window : std::exchange(m_windows, {}))
        delete window.data();
    // Windows closed but not yet deleted still hold pages of the profile.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    delete m_profile.data();
    delete m_siteProfile.data();
}

QWebEngineProfile* WebEngine::Profile()
{
    if (m_profile) return m_profile;
    if (QWebEngineUrlScheme::schemeByName(SchemeBytes(services)).name().isEmpty())
        services.log(2, "HtmlBrowser: the program's scheme is not registered with the web engine; its pages will "
                        "not load");
    auto* made = new QWebEngineProfile();
    made->installUrlSchemeHandler(SchemeBytes(services), new SchemeHandler(services, made));
    made->installUrlSchemeHandler(kResourceSchemeName, new ResourceSchemeHandler(services, made));
    made->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    made->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    QWebEngineSettings* settings = made->settings();
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    // A PDF reaches a page only in the panes that show attachments.
    settings->setAttribute(QWebEngineSettings::PdfViewerEnabled, false);
    // Navigations to schemes the engine does not load ("question:",
    // "launchbrowser:") reach the page's navigation request, which decides
    // on them and never accepts them, so none goes to the desktop.
    settings->setUnknownUrlSchemePolicy(QWebEngineSettings::AllowAllUnknownUrlSchemes);
    settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, true);
    if (theTestAuthority) made->setUrlRequestInterceptor(new LocalOnlyInterceptor(made));
    m_profile = made;
    return made;
}

QWebEngineProfile* WebEngine::SiteProfile()
{
    if (m_siteProfile) return m_siteProfile;
    auto* made = new QWebEngineProfile();
    made->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    made->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    QWebEngineSettings* settings = made->settings();
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    settings->setAttribute(QWebEngineSettings::PdfViewerEnabled, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    if (theTestAuthority) made->setUrlRequestInterceptor(new LocalOnlyInterceptor(made));
    m_siteProfile = made;
    return made;
}

}  // namespace

BrowserPage::BrowserPage(QWebEngineProfile* profile, QObject* parent) : QWebEnginePage(profile, parent)
{
    connect(this, &QWebEnginePage::loadFinished, this, [this] { m_ready = true; });
    AnswerCertificateErrors(*this);
}

void BrowserPage::Attach(IEngineHost* host, QObject* parent)
{
    m_host = host;
    setParent(parent);
    connect(this, &QWebEnginePage::newWindowRequested, this, &BrowserPage::OnNewWindow);
    connect(this, &QWebEnginePage::loadStarted, parent, [host] { host->EngineLoadStarted(); });
    connect(this, &QWebEnginePage::loadFinished, parent, [host](bool ok) { host->EngineLoadFinished(ok); });
    connect(this, &QWebEnginePage::renderProcessTerminated, parent,
            [host](RenderProcessTerminationStatus status, int exitCode) {
                if (status == NormalTerminationStatus) return;
                host->EngineRenderProcessEnded(TerminationText(status, exitCode));
            });
}

bool BrowserPage::acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame)
{
    return !m_host || m_host->EngineNavigationRequest(url, isMainFrame);
}

void BrowserPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int line,
                                           const QString& sourceId)
{
    if (level != ErrorMessageLevel || !theEngine) return;
    theEngine->services.log(4, "CTaxBrowser page script error: " + message.toStdString() + " (" +
                                   sourceId.toStdString() + ":" + std::to_string(line) + ")");
}

void BrowserPage::javaScriptAlert(const QUrl&, const QString& message)
{
    if (theEngine && theEngine->services.messageBox) theEngine->services.messageBox(message.toStdString(), false);
}

bool BrowserPage::javaScriptConfirm(const QUrl&, const QString& message)
{
    return theEngine && theEngine->services.messageBox && theEngine->services.messageBox(message.toStdString(), true);
}

// A window the user asked for by a click is swallowed (links of the
// program's pages do not open windows); one a script opens on its own opens.
void BrowserPage::OnNewWindow(QWebEngineNewWindowRequest& request)
{
    const bool handled = m_host->EngineHandlesNewWindows();
    if (handled && request.isUserInitiated()) return;
    auto* window = new QWebEngineView();
    window->setAttribute(Qt::WA_DeleteOnClose);
    theEngine->Keep(window);
    auto* page = new QWebEnginePage(theEngine->Profile(), window);
    window->setPage(page);
    request.openIn(page);
    window->resize(800, 600);
    window->show();
    if (handled)
        theEngine->services.log(
            2, "The Web Browser control is trying to open a new IE window. Did you mean to use UrlBuilder?");
}

BrowserView::BrowserView(IEngineHost* host, QWidget* parent) : QWebEngineView(parent), m_host(host)
{
    setAcceptDrops(false);
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, &BrowserView::OnFocusWindowChanged);
}

void BrowserView::contextMenuEvent(QContextMenuEvent* event)
{
    int contextId = 0;
    if (const QWebEngineContextMenuRequest* request = lastContextMenuRequest()) {
        if (request->isContentEditable())
            contextId = 2;
        else if (!request->selectedText().isEmpty())
            contextId = 4;
        else if (!request->linkUrl().isEmpty())
            contextId = 5;
    }
    m_host->EngineContextMenu(contextId, event->globalPos());
    event->accept();
}

bool BrowserView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == focusProxy()) {
        const QEvent::Type type = event->type();
        // From here on the window's own focus tells the engine.
        if (type == QEvent::FocusIn || type == QEvent::FocusOut)
            m_keyboardGiven = false;
        else if ((type == QEvent::KeyPress || type == QEvent::MouseButtonPress) && !m_keyboardGiven &&
                 !isActiveWindow())
            TakeKeyboard(watched);
    }
    if (event->type() == QEvent::KeyPress) return m_host->EngineKey(static_cast<QKeyEvent*>(event), watched);
    if (event->type() == QEvent::DragEnter || event->type() == QEvent::Drop || event->type() == QEvent::DragMove) {
        if (!m_host->EngineAcceptsDrops()) {
            event->ignore();
            return true;
        }
    }
    return QWebEngineView::eventFilter(watched, event);
}

// Keys or a click reached the page in a window the system has not activated
// (no window manager gave it the keyboard back): the engine hears of the
// keyboard only from the window's activation, and a page that never has it
// moves between fields without their focus and blur events, so nothing the
// user leaves is stored. The engine is told before the event reaches it.
void BrowserView::TakeKeyboard(QObject* engineWidget)
{
    QFocusEvent given(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
    QCoreApplication::sendEvent(engineWidget, &given);
    m_keyboardGiven = true;
    activateWindow();
}

// The keyboard went to another window before this one was activated: the
// engine is told its page lost it, as the window's deactivation would.
void BrowserView::OnFocusWindowChanged(QWindow* now)
{
    if (!m_keyboardGiven || now == nullptr || now == window()->windowHandle()) return;
    m_keyboardGiven = false;
    if (QWidget* engineWidget = focusProxy()) {
        QFocusEvent lost(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
        QCoreApplication::sendEvent(engineWidget, &lost);
    }
}

// The engine draws into a child widget it makes itself; keys and drops
// reach that child, so the view watches every child it gets.
void BrowserView::childEvent(QChildEvent* event)
{
    if (event->type() == QEvent::ChildAdded && event->child()->isWidgetType()) event->child()->installEventFilter(this);
    QWebEngineView::childEvent(event);
}

}  // namespace HtmlBrowser

QWebEngineView* HtmlBrowser::EngineViewOf(const IEngineView* view)
{
    return view ? qobject_cast<QWebEngineView*>(view->Widget()) : nullptr;
}

QWebEnginePage* HtmlBrowser::EnginePageOf(const IEngineView* view)
{
    return view ? qobject_cast<QWebEnginePage*>(view->PageObject()) : nullptr;
}

void HtmlBrowser::TrustLocalTestAuthority(const std::string& caPem)
{
    const QList<QSslCertificate> found =
        caPem.empty() ? QList<QSslCertificate>{} : QSslCertificate::fromData(QByteArray::fromStdString(caPem), QSsl::Pem);
    QSslConfiguration trust = QSslConfiguration::defaultConfiguration();
    QList<QSslCertificate> authorities = trust.caCertificates();
    if (theTestAuthority) authorities.removeAll(*theTestAuthority);
    if (found.isEmpty()) {
        theTestAuthority.reset();
    } else {
        theTestAuthority = std::make_unique<QSslCertificate>(found.front());
        authorities.append(*theTestAuthority);
    }
    trust.setCaCertificates(authorities);
    QSslConfiguration::setDefaultConfiguration(trust);
    if (!theEngine) return;
    for (QWebEngineProfile* profile : {theEngine->Profile(), theEngine->SiteProfileIfMade()})
        if (profile)
            profile->setUrlRequestInterceptor(theTestAuthority ? new LocalOnlyInterceptor(profile) : nullptr);
}

extern "C" __attribute__((visibility("default"))) HtmlBrowser::IEngine* QuorinCreateWebEngine(
    const HtmlBrowser::EngineServices* services)
{
    if (HtmlBrowser::theEngine) return HtmlBrowser::theEngine;
    if (!services || !QCoreApplication::instance()) return nullptr;
    HtmlBrowser::RegisterSchemes(*services);
    HtmlBrowser::theEngine = new HtmlBrowser::WebEngine(*services);
    if (!services->localAuthorityPem.empty()) HtmlBrowser::TrustLocalTestAuthority(services->localAuthorityPem);
    QCoreApplication* app = QCoreApplication::instance();
    app->installEventFilter(new HtmlBrowser::ActivationKeeper(app));
    return HtmlBrowser::theEngine;
}
