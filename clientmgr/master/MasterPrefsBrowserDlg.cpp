#include "clientmgr/master/MasterPrefsBrowserDlg.h"

#include <QPointer>
#include <QVariant>

#include "clientmgr/master/PageResourceIds.h"
#include "clientmgr/master/PracticePageBrowser.h"
#include "html/browser/DataFrame.h"
#include "html/browser/PageFileText.h"
#include "html/browser/SharedPageIds.h"
#include "platform/core/Prompt.h"

namespace MasterPrefs {

namespace {

constexpr int kMainPageResource = PageIds::kMasterPrefsPage;
constexpr int kMainScriptResource = PageIds::kMasterPrefsScript;
constexpr int kStyleSheetResource = PageIds::kMasterPrefsStyles;
// Reading the program's answers, shared with the preparer editor's page.
constexpr int kPageDataScriptResource = Html::SharedPageIds::kPageDataScript;
// The fields' key filters and checks by data type.
constexpr int kPageFieldsScriptResource = Html::SharedPageIds::kPageFieldsScript;
// The tabs in the order their fragments go into the page.
constexpr int kBuildOrder[] = {kPreparers, kPractice, kClientStatus, kSecurity, kDirectories, kGeneral};

}  // namespace

MasterPrefsBrowserDlg::MasterPrefsBrowserDlg(IMasterPrefsServices& services, QWidget* parent)
    : CTaxBrowserDlg(parent), pageSet_(services)
{
    m_strTitle = "Preparer Master Information";
    // The page has its own Close and Help.
    m_bMargins = false;
    SetMinTrackSize(840, 1200);
}

MasterPrefsBrowserDlg::~MasterPrefsBrowserDlg() = default;

CTaxBrowser* MasterPrefsBrowserDlg::CreateBrowser()
{
    return PracticePageBrowser::ToDialog(*this);
}

bool MasterPrefsBrowserDlg::OnInitDialog()
{
    styleSheet_.LoadFromResource(kStyleSheetResource);
    // Served from memory like the page: an opening writes (and syncs)
    // nothing, which on a busy disk was most of the program's share.
    styleSheet_.KeepInMemory("MasterPrefs.css");

    mainPage_.LoadFromResource(kMainPageResource);
    mainPage_.ReplaceNoCase("../formvale.dll/PrepMasterPrefs", "masterprefs_dataframe.htm");
    mainPage_.InsertScriptResource(kPageDataScriptResource);
    mainPage_.InsertScriptResource(kPageFieldsScriptResource);
    mainPage_.InsertScriptResource(kMainScriptResource);
    // Each tab's first answer travels inside the page, as text its script
    // reads as it reads every later answer.
    std::string initial = "<script>MasterPrefs.start({\"main\": " +
                          HtmlBrowser::JsStringLiteral(Html::DataFrameDocument(pageSet_.writeInitDataFrame()));
    for (const int page : kBuildOrder) {
        const PageInfo& info = InfoOf(page);
        if (pageSet_.isPageHidden(page)) continue;
        Html::HtmlPageFile fragment;
        fragment.LoadFromResource(info.pageResource);
        fragment.ReplaceNoCase("../formvale.dll/PrepMasterPrefs", info.dataFrameFile);
        if (info.scriptResource != 0) mainPage_.InsertScriptResource(info.scriptResource);
        mainPage_.ReplaceNoCase(info.includeMarker, fragment.GetText());
        initial += ", \"" + std::to_string(page) + "\": " +
                   HtmlBrowser::JsStringLiteral(Html::DataFrameDocument(pageSet_.pageInitBody(page)));
    }
    initial += "});</script>";
    mainPage_.ReplaceNoCase("<!--DATAFRAMES-->", initial);
    mainPage_.PrepareTemplate();
    // The Practice tab carries the firm's EIN: served from memory, never
    // written to the page folder.
    if (mainPage_.KeepInMemory("masterprefs.htm")) m_strUrl = mainPage_.GetFileName();
    return CTaxBrowserDlg::OnInitDialog();
}

void MasterPrefsBrowserDlg::OnPost(const HtmlBrowser::PostedFields& fields)
{
    const PostAnswer answer = pageSet_.onPost(fields);
    if (!answer.dataFrameFile.empty()) {
        const std::string text = Html::DataFrameDocument(answer.body);
        answers_[answer.page] = text;
        if (CTaxBrowser* browser = GetBrowser())
            browser->ExecScript("MasterPrefs.receive(" +
                                HtmlBrowser::JsStringLiteral(answer.page < 0 ? "main" : std::to_string(answer.page)) +
                                ", " + HtmlBrowser::JsStringLiteral(text) + ");");
    }
    if (answer.close) EndDialog(0);
}

void MasterPrefsBrowserDlg::OnCancel()
{
    CTaxBrowser* browser = GetBrowser();
    if (browser == nullptr || !isVisible()) {
        EndDialog(0);
        return;
    }
    // A page whose script did not run cannot close itself: closed here.
    browser->ExecScript("typeof MasterPrefs !== 'undefined' && (MasterPrefs.onOK(), true)",
                        [self = QPointer<MasterPrefsBrowserDlg>(this)](const QVariant& closing) {
                            if (self && !closing.toBool()) self->EndDialog(0);
                        });
}

int MasterPrefsBrowserDlg::OnBeforeNavigate(const std::string& address, int frame)
{
    // The page's posts are answered in place: nothing navigates to them.
    if (address.find("masterprefs_") != std::string::npos) return 1;
    return CTaxBrowserDlg::OnBeforeNavigate(address, frame);
}

}  // namespace MasterPrefs
