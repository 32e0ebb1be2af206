/*
 * Brings files into the open return and hosts the browser pages that show them.
 * ImportIntoOpenReturn makes sure the return has a file, lets the document manager add the picked
 * files, passes each new key to the caller's callback and then runs the review modally. The review
 * dialog creates its own browser; a form post there applies the rows to the manager and ends the
 * dialog with kPosted, the result that triggers the final save. The document pane's browser works
 * on a given manager or on the open return's.
 */
#include "attachments/review/ImageImport.h"

#include "attachments/manager/AttachmentHost.h"
#include "attachments/manager/DocumentManager.h"
#include "attachments/pages/PageFragments.h"
#include "attachments/pages/PageProtocol.h"
#include "platform/core/Prompt.h"

CImageImportBrowser::CImageImportBrowser(CImageImportBrowserDlg& dialog, Attachments::DocumentManager& manager)
    : dialog_(dialog), manager_(manager)
{
}

CImageImportBrowser::~CImageImportBrowser() = default;

void CImageImportBrowser::OnPostForm(HtmlBrowser::PostedFields fields)
{
    // Every posting of the page (whatever its command) applies the rows.
    const auto formData = fields.find(Tax::xstring("formData"));
    // A post without formData updates no attachment but still ends the dialog with kPosted, so the
    // import saves all the same.
    if (formData != fields.end())
        for (const Attachments::ReviewRow& row : Attachments::ReadReviewPost(formData->second))
            Attachments::UpdateFromReview(manager_, row);
    dialog_.EndDialog(CImageImportBrowserDlg::kPosted);
}

std::string CImageImportBrowser::CTB_DoAttachmentFunction(const std::string& function, const std::string& argument)
{
    return Attachments::AnswerReviewCall(manager_, function, argument);
}

CImageImportBrowserDlg::CImageImportBrowserDlg(Attachments::DocumentManager& manager, QWidget* parent)
    : CTaxBrowserDlg(parent), manager_(manager)
{
    setObjectName(QStringLiteral("CImageImportBrowserDlg"));
    m_bPrintButton = false;
    m_bCloseButton = false;
}

CImageImportBrowserDlg::~CImageImportBrowserDlg() = default;

CTaxBrowser* CImageImportBrowserDlg::CreateBrowser()
{
    return new CImageImportBrowser(*this, manager_);
}

CImageImportBrowser* CImageImportBrowserDlg::Browser()
{
    // The cast relies on CreateBrowser making a CImageImportBrowser; change the type in both
    // places together.
    return static_cast<CImageImportBrowser*>(GetBrowser());
}

bool CImageImportBrowserDlg::OnInitDialog()
{
    // The caption is the dialog's own, whatever the caller set.
    m_strTitle = "Image Import";
    // m_strTitle is set before the base call so that the base can use it; size and window title
    // come after, so they win over anything the base sets.
    const bool result = CTaxBrowserDlg::OnInitDialog();
    resize(kWidth, kHeight);
    setWindowTitle(QStringLiteral("Image Import"));
    return result;
}

CImageImportBottomBrowser::CImageImportBottomBrowser(Attachments::DocumentManager* manager) : manager_(manager)
{
    EnablePdfViewer(true);
}

CImageImportBottomBrowser::~CImageImportBottomBrowser() = default;

Attachments::DocumentManager& CImageImportBottomBrowser::Manager() const
{
    // Looked up on each call and not kept, so a pane built with null works on whichever manager
    // OpenReturnManager gives at that moment.
    return manager_ ? *manager_ : Attachments::OpenReturnManager();
}

void CImageImportBottomBrowser::ShowDocument(const std::string& key)
{
    LoadHTML(Attachments::DocumentPaneText(Manager(), key));
}

std::string CImageImportBottomBrowser::CTB_DoAttachmentFunction(const std::string& function,
                                                                const std::string& argument)
{
    return Attachments::AnswerPaneCall(Manager(), function, argument);
}

namespace Attachments {

int ShowImportReview(DocumentManager& manager, const std::vector<std::string>& keys)
{
    // Declared before the dialog and therefore destroyed after it, so whatever pages holds lasts
    // for the whole modal run.
    ReviewPages pages;
    CImageImportBrowserDlg dialog(manager);
    dialog.m_strHtml = pages.Build(manager, keys);
    return dialog.DoModal();
}

bool ImportIntoOpenReturn(const ImportedFile& imported)
{
    // The files go into the return file itself, which must exist first.
    DocumentManager& manager = OpenReturnManager();
    if (!manager.HasReturnFile()) {
        AttachmentHost().SaveReturn();
        // The save reports nothing here, so the test is repeated: a return that still has no file
        // ends the import, whatever the reason.
        if (!manager.HasReturnFile()) {
            platform::MessageBox("You must save your return before you can add attachments.", "Quorin",
                                 platform::MB_OK);
            return false;
        }
    }
    std::vector<std::string> added;
    if (!manager.AddFromDialog(&added))
        return false;
    if (imported)
        for (const std::string& key : added)
            imported(manager, key);
    // The review's Save and Close saves what it changed with the imports.
    if (ShowImportReview(manager, added) == CImageImportBrowserDlg::kPosted)
        manager.SaveAll();
    // Reached even when the review was closed without posting, because the files were already
    // added before it opened.
    AttachmentHost().AttachmentsChanged();
    return true;
}

}  // namespace Attachments
