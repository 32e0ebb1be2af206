#include "html/browser/BrowserScheme.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>
#include <utility>
#include <vector>

#include "foundation/log/ILogger.h"
#include "html/browser/BridgeCall.h"
#include "html/browser/CTaxBrowser.h"
#include "html/browser/PageResources.h"
#include "html/browser/PageSource.h"

namespace HtmlBrowser {

namespace {

const QByteArray kResourceSchemeName = QByteArrayLiteral("res");

QByteArray SchemeBytes()
{
    return QByteArray(kSchemeName.data(), static_cast<int>(kSchemeName.size()));
}

void Reply(QWebEngineUrlRequestJob* job, const std::string& mimeType, const std::string& bytes)
{
    auto* buffer = new QBuffer(job);
    buffer->setData(bytes.data(), static_cast<qsizetype>(bytes.size()));
    buffer->open(QIODevice::ReadOnly);
    job->reply(QByteArray::fromStdString(mimeType), buffer);
}

// Serves the program's pages and answers its pages' calls. Requests made by
// anything but the program's own pages (or the program itself, which starts
// its navigations with no initiator) are refused: a remote page can neither
// read the program's pages nor call it.
class SchemeHandler : public QWebEngineUrlSchemeHandler {
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;

    void requestStarted(QWebEngineUrlRequestJob* job) override
    {
        const QUrl url = job->requestUrl();
        const QUrl initiator = job->initiator();
        const bool fromProgramPage = IsProgramOrigin(initiator);
        const std::string path = url.path(QUrl::FullyEncoded).toStdString();

        if (path.rfind(kBridgePathPrefix, 0) == 0) {
            if (!fromProgramPage || job->requestMethod() != "GET") {
                job->fail(QWebEngineUrlRequestJob::RequestDenied);
                return;
            }
            const std::string query = url.query(QUrl::FullyEncoded).toStdString();
            const auto request = DecodeBridgeRequest(path, query);
            if (!request) {
                job->fail(QWebEngineUrlRequestJob::RequestDenied);
                return;
            }
            CTaxBrowser* browser = CTaxBrowser::FromBridgeToken(request->token);
            const BridgeValue result = browser ? browser->HandleBridgeCall(*request) : BridgeValue::Missing();
            Reply(job, "text/plain; charset=utf-8", EncodeBridgeResult(result));
            return;
        }

        if (!fromProgramPage && !initiator.isEmpty()) {
            job->fail(QWebEngineUrlRequestJob::RequestDenied);
            return;
        }
        PageRequest request;
        request.encodedPath = path.empty() ? std::string() : path.substr(1);
        request.path = url.path(QUrl::FullyDecoded).toStdString();
        if (!request.path.empty() && request.path.front() == '/') request.path.erase(0, 1);
        request.query = url.query(QUrl::FullyEncoded).toStdString();
        const auto reply = CurrentPageSource().Serve(request);
        if (!reply) {
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        Reply(job, reply->mimeType, reply->bytes);
    }

private:
    static bool IsProgramOrigin(const QUrl& initiator)
    {
        return initiator.scheme().toStdString() == kSchemeName && initiator.host().toStdString() == kSchemeHost &&
               initiator.port() == -1;
    }
};

// Serves the "res:" addresses of the program's and the modules' resources to
// the program's own pages (never to a remote page).
class ResourceSchemeHandler : public QWebEngineUrlSchemeHandler {
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;

    void requestStarted(QWebEngineUrlRequestJob* job) override
    {
        const QUrl initiator = job->initiator();
        const bool fromProgramPage = initiator.scheme().toStdString() == kSchemeName &&
                                     initiator.host().toStdString() == kSchemeHost && initiator.port() == -1;
        if (!fromProgramPage && !initiator.isEmpty()) {
            job->fail(QWebEngineUrlRequestJob::RequestDenied);
            return;
        }
        const auto reply = Html::ServeResourceUrl(job->requestUrl().toString(QUrl::FullyEncoded).toStdString());
        if (!reply) {
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        Reply(job, reply->mimeType, reply->bytes);
    }
};

}  // namespace

std::string ProgramOrigin()
{
    return std::string(kSchemeName) + "://" + std::string(kSchemeHost);
}

bool RegisterBrowserSchemes()
{
    if (QCoreApplication::instance()) return false;
    static bool registered = false;
    if (registered) return true;
    registered = true;
    QWebEngineUrlScheme scheme(SchemeBytes());
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    scheme.setDefaultPort(QWebEngineUrlScheme::PortUnspecified);
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme);
    QWebEngineUrlScheme::registerScheme(scheme);
    // "res://MODULE/TYPE/NAME" keeps its module's case as a path.
    QWebEngineUrlScheme resources(kResourceSchemeName);
    resources.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    resources.setFlags(QWebEngineUrlScheme::SecureScheme);
    QWebEngineUrlScheme::registerScheme(resources);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    return true;
}

namespace {

QPointer<QWebEngineProfile>& ProfileSlot()
{
    static QPointer<QWebEngineProfile> profile;
    return profile;
}

std::vector<QPointer<QObject>>& ScriptWindows()
{
    static std::vector<QPointer<QObject>> windows;
    return windows;
}

}  // namespace

void KeepScriptWindow(QObject* window)
{
    auto& windows = ScriptWindows();
    std::erase_if(windows, [](const QPointer<QObject>& kept) { return kept.isNull(); });
    windows.emplace_back(window);
}

void UnkeepScriptWindow(QObject* window)
{
    std::erase_if(ScriptWindows(), [window](const QPointer<QObject>& kept) { return kept.isNull() || kept == window; });
}

void ShutDownBrowsers()
{
    for (const QPointer<QObject>& window : std::exchange(ScriptWindows(), {}))
        delete window.data();
    // Windows closed but not yet deleted still hold pages of the profile.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    delete ProfileSlot().data();
}

QWebEngineProfile* BrowserProfile()
{
    QPointer<QWebEngineProfile>& profile = ProfileSlot();
    if (profile) return profile;
    profile = [] {
        if (QWebEngineUrlScheme::schemeByName(SchemeBytes()).name().isEmpty())
            Tax::Log(2, "HtmlBrowser::BrowserProfile the program's scheme was not registered before the application "
                        "was made (RegisterBrowserSchemes); its pages will not load");
        // Not a child of the application: its children go after the engine has
        // stopped, too late for a profile (ShutDownBrowsers deletes it).
        auto* made = new QWebEngineProfile();
        made->installUrlSchemeHandler(SchemeBytes(), new SchemeHandler(made));
        made->installUrlSchemeHandler(kResourceSchemeName, new ResourceSchemeHandler(made));
        made->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
        made->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
        QWebEngineSettings* settings = made->settings();
        settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
        // Navigations to schemes the engine does not load ("question:",
        // "launchbrowser:") reach the page's navigation request, which
        // decides on them and never accepts them, so none goes to the desktop.
        settings->setUnknownUrlSchemePolicy(QWebEngineSettings::AllowAllUnknownUrlSchemes);
        settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, true);
        return made;
    }();
    return profile;
}

QUrl PageUrl(std::string_view name)
{
    QString path = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    const QByteArray encoded = QUrl::toPercentEncoding(path, "/!$&'()*+,;=:@-._~[]");
    return QUrl(QString::fromStdString(ProgramOrigin()) + "/" + QString::fromLatin1(encoded), QUrl::StrictMode);
}

bool IsProgramUrl(const QUrl& url)
{
    return url.scheme().toStdString() == kSchemeName;
}

}  // namespace HtmlBrowser
