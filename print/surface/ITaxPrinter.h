#pragma once

class IPrintItem;
class ITaxAppObject;

namespace Draw {
class DrawContext;
}

namespace Print {

// Where the page space (300 dots per inch) lies on a device: the window
// origin and extent that fit it onto the device's printable area.
struct PageFit {
    int orgX = 0;
    int orgY = 0;
    int extX = 0;
    int extY = 0;
    friend bool operator==(const PageFit&, const PageFit&) = default;
};

// The drawing surface of all printing, as the print view, the PDF writer
// and the print jobs see it.
class ITaxPrinter {
public:
    virtual ~ITaxPrinter() = default;
    // Stores the print time for the pages' time stamps; 1.
    virtual int BeginPrint() = 0;
    // Frees what the pages kept and drops an open PDF document unwritten.
    virtual void EndPrint() = 0;
    // The callback object; not owned.
    virtual void SetAppObject(ITaxAppObject* app) = 0;
    // Draws page (from 1) of a module-drawn item into dc, whose logical units
    // are the page space; 1 when drawn, 0 when a drawing step failed.
    // watermark nonzero asks for the watermark on items that print a form.
    virtual int RenderPage(Draw::DrawContext& dc, IPrintItem* item, int page, int preview, int watermark) = 0;
    // From a device's resolution and printable size in pixels.
    virtual PageFit GetPageFit(int dpiX, int dpiY, int horzRes, int vertRes, bool landscape) const = 0;
};

}  // namespace Print
