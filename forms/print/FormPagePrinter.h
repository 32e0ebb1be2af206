#pragma once

#include <ctime>
#include <memory>
#include <string>

#include <vector>

#include "forms/window/FormLayout.h"
#include "modules/interface/FormRec.h"

class CFormWnd;
class CTaxModuleManager;

namespace Draw {
class DrawContext;
}

namespace Forms {

// How a form page is printed.
struct FormPrintOptions {
    // The caller has mapped the page space (2550 by 3300 dots) onto the
    // device; otherwise the context's own device is a printer page whose
    // printable width and resolution are given below.
    bool fixedPage = true;
    int printableWidthPixels = 0;
    int pixelsPerInchX = 0;
    int pixelsPerInchY = 0;
    // Identification numbers print masked.
    bool maskIds = false;
    // Two lines separated by "|", or one; empty for none.
    std::string watermark;
    // "Print"/"DateTime": a stamp of the local time under the page.
    bool dateStamp = false;
    std::tm now{};
};

// A form copy printed from its layout records, page by page: the form
// window's own layout and painters draw it (nothing is copied), in bands of
// at most 750 layout units a page, onto a drawing context; a band ends above
// a line that would cross its foot, so no line prints on two pages. The window only borrows
// the copy: it is neither marked shown nor ever deleted by the printer.
class FormPagePrinter {
public:
    // Page height of a printed band, in layout units.
    static constexpr int kPageUnits = 750;
    static constexpr int kPageWidthUnits = 670;

    FormPagePrinter(CTaxModuleManager& host, const FormRec& copy);
    ~FormPagePrinter();
    FormPagePrinter(const FormPagePrinter&) = delete;
    FormPagePrinter& operator=(const FormPagePrinter&) = delete;

    // False when the copy, its form manager or its layout cannot be had.
    bool IsLoaded() const { return loaded_; }
    // The layout's bands (BandTops); 0 when nothing is loaded.
    int PageCount() const;
    // Band n (from 1) of the form; false when nothing is loaded or n is
    // outside the pages.
    bool PrintPage(Draw::DrawContext& dc, int page, const FormPrintOptions& options);

    // The pages of a layout of that height, cut every 750 units.
    static int PagesFor(int layoutHeight) { return layoutHeight < 0 ? 1 : layoutHeight / kPageUnits + 1; }
    // The top of each printed band, the first 0. A band ends at the foot of
    // its 750 units, or above the highest record there of a line's size (up
    // to kLineUnits) that the foot would cut; taller records (frames, boxes)
    // are cut. As many bands as PagesFor gives without records to keep
    // whole, one more for each line that moved down.
    static std::vector<int> BandTops(const std::vector<FormLayout::Record>& records, int layoutHeight);
    static constexpr int kLineUnits = 100;

private:
    std::unique_ptr<CFormWnd> window_;
    std::vector<int> bandTops_;
    bool loaded_ = false;
};

}  // namespace Forms
