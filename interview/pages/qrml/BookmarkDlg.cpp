/*
 * Shows the return's bookmarks as a generated HTML page in a browser dialog and keeps the one the
 * user follows. CreateBrowser ties the browser to the dialog's own page model, and OnInitDialog
 * builds the page text before the base class's part runs. A followed bookmark goes from the model
 * through PageHost::OpenQuestion into followed_, after which the dialog ends with IDOK; opening
 * the question is left to whoever reads followed_.
 */
#include "interview/pages/qrml/BookmarkDlg.h"

#include <QTimer>

#include "forms/validation/FieldValidation.h"
#include "html/browser/ResourceReferences.h"
#include "html/browser/SharedPageIds.h"
#include "interview/pages/navigation/CBookmarkMgr.h"
#include "interview/pages/qrml/PageResourceIds.h"
#include "interview/pages/qrml/QRMLInterview.h"
#include "interview/pages/qrml/QRMLInterviewBrowser.h"

// The dialog's page answers only bookmark calls: following one is kept and
// ends the dialog once the page's call has returned.
class BookmarkDlg::PageHost : public NullInterviewPageHost {
public:
    PageHost(BookmarkDlg& dialog, Forms::IEntryServices& services) : dialog_(dialog), entry_(services) {}
    Forms::IEntryServices& EntryServices() override { return entry_; }
    void OpenQuestion(const PageQuestionRequest& request) override
    {
        dialog_.followed_ = request;
        // With the dialog as the timer's context, Qt drops the call if the dialog is destroyed
        // before the event loop gets to it.
        QTimer::singleShot(0, &dialog_, [this] { dialog_.EndDialog(platform::IDOK); });
    }

private:
    BookmarkDlg& dialog_;
    Forms::IEntryServices& entry_;
};

BookmarkDlg::BookmarkDlg(CTaxModuleManager& host, InterviewManager& interview, Forms::IEntryServices& entry,
                         QWidget* parent)
    : CTaxBrowserDlg(parent), host_(host), interview_(interview), pageHost_(std::make_unique<PageHost>(*this, entry)),
      model_(std::make_unique<QRMLInterview>(host, &interview))
{
    setObjectName("BookmarkDlg");
    // The model gets a plain pointer: pageHost_ is declared before model_, so it is destroyed
    // after it.
    model_->SetHost(pageHost_.get());
}

BookmarkDlg::~BookmarkDlg()
{
    // model_ is destroyed before the base class part, so the browser has to let go of it first.
    if (QRMLInterviewBrowser* browser = Browser()) browser->SetPageModel(nullptr);
}

QRMLInterviewBrowser* BookmarkDlg::Browser()
{
    // The cast relies on CreateBrowser making no other type.
    return static_cast<QRMLInterviewBrowser*>(GetBrowser());
}

CTaxBrowser* BookmarkDlg::CreateBrowser()
{
    auto* browser = new QRMLInterviewBrowser;
    browser->SetPageModel(model_.get());
    return browser;
}

// Enter in the list prints nothing: the dialog just closes.
void BookmarkDlg::OnOK()
{
    EndDialog(platform::IDOK);
}

bool BookmarkDlg::OnInitDialog()
{
    m_strTitle = "Bookmarks";
    setWindowFlags(windowFlags() & ~Qt::WindowMinMaxButtonsHint);
    m_bPrintButton = false;
    SetMinTrackSize(250, 500);
    styleSheet_.WriteSharedSheet(Html::SharedPageIds::kQuorinMinStyles);

    CBookmarkMgr bookmarks(host_, interview_);
    const auto script = [](int number) {
        return "<script type=\"text/javascript\" src=\"" + Html::NumberedResourceUrl(number) + "\"></script>";
    };
    m_strHtml = "<!DOCTYPE html>\r\n<html>\r\n<head>\r\n"
                "<link rel=\"stylesheet\" href=\"quorin.min.css\" type=\"text/css\" />\r\n" +
                script(Html::SharedPageIds::kDesktopScript) + "\r\n" + script(InterviewPageIds::kBookmarksScript) +
                "\r\n" + script(Html::SharedPageIds::kJQueryScript) + "\r\n</head>\r\n<body>\r\n" +
                bookmarks.BuildBookmarkList() + "\r\n</body>\r\n</html>\r\n";
    return CTaxBrowserDlg::OnInitDialog();
}
