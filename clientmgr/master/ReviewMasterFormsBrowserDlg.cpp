/*
 * Builds the review page from program resources, seeds it with the first data frame, and then
 * answers the page's posts with script calls instead of navigation. OnInitDialog writes the style
 * sheets and the page to temporary files and sets m_strUrl before handing over to the base class.
 * Later posts arrive in OnPost, where review_ decides whether the dialog ends or the page receives
 * a newly read frame. dataFrame_ holds the latest frame on both paths.
 */
#include "clientmgr/master/ReviewMasterFormsBrowserDlg.h"

#include "clientmgr/master/PageResourceIds.h"
#include "html/browser/DataFrame.h"
#include "html/browser/PageFileText.h"
#include "html/browser/SharedPageIds.h"
#include "platform/core/Prompt.h"

namespace MasterPrefs {

namespace {

constexpr int kShellResource = PageIds::kReviewShellPage;
constexpr int kBodyResource = PageIds::kReviewPage;
constexpr int kScriptResource = PageIds::kReviewScript;
constexpr int kStyleSheetResource = PageIds::kReviewStyles;
constexpr int kShellStyleSheetResource = PageIds::kReviewShellStyles;
// Shared by two places that must agree: the address written into the page body, and the test in
// OnBeforeNavigate that recognises it.
constexpr const char* kDataFrameName = "ReviewMasterForms_dataframe.htm";

}  // namespace

CReviewMasterFormsBrowserDlg::CReviewMasterFormsBrowserDlg(IReviewMasterFormsServices& services, QWidget* parent)
    : CTaxBrowserDlg(parent), review_(services)
{
    m_strTitle = "Review Master Forms";
    // The page has its own Close.
    m_bMargins = false;
    m_bPrintButton = false;
    m_bCloseButton = false;
    SetMinTrackSize(715, 665);
}

CReviewMasterFormsBrowserDlg::~CReviewMasterFormsBrowserDlg() = default;

CTaxBrowser* CReviewMasterFormsBrowserDlg::CreateBrowser()
{
    return PostingBrowser::ToDialog(*this);
}

bool CReviewMasterFormsBrowserDlg::OnInitDialog()
{
    // The entries refer to the dialog's own members, so the loop fills the files that stay alive
    // with the dialog, not copies.
    const struct {
        Html::HtmlPageFile& file;
        int resource;
        const char* name;
    } sheets[] = {
        {styleSheet_, kStyleSheetResource, "ReviewMasterForms.css"},
        {shellStyleSheet_, kShellStyleSheetResource, "ReviewMasterFormsShell.css"},
    };
    for (const auto& sheet : sheets) {
        sheet.file.LoadFromResource(sheet.resource);
        sheet.file.PrepareTemplate();
        sheet.file.WriteToTempFile(sheet.name);
    }
    productStyleSheet_.WriteSharedSheet(Html::SharedPageIds::kQuorinStyles);
    bootstrapSheet_.WriteSharedSheet(Html::SharedPageIds::kBootstrapStyles);

    Html::HtmlPageFile body;
    body.LoadFromResource(kBodyResource);
    // Must run before the body's text is merged into the shell below, so that the merged page
    // already carries the name OnBeforeNavigate looks for.
    body.ReplaceNoCase("../formvale.dll/ReviewMasterForms", kDataFrameName);
    dataFrame_ = Html::DataFrameDocument(Html::DataFrameForm(review_.writeDataForm()));

    shellPage_.LoadFromResource(kShellResource);
    shellPage_.InsertScriptResource(kScriptResource);
    shellPage_.ReplaceNoCase("<!-- #include file=\"ReviewMasterForms.asp\" -->", body.GetText());
    // The first data frame travels inside the page; later ones come back as
    // answers to the page's posts.
    shellPage_.ReplaceNoCase("<!--DATAFRAME-->", "<script>ReviewMasterForms.start(" +
                                                     HtmlBrowser::JsStringLiteral(dataFrame_) +
                                                     "); ReviewMasterForms.init('dataframe');</script>");
    // Runs after the body and the first frame are in place, so the whole merged text is prepared
    // at once.
    shellPage_.PrepareTemplate();
    // When the write fails, m_strUrl keeps its earlier value and the base class still starts the
    // dialog.
    if (shellPage_.WriteToTempFile("ReviewMasterForms.htm")) m_strUrl = shellPage_.GetFilePath();
    return CTaxBrowserDlg::OnInitDialog();
}

void CReviewMasterFormsBrowserDlg::OnPost(const HtmlBrowser::PostedFields& fields)
{
    Html::DataFrameFields answer;
    if (!review_.onSubmit(fields, answer)) {
        EndDialog(0);
        return;
    }
    // Stored before the browser is looked up, so DataFrameText() gives the new answer even when
    // there is no browser to receive it.
    dataFrame_ = Html::DataFrameDocument(Html::DataFrameForm(answer));
    if (CTaxBrowser* browser = GetBrowser())
        browser->ExecScript("ReviewMasterForms.receive(" + HtmlBrowser::JsStringLiteral(dataFrame_) + ");");
}

int CReviewMasterFormsBrowserDlg::OnBeforeNavigate(const std::string& address, int frame)
{
    // The page's posts are answered in place: nothing navigates to them.
    if (address.find(kDataFrameName) != std::string::npos) return 1;
    // The test above finds the name anywhere in the address, so a folder in front or a query
    // behind it makes no difference; other addresses get the base class's decision.
    return CTaxBrowserDlg::OnBeforeNavigate(address, frame);
}

}  // namespace MasterPrefs
