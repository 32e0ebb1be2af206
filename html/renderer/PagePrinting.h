// Cutting a laid-out renderer page into printed pages and the footer line
// under each: paper of 8.5 by 11 inches, one-inch margins, content wider
// than the paper shrunk to fit.
#pragma once

#include <string>
#include <vector>

#include "html/renderer/LayoutTree.h"

namespace Render {

struct PrintGeometry {
    int unitsPerInch = 96;  // logical units per inch after shrinking
    int paperWidth = 0;     // logical units
    int paperHeight = 0;
    int left = 0;           // body left margin
    int top = 0;            // body top
    int bodyWidth = 0;
    int bodyHeight = 0;
};

// The paper (landscape swaps it) for a layout whose widest line is
// `widest` at the first body width; the body width is what the page is
// laid out for first.
PrintGeometry PaperGeometry(bool landscape, int unitsPerInch = 96);
PrintGeometry ShrinkToFit(bool landscape, int widest);

// The document y where each printed page begins, from a page laid out at
// top 0 for geometry.bodyWidth; at most maxPages.
std::vector<int> PaginatePage(CSectionList& page, RenderDevice& device, const PrintGeometry& geometry,
                              int maxPages = 10000);

// Footer modes: 0 date only, 1 title, 2 taxpayer name, 3 title and name.
struct FooterFacts {
    std::string title;
    std::string name;
    std::string id;
    bool is1040 = true;
    std::string date;  // empty when the date is not printed
};
std::string FooterText(int mode, const FooterFacts& facts);

}  // namespace Render
