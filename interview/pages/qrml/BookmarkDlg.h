// The return's bookmarks in a window of their own: the list the page's
// bookmark panel shows, each entry followed or deleted. Following one ends
// the dialog and leaves where it leads in Followed(); deleting keeps it
// open.
#pragma once

#include <memory>
#include <optional>

#include "html/browser/CTaxBrowserDlg.h"
#include "html/browser/HtmlPageFile.h"
#include "interview/pages/qrml/InterviewPageHost.h"

class CTaxModuleManager;
class InterviewManager;
class QRMLInterview;
class QRMLInterviewBrowser;

namespace Forms {
class IEntryServices;
}

class BookmarkDlg : public CTaxBrowserDlg {
    Q_OBJECT

public:
    // `entry` marks the return modified when a bookmark is deleted.
    BookmarkDlg(CTaxModuleManager& host, InterviewManager& interview, Forms::IEntryServices& entry,
                QWidget* parent = nullptr);
    ~BookmarkDlg() override;

    // The question and copy of the bookmark the user followed; none while
    // none was.
    const std::optional<PageQuestionRequest>& Followed() const { return followed_; }
    QRMLInterviewBrowser* Browser();
    // The page the dialog shows (built by OnInitDialog).
    const std::string& PageText() const { return m_strHtml; }

    void OnOK() override;

protected:
    CTaxBrowser* CreateBrowser() override;
    bool OnInitDialog() override;

private:
    class PageHost;

    CTaxModuleManager& host_;
    InterviewManager& interview_;
    std::unique_ptr<PageHost> pageHost_;
    std::unique_ptr<QRMLInterview> model_;
    Html::HtmlPageFile styleSheet_;
    std::optional<PageQuestionRequest> followed_;
};
