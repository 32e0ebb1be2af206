/*
 * Turns the measurements of a printer, a preview or plain paper into margins and a body size in
 * logical units, then cuts a laid-out page into printed pages and builds the footer text.
 * DeviceFacts feed DeviceGeometry, and FitToDevice runs that a second time with more units per
 * inch when the content is too wide. PaginatePage paints the page once for each printed page and
 * takes the next top from the break limit that painting leaves behind.
 */
#include "html/renderer/PagePrinting.h"

#include <algorithm>

namespace Render {

namespace {
// Paper in units of 1/300 inch.
constexpr int kPaperWidth = 2550;
constexpr int kPaperHeight = 3300;
}  // namespace

DeviceFacts PrinterFacts(int resX, int resY, int horzRes, int vertRes, int offsetX, int offsetY, int physWidth,
                         int physHeight, bool landscape)
{
    DeviceFacts d{resX, resY, horzRes, vertRes, offsetX, offsetY, physWidth - horzRes, physHeight - vertRes};
    if (landscape) {
        d.offsetY *= 2;
        d.unprintBottom *= 3;
    }
    return d;
}

DeviceFacts PreviewFacts(int viewportWidth, int viewportHeight, bool landscape)
{
    const int paperWidth = landscape ? kPaperHeight : kPaperWidth;
    const int paperHeight = landscape ? kPaperWidth : kPaperHeight;
    DeviceFacts d;
    d.resX = std::max(1, MulDiv(viewportWidth, 300, paperWidth));
    d.resY = std::max(1, MulDiv(viewportHeight, 300, paperHeight));
    d.horzRes = viewportWidth;
    d.vertRes = viewportHeight;
    if (landscape) {
        d.offsetY = 1500;
        d.unprintBottom = 3500;
    }
    return d;
}

DeviceFacts PaperFacts(bool landscape)
{
    DeviceFacts d;
    d.horzRes = landscape ? kPaperHeight : kPaperWidth;
    d.vertRes = landscape ? kPaperWidth : kPaperHeight;
    return d;
}

PrintGeometry DeviceGeometry(const DeviceFacts& d, int l)
{
    // unprintRight covers both sides together, so the left offset comes off: paper 2550 wide with
    // 2400 printable and an offset of 75 leaves 150 - 75 = 75.
    const int extraRight = std::max(0, d.unprintRight - d.offsetX);
    const int extraBottom = std::max(0, d.unprintBottom - d.offsetY);
    const int resX = std::max(1, d.resX), resY = std::max(1, d.resY);
    PrintGeometry g;
    g.unitsPerInch = l;
    g.bodyWidth = MulDiv(d.offsetX + d.horzRes + extraRight - 2 * resX, l, resX) - 16;
    g.left = MulDiv(resX - d.offsetX, l, resX);
    g.top = MulDiv(resY - 2 * d.offsetY, l, resY);
    const int bodyDevice = d.vertRes - (resY - d.offsetY) - (resY - extraBottom);
    g.bodyHeight = MulDiv(bodyDevice, l, resY);
    g.paperWidth = MulDiv(d.horzRes, l, resX);
    g.paperHeight = MulDiv(d.vertRes, l, resY);
    g.clipTop = resY - 2 * d.offsetY - 1;
    g.clipBottom = resY - 2 * d.offsetY + bodyDevice + 2;
    g.clipWidth = d.horzRes;
    return g;
}

PrintGeometry FitToDevice(const DeviceFacts& d, int widest)
{
    const PrintGeometry g = DeviceGeometry(d);
    if (widest <= g.bodyWidth || g.bodyWidth <= 0) return g;
    // On a body of 608, a widest line of 760 gives 96 * 760 / 608 = 120 units per inch; on plain
    // portrait paper the body then becomes 780 - 16 = 764.
    return DeviceGeometry(d, MulDiv(96, widest, g.bodyWidth));
}

PrintGeometry PaperGeometry(bool landscape, int l) { return DeviceGeometry(PaperFacts(landscape), l); }

std::vector<int> PaginatePage(CSectionList& page, RenderDevice& device, const PrintGeometry& g, int maxPages)
{
    std::vector<int> tops;
    if (page.IsEmpty()) return tops;
    const bool wasPrinting = page.printing;
    page.printing = true;
    page.SetScrollPos(0);
    int y = 0;
    while (static_cast<int>(tops.size()) < maxPages) {
        tops.push_back(y);
        const RRect clip{g.left, y, g.left + g.bodyWidth, y + g.bodyHeight};
        page.Paint(device, clip, g.bodyWidth, g.left, 0);
        int next = page.pageBreakLimit;
        // A limit at or above the page's own top gives no usable break, so a full body height is
        // taken to keep y moving down.
        if (next <= y) next = y + g.bodyHeight;
        int objectTop = 0;
        // No object at the next top means the content has ended, so no blank page is added.
        if (!page.ObjectAtY(next, objectTop)) break;
        y = next;
    }
    page.printing = wasPrinting;
    return tops;
}

std::string FooterText(int mode, const FooterFacts& f)
{
    const bool withDate = !f.date.empty();
    std::string name = f.name;
    // The id follows the name, so mode 3 reads "title - name (EIN: id) - date".
    if (!f.is1040) name += " (EIN: " + f.id + ")";
    switch (mode) {
    case 3:
        return f.title + " - " + name + (withDate ? " - " + f.date : "");
    case 2:
        return name + (withDate ? " - " + f.date : "");
    case 1:
        return f.title + (withDate ? " - " + f.date : "");
    default:
        return withDate ? f.date : std::string();
    }
}

}  // namespace Render
