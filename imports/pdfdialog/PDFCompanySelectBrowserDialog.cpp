/*
 * Shows a modal page that asks for one choice and keeps it for the caller. OnInitDialog prepares
 * the style sheets before it loads the page from BuildPage, and the browser made in CreateBrowser
 * hands the page's post to OnPost. OnPost stores the fields and ends the dialog, so
 * GetSourceSoftware has an answer to give only after that.
 */
#include "imports/pdfdialog/PDFCompanySelectBrowserDialog.h"

#include "html/browser/SharedPageIds.h"
#include "imports/pdfdialog/PdfImportPage.h"
#include "imports/pdfdialog/PdfImportResources.h"
#include "platform/ui/Dialog.h"

PDFCompanySelectBrowserDialog::PDFCompanySelectBrowserDialog(QWidget* parent) : CTaxBrowserDlg(parent)
{
    setObjectName(QStringLiteral("PDFCompanySelectBrowserDialog"));
    m_bPrintButton = false;
    m_bCloseButton = false;
    SetMinTrackSize(600, 800);
}

std::string PDFCompanySelectBrowserDialog::GetSourceSoftware() const
{
    const auto found = posted_.find("companySelect");
    return found != posted_.end() ? found->second : std::string(PdfImport::kUnknownSoftware);
}

CTaxBrowser* PDFCompanySelectBrowserDialog::CreateBrowser()
{
    return PostingBrowser::ToDialog(*this, PostingBrowser::Delivery::AtOnce);
}

void PDFCompanySelectBrowserDialog::OnPost(const HtmlBrowser::PostedFields& fields)
{
    // Cancel is looked at first: a post that also carries a choice still ends with 0 and leaves
    // posted_ untouched.
    if (fields.count("cancel") != 0) {
        EndDialog(0);
        return;
    }
    SetPostedFields(HtmlBrowser::PlainPostedFields(fields));
    EndDialog(1);
}

std::string PDFCompanySelectBrowserDialog::BuildPage()
{
    Html::HtmlPageFile page;
    page.LoadFromResource(PdfImport::kPickerPage);
    page.InsertScriptResource(Html::SharedPageIds::kJQueryScript);
    page.InsertScriptResource(PdfImport::kPickerScript);
    page.ReplaceNoCase("<%=cLastTaxYear%>", "2015");
    return page.GetText();
}

bool PDFCompanySelectBrowserDialog::OnInitDialog()
{
    CTaxBrowserDlg::OnInitDialog();
    // The picker's own sheet, then the program's shared ones the page links
    // beside it (written from their resources, as every page gets them).
    sheets_[0].LoadFromResource(PdfImport::kPickerStyleSheet);
    sheets_[0].PrepareTemplate();
    sheets_[0].WriteToTempFile("PDFCompanySelect.css");
    const int shared[] = {Html::SharedPageIds::kQuorinStyles, Html::SharedPageIds::kNoResponsivenessStyles,
                          Html::SharedPageIds::kBootstrapStyles};
    // Index 0 holds the picker's own sheet, so the three shared ones land in 1 to 3 and fill
    // sheets_; another shared sheet needs a larger array.
    for (std::size_t i = 0; i < std::size(shared); ++i)
        sheets_[i + 1].WriteSharedSheet(shared[i]);
    GetBrowser()->LoadHTML(BuildPage());
    return true;
}
