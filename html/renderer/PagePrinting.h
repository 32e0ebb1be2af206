// Cutting a laid-out renderer page into printed pages and the footer line
// under each: paper of 8.5 by 11 inches, one-inch margins, content wider
// than the paper shrunk to fit.
#pragma once

#include <string>
#include <vector>

#include "html/renderer/LayoutTree.h"

namespace Render {

// What printing needs of the device, in device units: its resolution,
// the printable area and where it sits on the paper, and the unprintable
// margins right and below it.
struct DeviceFacts {
    int resX = 300;
    int resY = 300;
    int horzRes = 2550;  // printable width
    int vertRes = 3300;  // printable height
    int offsetX = 0;     // printable area from the paper's left edge
    int offsetY = 0;     // and from its top
    int unprintRight = 0;
    int unprintBottom = 0;
};

// A printer: its resolution, printable size, offsets and physical paper
// size; in landscape the top offset counts twice and the bottom margin
// three times.
DeviceFacts PrinterFacts(int resX, int resY, int horzRes, int vertRes, int offsetX, int offsetY, int physWidth,
                         int physHeight, bool landscape);
// A preview of the viewport's size showing the whole 8.5 by 11 inch paper
// (11 by 8.5 in landscape).
DeviceFacts PreviewFacts(int viewportWidth, int viewportHeight, bool landscape);
// Paper of 8.5 by 11 inches at 300 units an inch, all of it printable.
DeviceFacts PaperFacts(bool landscape);

struct PrintGeometry {
    int unitsPerInch = 96;  // logical units per inch after shrinking
    int paperWidth = 0;     // printable width, logical units
    int paperHeight = 0;    // printable height
    int left = 0;           // body left margin
    int top = 0;            // body top
    int bodyWidth = 0;
    int bodyHeight = 0;
    // The body's clip band in device units: rows clipTop..clipBottom of
    // the printable width.
    int clipTop = 0;
    int clipBottom = 0;
    int clipWidth = 0;
};

// One-inch margins from each paper edge at `unitsPerInch` logical units.
PrintGeometry DeviceGeometry(const DeviceFacts& device, int unitsPerInch = 96);
// The geometry after a first layout whose widest line is `widest`: wider
// content than the body raises the units per inch so it shrinks to fit.
PrintGeometry FitToDevice(const DeviceFacts& device, int widest);
PrintGeometry PaperGeometry(bool landscape, int unitsPerInch = 96);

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
