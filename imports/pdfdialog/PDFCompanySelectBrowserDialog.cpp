#include "imports/pdfdialog/PDFCompanySelectBrowserDialog.h"

#include "html/browser/PageResources.h"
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
    const struct {
        int resource;
        const char* name;
    } sheets[] = {{PdfImport::kPickerStyleSheet, "PDFCompanySelect.css"},
                  {PdfImport::kSiteStyleSheet, "quorin.css"},
                  {0, "prevent-responsiveness.css"},
                  {0, "bootstrap.min.css"}};
    for (std::size_t i = 0; i < std::size(sheets); ++i) {
        Html::HtmlPageFile& sheet = sheets_[i];
        if (sheets[i].resource != 0)
            sheet.LoadFromResource(sheets[i].resource);
        else if (i == 3)
            sheet.Append(Html::ReadSystemLibrary("bootstrap.min.css").value_or(std::string()));
        sheet.PrepareTemplate();
        sheet.WriteToTempFile(sheets[i].name);
    }
    GetBrowser()->LoadHTML(BuildPage());
    return true;
}
