#pragma once

#include <memory>
#include <string>

class CTaxModuleManager;
class IPrintItem;
class QPainter;

// What draws one page of a print item onto a painter already mapped to the
// 300-dots-per-inch page space (2550 x 3300, landscape 3300 x 2550): form
// copies from their layouts, and the pages a module lays out element by
// element. The page renderer reaches the print surface only through this,
// so printer, preview and PDF draw the same pages.
namespace PrintView {

class IPageSurface {
public:
    virtual ~IPageSurface() = default;
    // Pages of the form item (its copy, or the blank form it names).
    virtual int FormPageCount(CTaxModuleManager& host, IPrintItem& item) = 0;
    // Page (from 1) of the form item; toPdf says the page goes to a PDF file.
    virtual void DrawFormPage(QPainter& painter, CTaxModuleManager& host, IPrintItem& item, int page, bool toPdf) = 0;
    // Page (from 1) of an item the module lays out itself.
    virtual void DrawElementPage(QPainter& painter, IPrintItem& item, int page, bool preview, bool watermark) = 0;
};

// The program's surface: forms through the form window's painters, element
// pages as their texts on the module's grid (30 dots a column, 50 a row),
// and the item's watermark across every page that carries one.
std::unique_ptr<IPageSurface> MakeDefaultPageSurface();

// Draws a watermark ("|" separates two lines) across the page.
void DrawWatermark(QPainter& painter, const std::string& text, bool landscape);

}  // namespace PrintView
