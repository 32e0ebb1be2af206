/*
 * Shows the storage choice, the setup wizard and the e-mail invitation as browser dialogs around
 * the classes that hold their logic. Each OnInitDialog builds one page from resources, puts the
 * first data into it as a script call and sets the address before the base class opens it. Posts
 * come back through OnPost, which passes them to the logic and closes the dialog when the outcome
 * or the page asks for it. Cancelling goes through the page's own script first, with a direct
 * close as the fallback.
 */
#include "clientmgr/setup/SetupBrowserDlgs.h"

#include <QPointer>
#include <QVariant>
#include <optional>

#include "clientmgr/master/MasterPrefsPageController.h"
#include "clientmgr/master/PageResourceIds.h"
#include "clientmgr/master/PracticePageBrowser.h"
#include "clientmgr/setup/PageResourceIds.h"
#include "html/browser/DataFrame.h"
#include "html/browser/PageFileText.h"
#include "html/browser/SharedPageIds.h"
#include "online/http/ServerInfo.h"
#include "platform/core/Prompt.h"
#include "view/controls/WaitCursor.h"

namespace Setup {

namespace {

// Reading the program's answers (the master information's shared script).
constexpr int kPageDataScript = Html::SharedPageIds::kPageDataScript;
// The key filters and checks of the embedded Practice tab's fields.
constexpr int kPageFieldsScript = Html::SharedPageIds::kPageFieldsScript;
constexpr int kStoragePage = PageIds::kStoragePage;
constexpr int kStorageScript = PageIds::kStorageScript;
constexpr int kStorageStyle = PageIds::kStorageStyle;
constexpr int kStartupPage = PageIds::kStartupPage;
constexpr int kStartupScript = PageIds::kStartupScript;
constexpr int kStartupStyle = PageIds::kStartupStyle;
constexpr int kInviteSelfPage = PageIds::kInviteSelfPage;
constexpr int kInviteSelfScript = PageIds::kInviteSelfScript;
constexpr int kInvitePage = PageIds::kInvitePage;
constexpr int kInviteScript = PageIds::kInviteScript;
constexpr int kInviteStyle = PageIds::kInviteStyle;
// The master information's style sheet and its two tabs the wizard shows.
constexpr int kPrefsStyle = MasterPrefs::PageIds::kMasterPrefsStyles;
constexpr int kFirmPage = MasterPrefs::PageIds::kFirmPage;
constexpr int kFirmScript = MasterPrefs::PageIds::kFirmScript;
constexpr int kPreparersPage = MasterPrefs::PageIds::kPreparersPage;
constexpr int kPreparersScript = MasterPrefs::PageIds::kPreparersScript;
// The review of the master forms, the wizard's last step.
constexpr int kReviewFormsPage = MasterPrefs::PageIds::kReviewPage;
constexpr int kReviewFormsScript = MasterPrefs::PageIds::kReviewScript;
constexpr int kReviewFormsStyle = MasterPrefs::PageIds::kReviewStyles;

// Empty fields give a document without a form, so a page whose logic supplied no data still
// receives a well-formed answer.
std::string DataFrameText(const Html::DataFrameFields& fields)
{
    return Html::DataFrameDocument(fields.empty() ? std::string() : Html::DataFrameForm(fields));
}

// The page's Cancel (or Close) runs through its script; a page whose script
// never ran cannot close itself and is closed here.
void RunPageClose(CTaxBrowserDlg& dialog, const std::string& call)
{
    // With no browser or a hidden dialog there is no page to ask, so the dialog ends at once.
    CTaxBrowser* browser = dialog.GetBrowser();
    if (browser == nullptr || !dialog.isVisible()) {
        dialog.EndDialog(0);
        return;
    }
    // The name before the dot is tested first: "PrepStorage.onCancel()" becomes "typeof
    // PrepStorage !== 'undefined' && (PrepStorage.onCancel(), true)". The result is true once the
    // call has run, whatever the call itself returns, and false when the script's object is
    // missing. The reply may come after the dialog is gone, hence the QPointer.
    browser->ExecScript("typeof " + call.substr(0, call.find('.')) + " !== 'undefined' && (" + call + ", true)",
                        [self = QPointer<CTaxBrowserDlg>(&dialog)](const QVariant& closing) {
                            if (self && !closing.toBool()) self->EndDialog(0);
                        });
}

}  // namespace

// --- the storage choice ---

PrepStorageBrowserDlg::PrepStorageBrowserDlg(IPrepStorageHost& host, QWidget* parent)
    : CTaxBrowserDlg(parent), logic_(host)
{
    m_strTitle = "Quorin 2016 Preparer Edition Setup Wizard";
    m_bMargins = false;
    SetMinTrackSize(475, 700);
}

PrepStorageBrowserDlg::~PrepStorageBrowserDlg() = default;

CTaxBrowser* PrepStorageBrowserDlg::CreateBrowser()
{
    // A post may open another dialog: it comes after the page's call.
    return PostingBrowser::ToDialog(*this);
}

bool PrepStorageBrowserDlg::OnInitDialog()
{
    styleSheet_.LoadFromResource(kStorageStyle);
    styleSheet_.WriteToTempFile("PrepStorage.css");
    Html::DataFrameFields fields;
    logic_.InitDataFrame(fields);
    page_.LoadFromResource(kStoragePage);
    page_.InsertScriptResource(kPageDataScript);
    page_.InsertScriptResource(kStorageScript);
    // The page's form address becomes a placeholder name that OnBeforeNavigate recognizes; the two
    // names have to stay the same.
    page_.ReplaceNoCase("../formvale.dll/PrepStorage", "prepstorage_dataframe.htm");
    page_.ReplaceNoCase("<!--DATAFRAME-->", "<script>PrepStorage.receive(" +
                                                HtmlBrowser::JsStringLiteral(DataFrameText(fields)) + ");</script>");
    page_.PrepareTemplate();
    // The address is set just when the file was written, and before the base class's OnInitDialog
    // runs.
    if (page_.WriteToTempFile("prepstorage.htm")) m_strUrl = page_.GetFilePath();
    return CTaxBrowserDlg::OnInitDialog();
}

void PrepStorageBrowserDlg::OnPost(const HtmlBrowser::PostedFields& fields)
{
    // A result of kStay leaves the page open for another choice, as after a cancelled folder
    // picker or a storage that did not open.
    if (logic_.OnPost(fields) == PrepStorage::kClose) EndDialog(platform::IDOK);
}

void PrepStorageBrowserDlg::OnCancel()
{
    RunPageClose(*this, "PrepStorage.onCancel()");
}

int PrepStorageBrowserDlg::OnBeforeNavigate(const std::string& address, int frame)
{
    // The placeholder is no page to load: it is answered with 1 here and does not reach the base
    // class.
    if (address.find("prepstorage_dataframe.htm") != std::string::npos) return 1;
    return CTaxBrowserDlg::OnBeforeNavigate(address, frame);
}

// --- the setup wizard ---

PrepStartupBrowserDlg::PrepStartupBrowserDlg(IPrepStartupHost& host, MasterPrefs::IMasterPrefsServices& services,
                                             QWidget* parent, MasterPrefs::IReviewMasterFormsServices* review)
    : CTaxBrowserDlg(parent), logic_(host), pageSet_(services)
{
    // The review step is optional. Without its services review_ stays null, and both the page
    // building and OnPost test for that.
    if (review != nullptr) {
        review_ = std::make_unique<MasterPrefs::CReviewMasterForms>(*review);
        review_->setEmbedded(true);
    }
    m_strTitle = "Quorin 2016 Preparer Edition Setup Wizard";
    m_bMargins = false;
    SetMinTrackSize(740, 800);
}

PrepStartupBrowserDlg::~PrepStartupBrowserDlg() = default;

CTaxBrowser* PrepStartupBrowserDlg::CreateBrowser()
{
    // A post may open another dialog: it comes after the page's call. The
    // browser answers the Practice tab's field checks.
    return MasterPrefs::PracticePageBrowser::ToDialog(*this);
}

bool PrepStartupBrowserDlg::OnInitDialog()
{
    prefsStyleSheet_.LoadFromResource(kPrefsStyle);
    prefsStyleSheet_.WriteToTempFile("MasterPrefs.css");
    styleSheet_.LoadFromResource(kStartupStyle);
    styleSheet_.WriteToTempFile("PrepStartup.css");

    page_.LoadFromResource(kStartupPage);
    page_.InsertScriptResource(kPageDataScript);
    page_.InsertScriptResource(kPageFieldsScript);
    page_.InsertScriptResource(kStartupScript);
    Html::DataFrameFields main;
    // This has to run before the assignment's data is read below: it may link the account to the
    // owner's record, and the assignment would otherwise still offer preparers to an account that
    // no longer needs one.
    logic_.InitDataFrame(main);
    Html::DataFrameFields inviteSelf;
    logic_.InviteSelfPage().InitDataFrame(inviteSelf);

    Html::HtmlPageFile assignment;
    assignment.LoadFromResource(kInviteSelfPage);
    page_.InsertScriptResource(kInviteSelfScript);
    // The assignment's markup takes the place of the include line in the wizard's page, as the
    // tabs and the review do further down. The marker text has to match that line in the resource.
    page_.ReplaceNoCase("<!-- #include file=\"PrepStartupInviteSelf.asp\" -->", assignment.GetText());
    struct Tab {
        int page;
        int resource;
        int script;
        const char* marker;
    };
    // The page number serves twice: it picks the tab's first data from pageSet_ and, as text, is
    // the key under which the wizard's script receives it.
    const Tab tabs[] = {
        {MasterPrefs::kPreparers, kPreparersPage, kPreparersScript, "<!-- #include file=\"MasterPrefsPreparers.asp\" -->"},
        {MasterPrefs::kPractice, kFirmPage, kFirmScript, "<!-- #include file=\"MasterPrefsFirm.asp\" -->"},
    };
    // Builds a single start call with an object of documents, each one a quoted string: "main",
    // "inviteSelf", one numbered entry for each tab and, with a review, "forms". OnPost sends
    // later answers under the same keys, so a key changed here must change there too.
    std::string initial = "<script>PrepStartup.start({\"main\": " + HtmlBrowser::JsStringLiteral(DataFrameText(main)) +
                          ", \"inviteSelf\": " + HtmlBrowser::JsStringLiteral(DataFrameText(inviteSelf));
    for (const Tab& tab : tabs) {
        Html::HtmlPageFile fragment;
        fragment.LoadFromResource(tab.resource);
        page_.InsertScriptResource(tab.script);
        page_.ReplaceNoCase(tab.marker, fragment.GetText());
        initial += ", \"" + std::to_string(tab.page) + "\": " +
                   HtmlBrowser::JsStringLiteral(Html::DataFrameDocument(pageSet_.pageInitBody(tab.page)));
    }
    if (review_) {
        reviewStyleSheet_.LoadFromResource(kReviewFormsStyle);
        reviewStyleSheet_.WriteToTempFile("ReviewMasterForms.css");
        Html::HtmlPageFile forms;
        forms.LoadFromResource(kReviewFormsPage);
        page_.InsertScriptResource(kReviewFormsScript);
        page_.ReplaceNoCase("<!-- #include file=\"ReviewMasterForms.asp\" -->", forms.GetText());
        initial += ", \"forms\": " + HtmlBrowser::JsStringLiteral(DataFrameText(review_->writeDataForm()));
    } else {
        // With no review the include line is removed, and the start call has no "forms" entry.
        page_.ReplaceNoCase("<!-- #include file=\"ReviewMasterForms.asp\" -->", "");
    }
    initial += "});</script>";
    // Runs after the fragments are inserted, so form addresses inside them are replaced as well,
    // and before the start data goes in, so the practice's own texts are not touched by the
    // replacement.
    for (const char* address : {"../formvale.dll/PrepStartup", "../formvale.dll/PrepInviteSelf",
                                "../formvale.dll/PrepMasterPrefs", "../formvale.dll/ReviewMasterForms?t=0"})
        page_.ReplaceNoCase(address, "prepstartup_dataframe.htm");
    page_.ReplaceNoCase("<!--DATAFRAMES-->", initial);
    page_.PrepareTemplate();
    // The practice's tab carries the firm's EIN: served from memory, never
    // written to the page folder.
    if (page_.KeepInMemory("prepstartup.htm")) m_strUrl = page_.GetFileName();
    return CTaxBrowserDlg::OnInitDialog();
}

void PrepStartupBrowserDlg::Answer(const std::string& part, const std::string& text)
{
    // The latest answer of each part is kept even when there is no browser to receive it.
    answers_[part] = text;
    if (CTaxBrowser* browser = GetBrowser())
        browser->ExecScript("PrepStartup.receive(" + HtmlBrowser::JsStringLiteral(part) + ", " +
                            HtmlBrowser::JsStringLiteral(text) + ");");
}

void PrepStartupBrowserDlg::OnPost(const HtmlBrowser::PostedFields& fields)
{
    // The "page" field names the part of the wizard that posted. An unknown name gets no answer,
    // but its "close" is still honoured at the end.
    const std::string page = MasterPrefs::PostedText(fields, "page");
    // A page's answer may read or write the practice's files; the wait
    // cursor shows it is being worked on.
    std::optional<Controls::WaitCursor> wait(std::in_place);
    if (page == "PrepStartup") {
        Html::DataFrameFields out;
        logic_.OnShowMasterInfo(fields, out);
        // Sent for any action: one that OnShowMasterInfo does not know leaves the fields empty,
        // and the page gets an empty document.
        Answer("main", DataFrameText(out));
    } else if (page == "InviteSelf") {
        if (MasterPrefs::PostedText(fields, "action") == "InvitePreparer") {
            Html::DataFrameFields out;
            logic_.InviteSelfPage().OnInvitePrep(fields, out);
            Answer("inviteSelf", DataFrameText(out));
        }
    } else if (page == "MasterForms") {
        // A form opened from the review is read again after its sheet.
        Html::DataFrameFields out;
        if (review_ && review_->onSubmit(fields, out)) Answer("forms", DataFrameText(out));
    } else if (page == "Firm" || page == "Preparers") {
        HtmlBrowser::PostedFields tabPost = fields;
        // The tab's handler works on a copy without "close", so that it only deals with the tab's
        // data. Ending the wizard is left to the last line, which reads the original post.
        tabPost.erase("close");
        const MasterPrefs::PostAnswer answer = pageSet_.onPost(tabPost);
        // An answer without a data frame file or with a negative page number has nothing for the
        // wizard to show and is dropped.
        if (!answer.dataFrameFile.empty() && answer.page >= 0)
            Answer(std::to_string(answer.page), Html::DataFrameDocument(answer.body));
    }
    // The wait cursor is taken away before the dialog can end, not when the function returns.
    wait.reset();
    if (MasterPrefs::HasPosted(fields, "close")) EndDialog(0);
}

void PrepStartupBrowserDlg::OnCancel()
{
    // Cancelling the wizard runs the page's onOK; the dialog is ended directly only if the script
    // is missing.
    RunPageClose(*this, "PrepStartup.onOK()");
}

int PrepStartupBrowserDlg::OnBeforeNavigate(const std::string& address, int frame)
{
    if (address.find("prepstartup_dataframe.htm") != std::string::npos) return 1;
    return CTaxBrowserDlg::OnBeforeNavigate(address, frame);
}

// --- the e-mail invitation ---

PrepInviteBrowserDlg::PrepInviteBrowserDlg(PrepApiClient* client, QWidget* parent)
    : CTaxBrowserDlg(parent), logic_(client)
{
    m_bMargins = false;
    SetMinTrackSize(755, 745);
}

PrepInviteBrowserDlg::~PrepInviteBrowserDlg() = default;

CTaxBrowser* PrepInviteBrowserDlg::CreateBrowser()
{
    // A post may open another dialog: it comes after the page's call.
    return PostingBrowser::ToDialog(*this);
}

bool PrepInviteBrowserDlg::OnInitDialog()
{
    styleSheet_.LoadFromResource(kInviteStyle);
    styleSheet_.WriteToTempFile("PrepInvite.css");
    Html::DataFrameFields fields;
    // Without a session preparer or a target this shows its message and leaves the fields empty;
    // the page still opens, with an empty document.
    logic_.InitDataFrame(fields);
    page_.LoadFromResource(kInvitePage);
    page_.InsertScriptResource(kPageDataScript);
    page_.InsertScriptResource(kInviteScript);
    page_.ReplaceNoCase("../formvale.dll/PrepInvite", "prepinvite_dataframe.htm");
    std::string script = "<script>PrepInvite.receive(" + HtmlBrowser::JsStringLiteral(DataFrameText(fields)) + ");";
    // The preview is the maker's page for preparers; it gets no bridge to
    // the program (the page is not of a trusted origin) and runs sandboxed.
    const ServerInfo site(Service::ServerQuorin);
    if (!site.getHost().empty()) {
        std::string address = "https://" + site.getHost();
        // Port 0 means none was given, and the address keeps the default of https; port 8443 would
        // add ":8443" after the host. With no host at all the preview is never set.
        if (site.getPort() != 0) address += ":" + std::to_string(site.getPort());
        script += "PrepInvite.setPreview(" + HtmlBrowser::JsStringLiteral(address + "/emails/prep_ol_invite.html") +
                  ");";
    }
    // The closing tag is added last, so that the optional preview call lands in the same script,
    // after the data has been received.
    page_.ReplaceNoCase("<!--DATAFRAME-->", script + "</script>");
    page_.PrepareTemplate();
    if (page_.WriteToTempFile("prepinvite.htm")) m_strUrl = page_.GetFilePath();
    return CTaxBrowserDlg::OnInitDialog();
}

void PrepInviteBrowserDlg::OnPost(const HtmlBrowser::PostedFields& fields)
{
    // The test's order matters: the invitation is sent only for "doEmail". A failed sending,
    // already reported by OnSendInvite, falls through and keeps the page open unless the post also
    // carries "close".
    if (MasterPrefs::PostedText(fields, "action") == "doEmail" && logic_.OnSendInvite(fields)) {
        EndDialog(platform::IDOK);
        return;
    }
    if (MasterPrefs::HasPosted(fields, "close")) EndDialog(0);
}

void PrepInviteBrowserDlg::OnCancel()
{
    RunPageClose(*this, "PrepInvite.onCancel()");
}

int PrepInviteBrowserDlg::OnBeforeNavigate(const std::string& address, int frame)
{
    if (address.find("prepinvite_dataframe.htm") != std::string::npos) return 1;
    return CTaxBrowserDlg::OnBeforeNavigate(address, frame);
}

}  // namespace Setup
