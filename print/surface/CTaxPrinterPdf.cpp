// The PDF document of a print job: pages drawn in the page space, the file
// written on close.
#include "foundation/log/ILogger.h"
#include "print/surface/CTaxPrinter.h"
#include "print/surface/PdfDocument.h"

namespace Print {

bool CTaxPrinter::OpenPdf(const std::string& fileName, const std::string& title)
{
    if (pdf_)
        ReleasePdf();
    pdfError_.clear();
    if (fileName.empty()) {
        pdfError_ = "No file name was given for the PDF document.";
        return false;
    }
    pdf_ = std::make_unique<PdfDocument>(fileName, title);
    return true;
}

Draw::DrawContext* CTaxPrinter::StartPdfPage(bool landscape)
{
    if (!pdf_)
        return nullptr;
    // Fonts selected on the last page belong to its context.
    hasFont_ = false;
    Draw::DrawContext* page = pdf_->StartPage(landscape);
    if (page == nullptr)
        pdfError_ = pdf_->Error();
    return page;
}

int CTaxPrinter::AddPdfPage(Draw::DrawContext* page, bool /*landscape*/)
{
    if (!pdf_ || page == nullptr)
        return 0;
    hasFont_ = false;
    return pdf_->EndPage() ? 1 : 0;
}

int CTaxPrinter::ClosePdf()
{
    if (!pdf_)
        return 0;
    const bool written = pdf_->Close();
    if (!written) {
        pdfError_ = pdf_->Error();
        Tax::Log(2, ("Print::CTaxPrinter::ClosePdf " + pdfError_).c_str());
    }
    pdf_.reset();
    hasFont_ = false;
    return written ? 1 : 0;
}

void CTaxPrinter::ReleasePdf()
{
    pdf_.reset();
    hasFont_ = false;
}

}  // namespace Print
