// The web engine's page and view as a CTaxBrowser uses them: navigation
// requests, new windows, context menus and keys go to the browser.
#pragma once

#include <QWebEnginePage>
#include <QWebEngineView>

class CTaxBrowser;

namespace HtmlBrowser {

class BrowserPage : public QWebEnginePage {
    Q_OBJECT

public:
    // Without a browser, the page waits for one (Attach) and accepts every
    // navigation meanwhile.
    BrowserPage(QWebEngineProfile* profile, CTaxBrowser* browser);
    // The page goes to `browser` (its owner from now on), with its signals.
    void Attach(CTaxBrowser* browser);
    // A page loaded without a browser has finished that load.
    bool Ready() const { return m_ready; }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int line,
                                  const QString& sourceId) override;

private:
    void OnNewWindow(QWebEngineNewWindowRequest& request);

    CTaxBrowser* m_browser = nullptr;
    bool m_ready = false;
};

class BrowserView : public QWebEngineView {
    Q_OBJECT

public:
    explicit BrowserView(CTaxBrowser* browser);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void childEvent(QChildEvent* event) override;

private:
    CTaxBrowser* m_browser;
};

}  // namespace HtmlBrowser
