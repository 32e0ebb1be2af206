// The web engine's page and view as a browser uses them: navigation
// requests, new windows, context menus and keys go to the browser's host
// side (IEngineHost). Only the engine library sees these.
#pragma once

#include <QWebEnginePage>
#include <QWebEngineView>

#include "html/browser/EngineInterface.h"

namespace HtmlBrowser {

class BrowserPage : public QWebEnginePage {
    Q_OBJECT

public:
    // Without a host, the page waits for one (Attach) and accepts every
    // navigation meanwhile.
    BrowserPage(QWebEngineProfile* profile, QObject* parent);
    // The page goes to `host` (and under `parent`), with its signals.
    void Attach(IEngineHost* host, QObject* parent);
    // A page loaded without a host has finished that load.
    bool Ready() const { return m_ready; }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int line,
                                  const QString& sourceId) override;
    // A page's alert and confirm are the program's message boxes.
    void javaScriptAlert(const QUrl& securityOrigin, const QString& message) override;
    bool javaScriptConfirm(const QUrl& securityOrigin, const QString& message) override;

private:
    void OnNewWindow(QWebEngineNewWindowRequest& request);

    IEngineHost* m_host = nullptr;
    bool m_ready = false;
};

class BrowserView : public QWebEngineView {
    Q_OBJECT

public:
    BrowserView(IEngineHost* host, QWidget* parent);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void childEvent(QChildEvent* event) override;

private:
    void TakeKeyboard(QObject* engineWidget);
    void OnFocusWindowChanged(QWindow* now);

    IEngineHost* m_host;
    // The engine was told its page has the keyboard, the window not active.
    bool m_keyboardGiven = false;
};

}  // namespace HtmlBrowser
