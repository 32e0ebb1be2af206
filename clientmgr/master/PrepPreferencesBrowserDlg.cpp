/*
 * Shows the preferences page and ends with its first post. As the dialog opens, OnInitDialog takes
 * the data frame from `prefs_`, sets it into the page as a start call, writes the page to a file
 * and points the browser at it. From then on the page works by itself, since current values and
 * defaults are both in that frame. OnPost hands the form to `prefs_` and turns the answer into the
 * dialog's result; no reply goes back to the page.
 */
#include "clientmgr/master/PrepPreferencesBrowserDlg.h"

#include "clientmgr/master/PageResourceIds.h"
#include "clientmgr/master/PracticePageBrowser.h"
#include "html/browser/DataFrame.h"
#include "html/browser/PageFileText.h"
#include "html/browser/SharedPageIds.h"
#include "platform/core/Prompt.h"

namespace MasterPrefs {

namespace {

constexpr int kPageResource = PageIds::kPrepPrefsPage;
constexpr int kScriptResource = PageIds::kPrepPrefsScript;
constexpr int kStyleSheetResource = PageIds::kPrepPrefsStyles;
constexpr int kPageDataScriptResource = Html::SharedPageIds::kPageDataScript;
constexpr int kPageFieldsScriptResource = Html::SharedPageIds::kPageFieldsScript;
constexpr int kJQueryResource = Html::SharedPageIds::kJQueryScript;
constexpr int kBootstrapResource = Html::SharedPageIds::kBootstrapScript;
constexpr const char* kDataFrameName = "PrepPreferences_dataframe.htm";

// Goes into the page only when `auditOffer_` is set. The name has to match the "showQrdOffer" key
// of the preferences, which both fills the box and reads it from the post.
constexpr const char* kAuditOfferBox =
    "<div class=\"col-xs-12\"><input type=\"checkbox\" id=\"showQrdOffer\" name=\"showQrdOffer\" /> <label "
    "for=\"showQrdOffer\"> Show offer for Dedazoviru Veve Audit Assistance</label></div>";

}  // namespace

PrepPreferencesBrowserDlg::PrepPreferencesBrowserDlg(IMasterPrefsServices& services, bool auditOffer, QWidget* parent)
    : CTaxBrowserDlg(parent), prefs_(services), auditOffer_(auditOffer)
{
    m_strTitle = "Preparer Preferences";
    // The page has its own Cancel, Help and Ok.
    m_bMargins = false;
    m_bPrintButton = false;
    m_bCloseButton = false;
    SetMinTrackSize(720, 790);
}

PrepPreferencesBrowserDlg::~PrepPreferencesBrowserDlg() = default;

CTaxBrowser* PrepPreferencesBrowserDlg::CreateBrowser()
{
    return PracticePageBrowser::ToDialog(*this);
}

bool PrepPreferencesBrowserDlg::OnInitDialog()
{
    styleSheet_.LoadFromResource(kStyleSheetResource);
    styleSheet_.WriteToTempFile("PrepPreferences.css");
    bootstrapSheet_.WriteSharedSheet(Html::SharedPageIds::kBootstrapStyles);

    // The frame is fixed here, so a tab chosen through Preferences() must be set before the dialog
    // opens.
    dataFrame_ = Html::DataFrameDocument(Html::DataFrameForm(prefs_.DataFrame()));
    mainPage_.LoadFromResource(kPageResource);
    for (const int script : {kJQueryResource, kBootstrapResource, kPageDataScriptResource, kPageFieldsScriptResource,
                             kScriptResource})
        mainPage_.InsertScriptResource(script);
    if (auditOffer_) mainPage_.ReplaceNoCase("<%QRDOFFER%>", kAuditOfferBox);
    mainPage_.ReplaceNoCase("<!--DATAFRAME-->",
                            "<script>PrepPreferences.start(" + HtmlBrowser::JsStringLiteral(dataFrame_) + ");</script>");
    mainPage_.PrepareTemplate();
    // The address is set only when the file could be written, and before the base class takes
    // over.
    if (mainPage_.WriteToTempFile("PrepPreferences.htm")) m_strUrl = mainPage_.GetFilePath();
    return CTaxBrowserDlg::OnInitDialog();
}

void PrepPreferencesBrowserDlg::OnPost(const HtmlBrowser::PostedFields& fields)
{
    // The preferences are stored before EndDialog is called, because its argument is worked out
    // first.
    EndDialog(prefs_.OnPost(fields) ? platform::IDOK : 0);
}

int PrepPreferencesBrowserDlg::OnBeforeNavigate(const std::string& address, int frame)
{
    // Addresses naming the data frame are answered here; the rest follow the base class.
    if (address.find(kDataFrameName) != std::string::npos) return 1;
    return CTaxBrowserDlg::OnBeforeNavigate(address, frame);
}

}  // namespace MasterPrefs
