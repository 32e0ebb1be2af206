/*
 * Works out the dialog's size and the rectangles of its parts from sizes alone. No state is kept,
 * so Layout has to be called again whenever the client area changes.
 */
#include "html/browser/DialogLayout.h"

namespace Html::DialogLayout {

Size DefaultSize(Size mainWindow, bool interviewSize, bool keepDefaultSize, bool webPage)
{
    if (interviewSize && !keepDefaultSize)
        return {750, 630};
    if (webPage)
        return {760, 725};
    // Single precision and truncation, as the sizes were always computed.
    const float width = 0.8f * static_cast<float>(mainWindow.width);
    float height = 0.8f * 0.8f * static_cast<float>(mainWindow.width);
    // A 1000 x 600 main window gives 800 wide and 640 high, the height then cut to the limit of
    // 540.
    const float limit = 0.9f * static_cast<float>(mainWindow.height);
    if (height > limit)
        height = limit;
    return {static_cast<int>(width), static_cast<int>(height)};
}

Parts Layout(Size client, Size print, Size close, Size zoomIn, Size zoomOut, bool imageDocument, bool margins)
{
    constexpr int gap = 10;
    Parts parts;
    const bool hasPrint = print.width > 0 && print.height > 0;
    const bool hasClose = close.width > 0 && close.height > 0;
    // With a client 800 wide and two buttons 80 wide, Print starts at 400 - 85 - 50 = 265 and
    // Close at 265 + 190 = 455, leaving 110 between them.
    int x = client.width / 2 - (print.width + close.width + gap) / 2 - 50;
    const int buttonHeight = hasPrint ? print.height : close.height;
    const int y = client.height - buttonHeight - 5;
    if (hasPrint) {
        parts.print = {x, y, x + print.width, y + print.height};
        x += print.width + gap + 100;
    } else {
        x = client.width / 2 - close.width / 2;
    }
    if (hasClose)
        parts.close = {x, y, x + close.width, y + close.height};

    if (imageDocument) {
        const int inLeft = client.width - zoomIn.width - 10;
        parts.zoomIn = {inLeft, 5, inLeft + zoomIn.width, 5 + zoomIn.height};
        const int outLeft = inLeft - zoomOut.width - 2;
        parts.zoomOut = {outLeft, 5, outLeft + zoomOut.width, 5 + zoomOut.height};
        // The 45 pixels kept below are fixed: a button taller than 40, with its 5 underneath,
        // would overlap the browser.
        parts.browser = {10, 5 + zoomOut.height + 5, client.width - 10, client.height - 45};
    } else {
        parts.browser = {10, 15, client.width - 10, client.height - 45};
    }
    // Comes last so that it overrides either browser rectangle above; the button rectangles stay
    // as computed.
    if (!margins)
        parts.browser = {0, 0, client.width, client.height};
    return parts;
}

Size MinimumTrackSize(bool minSizeGiven, Size given)
{
    return minSizeGiven ? given : Size{500, 500};
}

}  // namespace Html::DialogLayout
