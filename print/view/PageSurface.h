#pragma once

#include <memory>
#include <string>
#include <vector>

class CTaxModuleManager;
class IPrintItem;
class ITaxAppObject;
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
    // What could not be drawn as the return asked (a barcode whose data its
    // symbology cannot hold, a picture that cannot be played) since the last
    // call, one message each; the caller tells the user.
    virtual std::vector<std::string> TakeProblems() { return {}; }
};

// The program's surface: forms through the form window's painters, with
// the item's watermark across every page that carries one; the pages the
// modules lay out element by element through the print surface (texts,
// labels, pictures, barcodes), with the callback object's pictures.
std::unique_ptr<IPageSurface> MakeDefaultPageSurface(ITaxAppObject* app);

// The item's name (an HTML file, address or text, or a page or form name).
std::string ItemName(IPrintItem& item);

// Draws a watermark ("|" separates two lines) across the page.
void DrawWatermark(QPainter& painter, const std::string& text, bool landscape);

}  // namespace PrintView
