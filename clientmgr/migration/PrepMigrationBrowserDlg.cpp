/*
 * Shows the migration page and carries its answers between data_ and the page's script. The first
 * frame is built into the page, and later ones go through ShowFrame, so frame_ is always the
 * latest answer. OnPost turns the page's action into an end, a finish or another continue.
 */
#include "clientmgr/migration/PrepMigrationBrowserDlg.h"

#include "clientmgr/migration/PageResourceIds.h"
#include "foundation/strings/HtmlEscape.h"
#include "html/browser/PageFileText.h"
#include "html/browser/SharedPageIds.h"
#include "platform/core/Prompt.h"

namespace ClientMgr {

namespace {

constexpr int kPageResource = PageIds::kMigrationPage;
constexpr int kScriptResource = PageIds::kMigrationScript;
constexpr int kPageDataScriptResource = Html::SharedPageIds::kPageDataScript;

}  // namespace

PrepMigrationBrowserDlg::PrepMigrationBrowserDlg(Tax::PrepMigrationHost host, PrepApiClient& session,
                                                 std::string supportPhone, QWidget* parent)
    : CTaxBrowserDlg(parent), data_(std::move(host), session), supportPhone_(std::move(supportPhone))
{
    m_strTitle = "Preparer Data Migration";
    m_bMargins = false;
    m_bPrintButton = false;
    m_bCloseButton = false;
    SetMinTrackSize(475, 700);
}

PrepMigrationBrowserDlg::~PrepMigrationBrowserDlg() = default;

CTaxBrowser* PrepMigrationBrowserDlg::CreateBrowser()
{
    return PostingBrowser::ToDialog(*this);
}

bool PrepMigrationBrowserDlg::OnInitDialog()
{
    frame_ = data_.initDataFrame();
    mainPage_.LoadFromResource(kPageResource);
    mainPage_.InsertScriptResource(kPageDataScriptResource);
    mainPage_.InsertScriptResource(kScriptResource);
    // The phone text is escaped because it becomes page markup: an "&" in it is written as an
    // entity and shows as typed. The search text has to match the page's empty span, apart from
    // case.
    mainPage_.ReplaceNoCase("<span id=\"prepPhoneNumber\"></span>",
                            "<span id=\"prepPhoneNumber\">" + Tax::HtmlEscape(supportPhone_) + "</span>");
    mainPage_.ReplaceNoCase("<!--DATAFRAME-->",
                            "<script>PrepMigrate.receive(" + HtmlBrowser::JsStringLiteral(frame_) + ");</script>");
    // Comes after the replacements and before the write, so the file holds the finished page.
    mainPage_.PrepareTemplate();
    if (mainPage_.WriteToTempFile("prepmigration.htm")) m_strUrl = mainPage_.GetFilePath();
    return CTaxBrowserDlg::OnInitDialog();
}

// frame_ is updated first, so LastFrame() is current even when no browser is there to run the
// script.
void PrepMigrationBrowserDlg::ShowFrame(const std::string& frame)
{
    frame_ = frame;
    if (auto* browser = dynamic_cast<CTaxBrowser*>(GetBrowserWnd()))
        browser->ExecScript("PrepMigrate.receive(" + HtmlBrowser::JsStringLiteral(frame) + ");");
}

void PrepMigrationBrowserDlg::OnPost(const std::map<std::string, std::string>& posted)
{
    const auto action = posted.find("action");
    if (action == posted.end()) return;
    // Cancel ends the dialog without calling data_, so this post itself changes nothing in the
    // migration.
    if (action->second == "cancel") {
        EndDialog(platform::IDOK);
        return;
    }
    // doFinish runs before the dialog ends, because the caller reads Data().isFinished() once it
    // is closed.
    if (action->second == "finish") {
        data_.doFinish();
        EndDialog(platform::IDOK);
        return;
    }
    // The copy's answer is shown in the same page and the dialog stays open, so the user can still
    // finish or cancel after reading its errors.
    ShowFrame(data_.onContinue());
}

void PrepMigrationBrowserDlg::OnCancel()
{
    // Escape and the close box leave through the page, as its Cancel does.
    if (auto* browser = dynamic_cast<CTaxBrowser*>(GetBrowserWnd()))
        browser->ExecScript("PrepMigrate.onCancel();");
    else
        EndDialog(platform::IDOK);
}

int PrepMigrationBrowserDlg::OnBeforeNavigate(const std::string& address, int frame)
{
    return CTaxBrowserDlg::OnBeforeNavigate(address, frame);
}

}  // namespace ClientMgr
