/*
 * Puts the firm choice of PrepApiLogin on screen as an HTML page, or ends at once when no choice
 * is needed. OnInitDialog runs the service calls first and builds the page only while the result
 * is still pending. Later posts go through OnPost to handleAction, and after each one the login's
 * result decides between closing the dialog and sending the answer back to the page.
 */
#include "clientmgr/signin/PrepApiLoginBrowserDlg.h"


#include "clientmgr/signin/PageResourceIds.h"
#include "clientmgr/signin/PrepApiLogin.h"
#include "html/browser/DataFrame.h"
#include "html/browser/PageFileText.h"
#include "html/browser/SharedPageIds.h"

namespace {

constexpr int kPage = SignIn::PageIds::kApiLoginPage;
constexpr int kScript = SignIn::PageIds::kApiLoginScript;
constexpr int kStyleSheet = SignIn::PageIds::kApiLoginStyles;
// The pages' shared reader of a data-frame document.
constexpr int kPageDataScript = Html::SharedPageIds::kPageDataScript;

// Used for the first frame, inside the page file, and for later ones, through ExecScript, so both
// reach the page's receive in the same form: wrapped as a document, then quoted as a script
// string.
std::string FrameCall(const std::string& frame)
{
    return "PrepApiLogin.receive(" + HtmlBrowser::JsStringLiteral(Html::DataFrameDocument(frame)) + ");";
}

}  // namespace

PrepApiLoginBrowserDlg::PrepApiLoginBrowserDlg(PrepApiLogin& login, QWidget* parent)
    : CTaxBrowserDlg(parent), login_(login)
{
    m_strTitle = PrepApiLogin::kCaption;
    m_bMargins = false;
    m_bPrintButton = false;
    // 680 wide, 735 high.
    SetMinTrackSize(735, 680);
}

CTaxBrowser* PrepApiLoginBrowserDlg::CreateBrowser()
{
    return PostingBrowser::ToDialog(*this);
}

bool PrepApiLoginBrowserDlg::OnInitDialog()
{
    std::string frame;
    login_.initDataFrame(frame);
    // This must come before the page is built: with a settled result the frame holds no firm list
    // to show.
    if (login_.getResult() != PrepApiLogin::kPending) {
        // Bound without the user, or an error already said so.
        EndDialog(0);
        return false;
    }
    lastFrame_ = frame;
    styleSheet_.LoadFromResource(kStyleSheet);
    styleSheet_.WriteToTempFile("PrepApiLogin.css");
    page_.LoadFromResource(kPage);
    page_.InsertScriptResource(kPageDataScript);
    page_.InsertScriptResource(kScript);
    // The script runs as the page loads and calls PrepApiLogin.receive, so the page's own script
    // has to be inserted as well.
    page_.ReplaceNoCase("<!--DATAFRAME-->", "<script>" + FrameCall(frame) + "</script>");
    page_.PrepareTemplate();
    if (page_.WriteToTempFile("prepapilogin.htm")) m_strUrl = page_.GetFilePath();
    return CTaxBrowserDlg::OnInitDialog();
}

void PrepApiLoginBrowserDlg::OnPost(const HtmlBrowser::PostedFields& fields)
{
    std::map<std::string, std::string> posted;
    for (const auto& [name, value] : fields) posted[std::string(name.c_str())] = std::string(value.c_str());
    std::string out;
    // The return value is not enough to go by: a failed binding returns false, just as an unknown
    // firm does, but only the first settles the result.
    login_.handleAction(posted, out);
    // A failed binding has said so and ends the choice too: the account
    // window comes again.
    if (login_.getResult() != PrepApiLogin::kPending) {
        EndDialog(0);
        return;
    }
    lastFrame_ = out;
    if (CTaxBrowser* browser = GetBrowser()) browser->ExecScript(FrameCall(out));
}

void PrepApiLoginBrowserDlg::OnCancel()
{
    // What the page's cancel form posts.
    HtmlBrowser::PostedFields cancel;
    cancel[Tax::xstring("action")] = Tax::xstring("cancel");
    // handleAction sets kCancelled for this form, so OnPost ends the dialog.
    OnPost(cancel);
}
