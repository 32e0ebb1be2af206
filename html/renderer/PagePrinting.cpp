#include "html/renderer/PagePrinting.h"

#include <algorithm>

namespace Render {

namespace {
// Paper in units of 1/300 inch.
constexpr int kPaperWidth = 2550;
constexpr int kPaperHeight = 3300;
}  // namespace

PrintGeometry PaperGeometry(bool landscape, int l)
{
    PrintGeometry g;
    g.unitsPerInch = l;
    g.paperWidth = MulDiv(landscape ? kPaperHeight : kPaperWidth, l, 300);
    g.paperHeight = MulDiv(landscape ? kPaperWidth : kPaperHeight, l, 300);
    g.left = l;
    g.top = l;
    g.bodyWidth = g.paperWidth - 2 * l - 16;
    g.bodyHeight = g.paperHeight - 2 * l;
    return g;
}

PrintGeometry ShrinkToFit(bool landscape, int widest)
{
    PrintGeometry g = PaperGeometry(landscape);
    if (widest > g.bodyWidth) {
        const int l = MulDiv(96, widest, g.bodyWidth);
        const int laidOut = g.bodyWidth;
        g = PaperGeometry(landscape, l);
        // The page stays laid out for the first width; only the scale changes.
        g.bodyWidth = std::max(g.bodyWidth, laidOut);
    }
    return g;
}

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
        if (next <= y) next = y + g.bodyHeight;
        int objectTop = 0;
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
