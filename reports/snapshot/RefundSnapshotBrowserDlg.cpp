/*
 * Hosts the refund snapshot page in a browser dialog and answers its posts locally. OnInitDialog
 * writes the two frame files and the main page to temporary files, with the first answer already
 * inside the page. Later posts reach OnPost, which closes the dialog or lets Answer run the
 * request through page_, rewrite the matching frame file and hand its text to the page's script.
 * Closing normally goes through the page too: RequestClose asks the script, and the script's close
 * post ends the dialog.
 */
#include "reports/snapshot/RefundSnapshotBrowserDlg.h"

#include <QPointer>
#include <QVariant>

#include "html/browser/PageFileText.h"
#include "platform/core/Prompt.h"

RefundSnapshotBrowserDlg::RefundSnapshotBrowserDlg(CTaxModuleManager& host, QWidget* parent)
    : CTaxBrowserDlg(parent), page_(host)
{
    m_strTitle = "Refund Snapshot";
    // The page has its own buttons: the frame's bar is off.
    m_bMargins = false;
    SetMinTrackSize(800, 800);
}

RefundSnapshotBrowserDlg::~RefundSnapshotBrowserDlg() = default;

CTaxBrowser* RefundSnapshotBrowserDlg::CreateBrowser()
{
    return PostingBrowser::ToDialog(*this, PostingBrowser::Delivery::AtOnce);
}

void RefundSnapshotBrowserDlg::OnPost(const HtmlBrowser::PostedFields& fields)
{
    // "close" is tested first, so a post that carries both fields ends the dialog and its action
    // is not run.
    if (fields.count("close") != 0) {
        EndDialog(platform::IDOK);
        return;
    }
    if (fields.count("action") != 0)
        Answer(fields);
}

bool RefundSnapshotBrowserDlg::OnInitDialog()
{
    std::string answer;
    page_.WriteDataFrame(answer);
    dataFrame_.Append(Reports::RefundSnapshotPage::DataFrameFile(answer));
    dataFrame_.WriteToTempFile(kDataFrameName);
    moduleFrame_.WriteToTempFile(kModuleFrameName);

    mainPage_.LoadFromResource(kPage);
    mainPage_.InsertScriptResource(kPageScript);
    mainPage_.InsertScriptResource(kDialScript);
    // The longer address has to be replaced first. The shorter one is its beginning, so in the
    // other order the module frame's address would become the data frame's name followed by
    // "?moduleFrame=1&".
    mainPage_.ReplaceNoCase("../formvale.dll/RefundSnapshot?moduleFrame=1&", std::string(kModuleFrameName) + "?");
    mainPage_.ReplaceNoCase("../formvale.dll/RefundSnapshot", kDataFrameName);
    // The first answer travels inside the page: the page reads its inputs.
    mainPage_.ReplaceNoCase("<!--DATAFRAME-->", answer);
    mainPage_.PrepareTemplate();
    if (mainPage_.WriteToTempFile("refundsnapshot.htm"))
        m_strUrl = mainPage_.GetFilePath();
    // The base class initialises last, when the page is written and m_strUrl is set.
    return CTaxBrowserDlg::OnInitDialog();
}

// Needs an "action" in the post, since at() throws without one; OnPost checks for it. Only
// "loadModule" goes to the module frame, as bare text, while other actions go to the data frame
// inside the HTML wrapper. A failed Dispatch leaves the answer empty: the data frame then shows
// its "Empty" text and the module frame is blank.
void RefundSnapshotBrowserDlg::Answer(const Reports::RefundSnapshotPage::Posted& posted)
{
    std::string answer;
    page_.Dispatch(posted, answer);
    const bool module = posted.at("action") == "loadModule";
    Html::HtmlPageFile& file = module ? moduleFrame_ : dataFrame_;
    // Append adds to what the file already holds, so the previous answer is cleared first.
    file.Clear();
    file.Append(module ? answer : Reports::RefundSnapshotPage::DataFrameFile(answer));
    file.WriteToTempFile(module ? kModuleFrameName : kDataFrameName);
    if (CTaxBrowser* browser = GetBrowser())
        browser->ExecScript("RefundSnapshot.receive(" + HtmlBrowser::JsStringLiteral(module ? "moduleFrame" : "dataFrame") +
                            ", " + HtmlBrowser::JsStringLiteral(file.GetText()) + ");");
}

// The script's result comes back through a callback that may run after the dialog is gone, so it
// holds a QPointer, which turns null on destruction, instead of a plain pointer. A true result
// means the page took over the closing; false or no usable result ends the dialog here.
void RefundSnapshotBrowserDlg::RequestClose()
{
    CTaxBrowser* browser = GetBrowser();
    // A dialog not on screen has no page to ask (a scripted run).
    if (browser == nullptr || !isVisible()) {
        EndDialog(platform::IDOK);
        return;
    }
    // A page that cannot close itself (its script did not run) is closed here.
    browser->ExecScript("typeof RefundSnapshot !== 'undefined' && (RefundSnapshot.onClose(), true)",
                        [self = QPointer<RefundSnapshotBrowserDlg>(this)](const QVariant& closing) {
                            if (self && !closing.toBool())
                                self->EndDialog(platform::IDOK);
                        });
}

int RefundSnapshotBrowserDlg::OnBeforeNavigate(const std::string& address, int frame)
{
    // The page's posts are answered in place: nothing navigates to the frames.
    if (address.find("refundsnapshot_") != std::string::npos)
        return 1;
    return CTaxBrowserDlg::OnBeforeNavigate(address, frame);
}
