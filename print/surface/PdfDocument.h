#pragma once

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <memory>
#include <string>

#include "view/draw/DrawContext.h"

namespace Print {

// A PDF document being built page by page: US letter pages at 300 dots per
// inch through QPdfWriter, kept in memory until Close writes the file through
// the program's one replacement routine (a new private file renamed into
// place). Nothing reaches the disk before Close, so a cancelled or failed
// document leaves no file, and a file already there stays as it was.
class PdfDocument {
public:
    PdfDocument(std::string fileName, const std::string& title);
    ~PdfDocument();
    PdfDocument(const PdfDocument&) = delete;
    PdfDocument& operator=(const PdfDocument&) = delete;

    // A new page; its drawing context maps the page space (2550 by 3300,
    // landscape 3300 by 2550) onto it. Valid until the next page or Close.
    Draw::DrawContext* StartPage(bool landscape);
    // Ends the page started last; false when there is none.
    bool EndPage();
    int PageCount() const { return pages_; }
    // Writes the file; false with Error() when it could not be written (and
    // then no file of that name was made or changed).
    bool Close();
    const std::string& Error() const { return error_; }

    static constexpr const char* kAuthor = "Quorin 2016";

private:
    std::string fileName_;
    QBuffer buffer_;
    std::unique_ptr<QPdfWriter> writer_;
    std::unique_ptr<QPainter> painter_;
    std::unique_ptr<Draw::DrawContext> page_;
    int pages_ = 0;
    std::string error_;
};

}  // namespace Print
