/*
 * Builds a letter-size PDF in memory and puts it on disk in one step at the end. The first
 * StartPage opens the painter on the PDF writer; later calls add a page under the same painter.
 * Each call hands out a drawing context over that painter, which is dropped before the next page,
 * at EndPage or at Close. Close ends the painter and passes the buffer's bytes to the file
 * replacement.
 */
#include "print/surface/PdfDocument.h"

#include <QPageLayout>
#include <QPageSize>

#include "platform/core/ReplaceFile.h"
#include "print/surface/CTaxPrinter.h"

namespace Print {

PdfDocument::PdfDocument(std::string fileName, const std::string& title) : fileName_(std::move(fileName))
{
    buffer_.open(QIODevice::WriteOnly);
    writer_ = std::make_unique<QPdfWriter>(&buffer_);
    writer_->setResolution(PageSpace::kDpi);
    writer_->setTitle(QString::fromStdString(title));
    writer_->setCreator(QString::fromLatin1(kAuthor));
    writer_->setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                                       QPageLayout::Point));
}

PdfDocument::~PdfDocument()
{
    page_.reset();
    if (painter_ && painter_->isActive())
        painter_->end();
}

Draw::DrawContext* PdfDocument::StartPage(bool landscape)
{
    page_.reset();
    const QPageLayout layout(QPageSize(QPageSize::Letter), landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                             QMarginsF(0, 0, 0, 0), QPageLayout::Point);
    // Starting the painter already gives QPdfWriter its first page, so that page needs just its
    // layout set before begin. Calling newPage here too would leave a blank sheet in front.
    if (!painter_) {
        writer_->setPageLayout(layout);
        painter_ = std::make_unique<QPainter>();
        if (!painter_->begin(writer_.get())) {
            error_ = "The PDF document could not be started.";
            painter_.reset();
            return nullptr;
        }
    } else {
        writer_->setPageLayout(layout);
        if (!writer_->newPage()) {
            error_ = "A page could not be added to the PDF document.";
            return nullptr;
        }
    }
    ++pages_;
    page_ = std::make_unique<Draw::DrawContext>(*painter_);
    const QRect device = writer_->pageLayout().fullRectPixels(writer_->resolution());
    CTaxPrinter::SetPageMapping(*page_, landscape, device.width(), device.height());
    return page_.get();
}

bool PdfDocument::EndPage()
{
    if (!page_)
        return false;
    page_.reset();
    return true;
}

bool PdfDocument::Close()
{
    page_.reset();
    if (!painter_) {
        // A document without pages is still a document: one empty page.
        StartPage(false);
        page_.reset();
    }
    // Ending the painter makes QPdfWriter write the closing parts of the PDF, so it has to happen
    // before the buffer is closed and its bytes are read.
    if (painter_ && painter_->isActive())
        painter_->end();
    writer_.reset();
    buffer_.close();
    const QByteArray& bytes = buffer_.data();
    if (bytes.isEmpty()) {
        error_ = "The PDF document for \"" + fileName_ + "\" could not be made.";
        return false;
    }
    const platform::ReplaceResult written =
        platform::ReplaceFile(fileName_, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    if (!written.ok) {
        error_ = written.message;
        return false;
    }
    return true;
}

}  // namespace Print
