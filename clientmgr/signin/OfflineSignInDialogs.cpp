/*
 * Shows the offline sign-in page and the no-connection page as modal dialogs and leaves the
 * decisions to a logic object that each dialog holds by reference. OnInitDialog takes the first
 * frame from that logic and has PreparePage write the finished page to a temporary file before the
 * base class's OnInitDialog runs. From then on a posted form goes through OnPost to Answer, which
 * either ends the dialog or yields a frame that is handed to the page by script. The outcome is
 * read from the logic after DoModal returns, not from the dialog.
 */
#include "clientmgr/signin/OfflineSignInDialogs.h"


#include "clientmgr/signin/PageResourceIds.h"
#include "clientmgr/signin/ServiceConnection.h"
#include "html/browser/DataFrame.h"
#include "html/browser/PageFileText.h"
#include "html/browser/PostingBrowser.h"
#include "html/browser/SharedPageIds.h"

namespace OfflineSignIn {

namespace {

constexpr int kLoginPage = SignIn::PageIds::kOfflineLoginPage;
constexpr int kLoginScript = SignIn::PageIds::kOfflineLoginScript;
constexpr int kStyleSheet = SignIn::PageIds::kOfflineStyles;
constexpr int kNoConnectionPage = SignIn::PageIds::kNoConnectionPage;
constexpr int kNoConnectionScript = SignIn::PageIds::kNoConnectionScript;
// The pages' shared reader of a data-frame document.
constexpr int kPageDataScript = Html::SharedPageIds::kPageDataScript;

}  // namespace

OfflinePageDlg::OfflinePageDlg(QWidget* parent) : CTaxBrowserDlg(parent)
{
    m_bMargins = false;
}

CTaxBrowser* OfflinePageDlg::CreateBrowser()
{
    return PostingBrowser::ToDialog(*this);
}

void OfflinePageDlg::PreparePage(int pageResource, int scriptResource, const char* pageName,
                                 const char* scriptObject, const std::string& firstFrame)
{
    scriptObject_ = scriptObject;
    styleSheet_.LoadFromResource(kStyleSheet);
    styleSheet_.WriteToTempFile("PrepOfflineLogin.css");
    page_.LoadFromResource(pageResource);
    page_.InsertScriptResource(kPageDataScript);
    page_.InsertScriptResource(scriptResource);
    // The first frame is delivered by the page itself, as a call such as
    // PrepOfflineLogin.receive("..."), so the named object must exist by the time this script
    // runs. JsStringLiteral is needed because quotes or line breaks in the frame would otherwise
    // end the literal early.
    page_.ReplaceNoCase("<!--DATAFRAME-->", "<script>" + scriptObject_ + ".receive(" +
                                                HtmlBrowser::JsStringLiteral(firstFrame) + ");</script>");
    page_.PrepareTemplate();
    lastReply_ = firstFrame;
    // If the file cannot be written, m_strUrl keeps the value it had.
    if (page_.WriteToTempFile(pageName)) m_strUrl = page_.GetFilePath();
}

void OfflinePageDlg::OnPost(const HtmlBrowser::PostedFields& fields)
{
    PostedForm posted;
    for (const auto& [name, value] : fields) posted[std::string(name.c_str())] = std::string(value.c_str());
    std::string out;
    if (Answer(posted, out)) {
        EndDialog(0);
        return;
    }
    // An empty answer leaves both the page and lastReply_ as they were.
    if (out.empty()) return;
    lastReply_ = out;
    if (CTaxBrowser* browser = GetBrowser())
        browser->ExecScript(scriptObject_ + ".receive(" + HtmlBrowser::JsStringLiteral(out) + ");");
}

PrepOfflineLoginBrowserDlg::PrepOfflineLoginBrowserDlg(PrepOfflineLogin& logic, QWidget* parent)
    : OfflinePageDlg(parent), logic_(logic)
{
    m_strTitle = "Offline Sign In";
    SetMinTrackSize(680, 735);
}

bool PrepOfflineLoginBrowserDlg::OnInitDialog()
{
    std::string frame;
    logic_.initDataFrame(frame);
    PreparePage(kLoginPage, kLoginScript, "prepofflinelogin.htm", "PrepOfflineLogin", frame);
    return CTaxBrowserDlg::OnInitDialog();
}

void PrepOfflineLoginBrowserDlg::OnCancel()
{
    // What the page's cancel form posts.
    HtmlBrowser::PostedFields cancel;
    // Going through OnPost leaves the decision to the logic: the dialog ends only if onPost
    // returns true for the cancel form.
    cancel[Tax::xstring("action")] = Tax::xstring("cancel");
    OnPost(cancel);
}

PrepNoConnectionBrowserDlg::PrepNoConnectionBrowserDlg(PrepNoConnection& logic, QWidget* parent)
    : OfflinePageDlg(parent), logic_(logic)
{
    m_strTitle = "No Internet Connection";
    SetMinTrackSize(500, 400);
}

bool PrepNoConnectionBrowserDlg::OnInitDialog()
{
    std::string frame;
    logic_.initDataFrame(frame);
    PreparePage(kNoConnectionPage, kNoConnectionScript, "prepnoconnection.htm", "PrepNoConnection", frame);
    return CTaxBrowserDlg::OnInitDialog();
}

void PrepNoConnectionBrowserDlg::OnCancel()
{
    // No form is posted here, so the result must be set by hand; otherwise the caller would read
    // whatever result the logic held before.
    logic_.setResult(PrepNoConnection::kCancel);
    EndDialog(0);
}

int ProgramOfflineSignInWindow::Run(int reason, const std::string& forceUsername, std::string& user)
{
    // The dialog keeps only a reference to the logic, so the logic is declared first and destroyed
    // last.
    PrepOfflineLogin logic(credentials_, guard_);
    logic.setReason(reason);
    logic.setForceUsername(forceUsername);
    PrepOfflineLoginBrowserDlg dialog(logic);
    dialog.DoModal();
    user = logic.getUsername();
    return logic.getResult();
}

int RunNoConnectionPage(bool hasCredentials)
{
    // The page's refresh repeats the connection test through this callback, while hasCredentials
    // is fixed for the whole run of the page.
    PrepNoConnection logic(hasCredentials, [] { return TestServiceConnection(); });
    PrepNoConnectionBrowserDlg dialog(logic);
    dialog.DoModal();
    return logic.getResult();
}

}  // namespace OfflineSignIn
