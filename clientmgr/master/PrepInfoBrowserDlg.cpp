/*
 * Builds the preparer editor's page once as the dialog opens, then relays forms between that page
 * and `editor_`. The first data frame is put into the page as a script call, and each later reply
 * goes through the same `PrepInfo.receive`, so the page has one way in for data. A posted form
 * comes to OnPost, where the editor decides between a reply and the end of the dialog. Navigation
 * carries no data: the form's address is changed to a marker name that OnBeforeNavigate
 * recognises.
 */
#include "clientmgr/master/PrepInfoBrowserDlg.h"

#include "clientmgr/master/PageResourceIds.h"
#include "clientmgr/master/PracticePageBrowser.h"
#include "html/browser/DataFrame.h"
#include "html/browser/PageFileText.h"
#include "html/browser/SharedPageIds.h"

namespace MasterPrefs {

namespace {

constexpr int kPageResource = PageIds::kPrepInfoPage;
constexpr int kScriptResource = PageIds::kPrepInfoScript;
constexpr int kStyleSheetResource = PageIds::kPrepInfoStyles;
constexpr int kPageDataScriptResource = Html::SharedPageIds::kPageDataScript;
constexpr int kPageFieldsScriptResource = Html::SharedPageIds::kPageFieldsScript;
constexpr int kJQueryResource = Html::SharedPageIds::kJQueryScript;
constexpr int kBootstrapResource = Html::SharedPageIds::kBootstrapScript;
constexpr const char* kDataFrameName = "prepinfo_dataframe.htm";

}  // namespace

PrepInfoBrowserDlg::PrepInfoBrowserDlg(IMasterPrefsServices& services, QWidget* parent)
    : CTaxBrowserDlg(parent), editor_(services)
{
    m_strTitle = "Edit Preparer Information";
    m_bMargins = false;
    SetMinTrackSize(700, 1000);
}

PrepInfoBrowserDlg::~PrepInfoBrowserDlg() = default;

CTaxBrowser* PrepInfoBrowserDlg::CreateBrowser()
{
    return PracticePageBrowser::ToDialog(*this);
}

bool PrepInfoBrowserDlg::OnInitDialog()
{
    styleSheet_.LoadFromResource(kStyleSheetResource);
    styleSheet_.WriteToTempFile("PrepInfo.css");
    bootstrapSheet_.WriteSharedSheet(Html::SharedPageIds::kBootstrapStyles);
    fixedWidthSheet_.WriteSharedSheet(Html::SharedPageIds::kNoResponsivenessStyles);
    Html::DataFrameFields fields;
    editor_.InitDataFrame(fields);
    // Set after the editor has filled the fields, so this value stands whatever the editor put
    // under the same key.
    fields["action"] = "InitDataFrame";
    mainPage_.LoadFromResource(kPageResource);
    for (const int script : {kJQueryResource, kBootstrapResource, kPageDataScriptResource, kPageFieldsScriptResource,
                             kScriptResource})
        mainPage_.InsertScriptResource(script);
    // The page's own target becomes the name OnBeforeNavigate looks for; the two must stay the
    // same constant.
    mainPage_.ReplaceNoCase("../formvale.dll/PrepInfo", kDataFrameName);
    mainPage_.ReplaceNoCase("<!--DATAFRAME-->",
                            "<script>PrepInfo.receive(" +
                                HtmlBrowser::JsStringLiteral(Html::DataFrameDocument(Html::DataFrameForm(fields))) +
                                ");</script>");
    mainPage_.PrepareTemplate();
    // The page carries the preparer's SSN and PTIN: it is served from
    // memory and never written to the page folder.
    if (mainPage_.KeepInMemory("prepinfo.htm")) m_strUrl = mainPage_.GetFileName();
    // Comes last because `m_strUrl` has to name the finished page before the base class takes
    // over.
    return CTaxBrowserDlg::OnInitDialog();
}

void PrepInfoBrowserDlg::OnPost(const HtmlBrowser::PostedFields& fields)
{
    Html::DataFrameFields reply;
    if (!editor_.DispatchAction(fields, reply)) {
        EndDialog(0);
        return;
    }
    // Kept before the browser is asked for, so LastReply holds the reply even when there is no
    // browser to run the script.
    lastReply_ = Html::DataFrameDocument(Html::DataFrameForm(reply));
    if (CTaxBrowser* browser = GetBrowser())
        browser->ExecScript("PrepInfo.receive(" + HtmlBrowser::JsStringLiteral(lastReply_) + ");");
}

int PrepInfoBrowserDlg::OnBeforeNavigate(const std::string& address, int frame)
{
    // A match anywhere in the address is enough, whatever path or query surrounds the name; such
    // an address does not reach the base class.
    if (address.find(kDataFrameName) != std::string::npos) return 1;
    return CTaxBrowserDlg::OnBeforeNavigate(address, frame);
}

}  // namespace MasterPrefs
