/*
 * Hosts the import wizard and the import source as pages that talk to their logic objects through
 * posts and script calls. Both dialogs follow one path: OnInitDialog builds the page around the
 * logic's first answer, OnPost passes each post to the logic, and the reply is either the end of
 * the dialog or a receive call on the page's script object. The helpers take that object's name,
 * so it must match the name the page's script defines.
 */
#include "clientmgr/prepimport/PrepImportDialogs.h"

#include <QPointer>
#include <QVariant>

#include "clientmgr/prepimport/PageResourceIds.h"
#include "html/browser/DataFrame.h"
#include "html/browser/PageFileText.h"
#include "html/browser/SharedPageIds.h"

namespace PrepImport {

namespace {

constexpr int kWizardPage = PageIds::kWizardPage;
constexpr int kWizardScript = PageIds::kWizardScript;
constexpr int kSourcePage = PageIds::kSourcePage;
constexpr int kSourceScript = PageIds::kSourceScript;
// Reading the program's answers, shared with the master information's pages.
constexpr int kPageDataScript = Html::SharedPageIds::kPageDataScript;

// Gives a call such as PrepImportWizard.receive("...");, with the document quoted as a script
// string. Empty fields produce a document around empty text instead of an empty form, so the page
// still gets an answer it can read.
std::string ReceiveScript(const char* object, const Html::DataFrameFields& fields)
{
    const std::string text = Html::DataFrameDocument(fields.empty() ? std::string() : Html::DataFrameForm(fields));
    return std::string(object) + ".receive(" + HtmlBrowser::JsStringLiteral(text) + ");";
}

// The page's cancel, or the dialog's own when its script never ran.
void CancelThroughPage(CTaxBrowserDlg& dialog, const char* object)
{
    // Without a browser, or before the dialog is visible, there is no page to ask, so the dialog
    // ends at once.
    CTaxBrowser* browser = dialog.GetBrowser();
    if (browser == nullptr || !dialog.isVisible()) {
        dialog.EndDialog(0);
        return;
    }
    // The comma expression yields true whatever onCancel returns. If the object was never defined,
    // the && stops at false and onCancel is not called.
    const std::string script =
        std::string("typeof ") + object + " !== 'undefined' && (" + object + ".onCancel(), true)";
    // A true result leaves the closing to the page; a false or empty one ends the dialog here. The
    // guarded pointer becomes null if the dialog is destroyed before the result arrives, so the
    // callback then does nothing.
    browser->ExecScript(script, [self = QPointer<CTaxBrowserDlg>(&dialog)](const QVariant& posted) {
        if (self && !posted.toBool()) self->EndDialog(0);
    });
}

// Loads, fills and writes one page. url is assigned only after a successful write, so on false it
// keeps its earlier value.
bool BuildPage(Html::HtmlPageFile& page, int pageResource, int scriptResource, const std::string& firstAnswer,
               const char* fileName, std::string& url)
{
    page.LoadFromResource(pageResource);
    page.InsertScriptResource(kPageDataScript);
    page.InsertScriptResource(scriptResource);
    // The prior year, one less than the 2016 in both dialogs' titles; they have to move together.
    page.ReplaceNoCase("<!LASTYEAR>", "2015");
    // The first answer travels inside the page, read as every later one.
    page.ReplaceNoCase("<!--DATAFRAME-->", "<script>" + firstAnswer + "</script>");
    page.PrepareTemplate();
    if (!page.WriteToTempFile(fileName)) return false;
    url = page.GetFilePath();
    return true;
}

}  // namespace

CTaxBrowser* PostedPageDlg::CreateBrowser()
{
    // A post may open a sign-in or a file picker: the page's call returns first.
    return PostingBrowser::ToDialog(*this);
}

// ---- import wizard ----

PrepImportWizardBrowserDlg::PrepImportWizardBrowserDlg(IImportEnvironment& env, PrepImportWizard::ChooseFile chooseFile,
                                                       PriorYearFiles files, QWidget* parent)
    : PostedPageDlg(parent), logic_(env, std::move(chooseFile), std::move(files))
{
    m_strTitle = "Quorin 2016 Preparer Edition";
    m_bMargins = false;
    SetMinTrackSize(600, 900);
}

PrepImportWizardBrowserDlg::~PrepImportWizardBrowserDlg() = default;

bool PrepImportWizardBrowserDlg::OnInitDialog()
{
    // initDataFrame is evaluated as an argument, so the logic has its first answer ready before
    // the page is loaded. BuildPage writes the address straight into m_strUrl, which must happen
    // before the base class's OnInitDialog.
    BuildPage(page_, kWizardPage, kWizardScript, ReceiveScript("PrepImportWizard", logic_.initDataFrame()),
              "prepimportwizard.htm", m_strUrl);
    return CTaxBrowserDlg::OnInitDialog();
}

void PrepImportWizardBrowserDlg::OnPost(const std::map<std::string, std::string>& posted)
{
    const PrepImportWizard::Answer answer = logic_.onPostForm(posted);
    // When the logic is done, its fields are not sent: the dialog ends and no script runs.
    if (!answer.keepOpen) {
        EndDialog(0);
        return;
    }
    // Sent even when the fields are empty, so a post that keeps the dialog open is still answered.
    if (CTaxBrowser* browser = GetBrowser()) browser->ExecScript(ReceiveScript("PrepImportWizard", answer.fields));
}

void PrepImportWizardBrowserDlg::OnCancel() { CancelThroughPage(*this, "PrepImportWizard"); }

// ---- import source ----

PrepImportSourceBrowserDlg::PrepImportSourceBrowserDlg(IImportEnvironment& env, PrepImportSource::Hooks hooks,
                                                       QWidget* parent)
    : PostedPageDlg(parent), logic_(env, std::move(hooks))
{
    m_strTitle = "Quorin 2016 Preparer Edition";
    m_bMargins = false;
    SetMinTrackSize(475, 700);
}

PrepImportSourceBrowserDlg::~PrepImportSourceBrowserDlg() = default;

bool PrepImportSourceBrowserDlg::OnInitDialog()
{
    // Same order as in the wizard: first answer, page file, then the base class's setup. The two
    // pages use different file names, so neither overwrites the other's.
    BuildPage(page_, kSourcePage, kSourceScript, ReceiveScript("PrepImportSource", logic_.initDataFrame()),
              "prepimportsource.htm", m_strUrl);
    return CTaxBrowserDlg::OnInitDialog();
}

void PrepImportSourceBrowserDlg::OnPost(const std::map<std::string, std::string>& posted)
{
    const PrepImportSource::Answer answer = logic_.handlePost(posted);
    // keepOpen alone decides here; fields that come with a closing answer are ignored.
    if (!answer.keepOpen) {
        EndDialog(0);
        return;
    }
    if (CTaxBrowser* browser = GetBrowser()) browser->ExecScript(ReceiveScript("PrepImportSource", answer.fields));
}

// The name passed must be this page's own script object; with another one the typeof test would
// fail and the dialog would close without the page's cancel.
void PrepImportSourceBrowserDlg::OnCancel() { CancelThroughPage(*this, "PrepImportSource"); }

}  // namespace PrepImport
