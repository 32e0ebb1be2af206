/*
 * Shows the preparer's e-file wizard as a page that gets its content as data frames from data_.
 * The first frame is placed in the page before it is written to its temporary file; later ones
 * answer posts through PrepEFileWizard.receive. data_ decides after each post whether the wizard
 * goes on, and frame_ keeps the last frame handed over.
 */
#include "clientmgr/migration/PrepEFileWizardBrowserDlg.h"

#include "clientmgr/migration/PageResourceIds.h"
#include "html/browser/PageFileText.h"
#include "html/browser/SharedPageIds.h"
#include "platform/core/Prompt.h"

namespace ClientMgr {

namespace {

constexpr int kPageResource = PageIds::kEFileWizardPage;
constexpr int kScriptResource = PageIds::kEFileWizardScript;
constexpr int kPageDataScriptResource = Html::SharedPageIds::kPageDataScript;

}  // namespace

PrepEFileWizardBrowserDlg::PrepEFileWizardBrowserDlg(Tax::PrepEFileCheckHost host, PrepApiClient& client,
                                                     QWidget* parent)
    : CTaxBrowserDlg(parent), data_(std::move(host), client)
{
    m_strTitle = "Preparer E-File Wizard";
    m_bMargins = false;
    m_bPrintButton = false;
    m_bCloseButton = false;
    SetMinTrackSize(475, 700);
}

PrepEFileWizardBrowserDlg::~PrepEFileWizardBrowserDlg() = default;

CTaxBrowser* PrepEFileWizardBrowserDlg::CreateBrowser()
{
    return PostingBrowser::ToDialog(*this);
}

bool PrepEFileWizardBrowserDlg::OnInitDialog()
{
    // With nothing to show, the dialog ends before a page is built or the base class's setup runs;
    // endedAtStart_ lets the caller tell this from an end by post, since both give IDOK.
    if (!data_.initDataFrame(frame_)) {
        endedAtStart_ = true;
        EndDialog(platform::IDOK);
        return false;
    }
    mainPage_.LoadFromResource(kPageResource);
    mainPage_.InsertScriptResource(kPageDataScriptResource);
    mainPage_.InsertScriptResource(kScriptResource);
    // The identity (SSN, PTIN) reaches the page as a script string, never
    // as a file of its own.
    mainPage_.ReplaceNoCase("<!--DATAFRAME-->",
                            "<script>PrepEFileWizard.receive(" + HtmlBrowser::JsStringLiteral(frame_) + ");</script>");
    mainPage_.PrepareTemplate();
    if (mainPage_.WriteToTempFile("prepefilewizard.htm")) m_strUrl = mainPage_.GetFilePath();
    return CTaxBrowserDlg::OnInitDialog();
}

void PrepEFileWizardBrowserDlg::OnPost(const std::map<std::string, std::string>& posted)
{
    std::string next;
    // On false the dialog ends and next is dropped, so LastFrame() still gives the frame shown
    // last.
    if (!data_.handlePost(posted, next)) {
        EndDialog(platform::IDOK);
        return;
    }
    frame_ = next;
    if (auto* browser = dynamic_cast<CTaxBrowser*>(GetBrowserWnd()))
        browser->ExecScript("PrepEFileWizard.receive(" + HtmlBrowser::JsStringLiteral(next) + ");");
}

// With a browser present the dialog stays open here and the page's onCancel takes over; only
// without one does it end directly.
void PrepEFileWizardBrowserDlg::OnCancel()
{
    if (auto* browser = dynamic_cast<CTaxBrowser*>(GetBrowserWnd()))
        browser->ExecScript("PrepEFileWizard.onCancel();");
    else
        EndDialog(platform::IDOK);
}

}  // namespace ClientMgr
