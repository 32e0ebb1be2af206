// The help window: the help center's page area, a child window hosting the
// program's browser. It loads one page of a help book at a time through the
// program's page scheme, lays guidance pages out, keeps the page's anchor
// for when the document is complete, and decides every navigation that
// starts inside its pages.
#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "help/links/HelpLinks.h"
#include "html/browser/HtmlPageFile.h"
#include "platform/ui/Window.h"

class CTaxBrowser;
namespace Render {
class IPageFilter;
}

class CHelpBrowserWnd : public QWidget, public platform::ui::Window {
    Q_OBJECT

public:
    static constexpr int kWindowId = 329;
    static constexpr int kBrowserId = 370;

    explicit CHelpBrowserWnd(QWidget* parent);
    ~CHelpBrowserWnd() override;

    // One page of a help data file, loaded afresh even when it is shown:
    // `reference` "page.htm[#anchor]" ("%20" a blank), `highlight` the words
    // to mark. False (logged when the file does not open) keeps the page shown.
    bool LoadHelpFile(const std::string& file, const std::string& reference, const std::string& highlight = {});
    // A topic of a book (its "default" when empty), resolved through the
    // book's topic table; the program help switched off offers the update.
    void OpenTopic(const std::string& book, const std::string& topic);
    // The window's own dispatcher: the dispatcher's schemes, but "topic:"
    // opens here, "file:" does nothing and a help address needs its book.
    HelpLinks::LinkKind HandleLink(const std::string& link);
    // A page text of its own ("string:" pages), prepared as book pages are.
    void ShowPageText(const std::string& body);
    void GoToAnchor(const std::string& anchor);

    CTaxBrowser* Browser() const { return browser_; }
    const std::string& Book() const { return book_; }
    const std::string& CurrentFile() const { return currentFile_; }
    const std::string& CurrentPage() const { return currentPage_; }
    const std::string& CurrentAnchor() const { return currentAnchor_; }
    const std::string& PageText() const { return pageText_; }
    const std::string& BookTitle() const { return bookTitle_; }

    // The help center's side: a topic shown (every one but the first after
    // the window was made) and a page asking to close help.
    std::function<void(const std::string& address)> onTopicShown;
    std::function<void()> onCloseRequested;

    // The browser's navigation (0x840) and document-complete (0x83E) messages.
    platform::ui::LRESULT WindowProc(unsigned int message, platform::ui::WPARAM wParam,
                                     platform::ui::LPARAM lParam) override;

private:
    int OnBeforeNavigate(const std::string& url);
    void OnDocumentComplete();
    void ShowGuidePicture(const std::string& name);
    void ResetPage();
    std::string GuidancePage(const std::string& body);
    void Show(const std::string& html);

    CTaxBrowser* browser_ = nullptr;
    std::unique_ptr<Render::IPageFilter> filter_;
    bool firstTopic_ = true;
    bool pageLoaded_ = false;
    std::string currentFile_;
    std::string bookTitle_;
    std::string currentPage_;
    std::string pageText_;
    std::string book_;
    std::string pendingAnchor_;
    std::string currentAnchor_;
    // The guidance pages' style sheets, written once per window.
    std::vector<std::unique_ptr<Html::HtmlPageFile>> styleSheets_;
};
