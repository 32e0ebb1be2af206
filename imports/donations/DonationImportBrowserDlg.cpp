/*
 * Runs the donation import from an HTML page. OnInitDialog writes the style sheet and the finished
 * page to temporary files and points the dialog at the page. A post then reaches OnPost, which
 * signs in and imports, reports the outcome to the page by a script call, and ends the dialog with
 * kImported if the import went through.
 */
#include "imports/donations/DonationImportBrowserDlg.h"

#include <QApplication>

#include "html/browser/PageFileText.h"
#include "html/browser/SharedPageIds.h"
#include "imports/donations/PageResourceIds.h"
#include "platform/core/Prompt.h"

namespace {

using DonationImport::PageIds::kPage;
using DonationImport::PageIds::kScript;
using DonationImport::PageIds::kStyleSheet;

// The pages' shared reader of a data-frame document.
constexpr int kPageDataScript = Html::SharedPageIds::kPageDataScript;

std::string Posted(const HtmlBrowser::PostedFields& fields, const char* name)
{
    // A field the page did not post reads as empty, the same as one left blank.
    const auto found = fields.find(Tax::xstring(name));
    return found != fields.end() ? std::string(found->second.c_str()) : std::string();
}

}  // namespace

donationAssistantImportDlg::donationAssistantImportDlg(CTaxModuleManager* host, QWidget* parent,
                                                       DonationServiceImport::Options options)
    : CTaxBrowserDlg(parent), host_(host), options_(options)
{
    m_strTitle = "Import Donations";
    m_bPrintButton = false;
    // 900 wide, 600 high.
    SetMinTrackSize(600, 900);
}

CTaxBrowser* donationAssistantImportDlg::CreateBrowser()
{
    return PostingBrowser::ToDialog(*this);
}

bool donationAssistantImportDlg::OnInitDialog()
{
    styleSheet_.LoadFromResource(kStyleSheet);
    styleSheet_.WriteToTempFile("DonationImport.css");
    startFrame_ = DonationImport::PageStartFrame(host_);
    page_.LoadFromResource(kPage);
    page_.InsertScriptResource(kPageDataScript);
    page_.InsertScriptResource(kScript);
    // The start data goes in as a JavaScript string literal, so quotes or line breaks in it cannot
    // end the string early.
    page_.ReplaceNoCase("<!--PAGEDATA-->",
                        "<script>DonationImport.start(" + HtmlBrowser::JsStringLiteral(startFrame_) + ");</script>");
    page_.PrepareTemplate();
    // The address is set before the base class's OnInitDialog runs; if the page cannot be written,
    // m_strUrl keeps its earlier value.
    if (page_.WriteToTempFile("donationimport.htm")) m_strUrl = page_.GetFilePath();
    return CTaxBrowserDlg::OnInitDialog();
}

void donationAssistantImportDlg::OnPost(const HtmlBrowser::PostedFields& fields)
{
    // The password lives only for this call: never logged, never written
    // into a page.
    const std::string user = Posted(fields, "signIn_user_id");
    const std::string password = Posted(fields, "signIn_user_password");
    // The page posts the choice as text; PostedOverwrite turns it into the number SignInAndImport
    // takes.
    const int overwrite = DonationImport::PostedOverwrite(Posted(fields, "overwrite"));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    result_ = DonationImport::SignInAndImport(host_, user, password, overwrite, options_);
    // Pairs with the cursor set above, and comes before the message box so that the user does not
    // answer it under a wait cursor.
    QApplication::restoreOverrideCursor();
    lastCall_ = DonationImport::ResultsCall(result_.outcome);
    // The page hears of every outcome, failures included. GetBrowser may give null, in which case
    // only lastCall_ keeps the call.
    if (CTaxBrowser* browser = GetBrowser()) browser->ExecScript(lastCall_);
    // Other outcomes leave the dialog open with no message box, so the user can post again.
    if (result_.outcome == DonationImport::Outcome::Success || result_.outcome == DonationImport::Outcome::EventLimit) {
        // The dialog ends at once: the message stays with the user until read.
        platform::MessageBox(result_.message, "Quorin", platform::MB_OK | platform::MB_ICONINFORMATION);
        // Comes last, after the page's script call and the message box, since both belong to a
        // dialog that is still open.
        EndDialog(kImported);
    }
}
