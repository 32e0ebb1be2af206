// The web engine as the program sees it, with no engine type in sight: the
// one interface between the browser host (html_browser) and the engine
// library (quorin_webengine), which depends on nothing of the program's but
// this. The engine lives in a shared library of the program's own
// (libquorin_webengine.so) that is loaded the first time a browser needs it,
// so that start-up never waits for the engine's libraries to be mapped.
#pragma once

#include <QPoint>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QKeyEvent;
class QObject;
class QWebEnginePage;
class QWebEngineView;
class QWidget;

namespace HtmlBrowser {

// What the program answers for a request of its scheme or of "res:".
struct EngineReply {
    std::string mimeType;
    std::string bytes;
};

// The program's side of the scheme handlers, handed to the engine when it is
// loaded: the engine library keeps no state of the program's own.
struct EngineServices {
    // The program's scheme ("quorin"), the host of its pages ("app") and the
    // path prefix of its pages' calls.
    std::string schemeName;
    std::string schemeHost;
    std::string bridgePathPrefix;
    // A page or file of the program's scheme; nullopt when there is none.
    std::function<std::optional<EngineReply>(const std::string& encodedPath, const std::string& decodedPath,
                                             const std::string& query)>
        servePage;
    // A "res:" address; nullopt when there is none.
    std::function<std::optional<EngineReply>(const std::string& url)> serveResource;
    // A page's call (path under the bridge prefix and query); the encoded
    // result, or nullopt when the call is malformed and is refused.
    // `remoteOrigin` is empty for a call of the program's own pages, else
    // the web origin ("https://host[:port]", no default port) of the https
    // document that made it, which the program refuses unless the browser
    // trusts it. The engine never accepts a certificate error, so such a
    // document's certificate was verified.
    std::function<std::optional<std::string>(const std::string& encodedPath, const std::string& query,
                                             const std::string& remoteOrigin)>
        bridgeCall;
    std::function<void(int level, const std::string& text)> log;
    // A page script's alert (question false) or confirm (true), asked as the
    // program's message box; true for OK.
    std::function<bool(const std::string& text, bool question)> messageBox;
    // The certificate authority (PEM) of the local services the program was
    // started against (--local-services-ca); empty in every other run. The
    // engine trusts it as TrustLocalTestAuthority does.
    std::string localAuthorityPem;
};

// A load of a page: the address, with post data (a POST) and headers.
struct EngineLoad {
    QUrl url;
    std::string postData;
    std::vector<std::pair<std::string, std::string>> headers;
};

enum class EngineAction { Cut, Copy, Paste, SelectAll, Stop, Reload, Undo };

// What the engine's page and view tell their browser.
class IEngineHost {
public:
    virtual void EngineLoadStarted() = 0;
    virtual void EngineLoadFinished(bool ok) = 0;
    // True lets the navigation go on.
    virtual bool EngineNavigationRequest(const QUrl& url, bool mainFrame) = 0;
    // True when the browser handles new windows (a user's click opens none).
    virtual bool EngineHandlesNewWindows() const = 0;
    // Context ids: 0 default, 2 an editable field, 4 selected text, 5 a link.
    virtual void EngineContextMenu(int contextId, const QPoint& screenPoint) = 0;
    // True when the key was handled (the engine does not see it).
    virtual bool EngineKey(QKeyEvent* event, QObject* target) = 0;
    virtual bool EngineAcceptsDrops() const = 0;
    // The page's renderer ended abnormally (crashed, killed, or never
    // started); `reason` says how. The page shows nothing until it loads again.
    virtual void EngineRenderProcessEnded(const std::string& reason) = 0;

protected:
    ~IEngineHost() = default;
};

// One browser's page and view.
class IEngineView {
public:
    virtual ~IEngineView() = default;
    // The widget to embed in the browser.
    virtual QWidget* Widget() const = 0;
    // The engine's page object (for tests, through the engine library).
    virtual QObject* PageObject() const = 0;
    virtual void Load(const EngineLoad& load) = 0;
    virtual void Trigger(EngineAction action) = 0;
    virtual bool ActionEnabled(EngineAction action) const = 0;
    virtual void SetZoom(double factor) = 0;
    // `done` (may be empty) gets the script's result later.
    virtual void RunScript(const std::string& script, std::function<void(const QVariant&)> done) = 0;
    virtual QUrl Url() const = 0;
    virtual QString Title() const = 0;
    // `done` gets the PDF's path and whether it was written.
    virtual void PrintToPdf(const std::string& path, std::function<void(const QString&, bool)> done) = 0;
    virtual void SetAcceptDrops(bool accept) = 0;
    // The engine's own viewer for PDF documents; off unless a browser asks.
    virtual void SetPdfViewer(bool on) = 0;
    // Replaces the script injected into the page's documents (from the next
    // document on).
    virtual void SetPageScript(const std::string& pageScript) = 0;
};

class IEngine {
public:
    // A view under `parent` for `host`, with the program's page script
    // injected into every document; takes the page made ahead when it has
    // loaded (its history goes once the first page is shown).
    virtual IEngineView* MakeView(IEngineHost* host, QWidget* parent, const std::string& pageScript,
                                  bool scrollBars) = 0;
    // A view of outside web pages: a profile of its own that keeps nothing
    // on disk and shares nothing with the program's pages, no page script,
    // none of the program's schemes, no window a page opens; the host
    // decides every navigation.
    virtual IEngineView* MakeSiteView(IEngineHost* host, QWidget* parent) = 0;
    // Makes a page ahead, off-screen, for the next view to take; from then on
    // each view that takes one has the next made once its page has loaded.
    virtual void WarmUp() = 0;
    virtual bool WarmPageReady() const = 0;
    virtual void EndWarmUp() = 0;
    // Loads `url` on a page of its own (a child of `owner`) and prints it to
    // the PDF file; `done` gets the path and whether it was written.
    virtual void PrintUrlToPdf(QObject* owner, const QUrl& url, const std::string& path,
                               std::function<void(const QString&, bool)> done) = 0;
    // Ends the windows scripts opened, the page made ahead and the profile.
    virtual void ShutDown() = 0;

protected:
    ~IEngine() = default;
};

// The engine's view and page behind `view` (null for a null view). Defined
// in the engine library: only for programs that link it (tests).
QWebEngineView* EngineViewOf(const IEngineView* view);
QWebEnginePage* EnginePageOf(const IEngineView* view);

// Tests, and the program started against the local services through
// EngineServices::localAuthorityPem (defined in the engine library): from
// now on pages accept a certificate the engine refuses only from
// 127.0.0.1 and only when it was issued by the certificate authority in
// `caPem` (the fake servers'), and web requests to any other host are
// blocked, so nothing leaves the machine. An empty text ends both.
void TrustLocalTestAuthority(const std::string& caPem);

// The engine library's factory: called once, with the application made.
using EngineFactory = IEngine* (*)(const EngineServices* services);
inline constexpr const char* kEngineFactoryName = "QuorinCreateWebEngine";
inline constexpr const char* kEngineLibraryName = "libquorin_webengine.so";

}  // namespace HtmlBrowser
