// The Professional Reports window of the client manager: a welcome page,
// then the practice site's online reports. It shows only the site's https
// pages (IsProReportAddress is asked of every navigation, its links and
// redirects too), in an engine view of its own: a profile that shares
// nothing with the program's pages, and no bridge to the program.
#pragma once

#include <QUrl>
#include <QWidget>
#include <memory>
#include <optional>
#include <string>

#include "html/browser/EngineInterface.h"

namespace Reports {

class CProReportWnd : public QWidget, private HtmlBrowser::IEngineHost {
    Q_OBJECT

public:
    static constexpr int kControlId = 339;
    static constexpr int kBrowserId = 340;
    static const char* const kWelcomePage;
    // Shown while the site's first page is asked for.
    static const char* const kLoadingPage;

    // `site`: the practice site's address ("host" or "host:port").
    CProReportWnd(std::string site, QWidget* parent = nullptr);
    ~CProReportWnd() override;

    // Goes to a page of the practice site, posting `postBody` (form encoded)
    // when it is not empty, through the loading page; false (and nothing
    // loads) for any other address or without the engine.
    bool ShowSitePage(const std::string& address, const std::string& postBody = {});
    // Prints the page shown, with today's date (MM/dd/yyyy) as the footer
    // and no header, to a file the user picks; printFinished follows.
    void PrintPage();

    // For the program's tests: the engine's view, the navigations refused,
    // the page loads finished.
    HtmlBrowser::IEngineView* View() const { return view_.get(); }
    int Refused() const { return refused_; }
    int Loaded() const { return loaded_; }

signals:
    // The PDF's path (empty when the user chose none) and whether it was written.
    void printFinished(const QString& path, bool ok);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void EngineLoadStarted() override {}
    void EngineLoadFinished(bool) override;
    bool EngineNavigationRequest(const QUrl& url, bool mainFrame) override;
    bool EngineHandlesNewWindows() const override { return true; }
    void EngineContextMenu(int, const QPoint&) override {}
    bool EngineKey(QKeyEvent*, QObject*) override { return false; }
    bool EngineAcceptsDrops() const override { return false; }
    void EngineRenderProcessEnded(const std::string& reason) override;

    std::string site_;
    QUrl welcome_;
    QUrl loading_;
    // The site's page asked for, loaded once the loading page is shown.
    std::optional<HtmlBrowser::EngineLoad> pending_;
    std::unique_ptr<HtmlBrowser::IEngineView> view_;
    int refused_ = 0;
    int loaded_ = 0;
};

}  // namespace Reports
