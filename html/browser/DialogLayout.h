// Sizes and places of the browser dialog's parts, in pixels; no windows.
#pragma once

namespace Html::DialogLayout {

struct Size {
    int width = 0;
    int height = 0;
};

struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool operator==(const Rect&) const = default;
};

// The starting size when the creator gave none: 0.8 of the main window's
// width wide and 0.64 of it high, at most 0.9 of its height; the interview
// size 750 x 630 (unless the default is kept) and the web-page size 760 x 725 win.
Size DefaultSize(Size mainWindow, bool interviewSize, bool keepDefaultSize, bool webPage);

struct Parts {
    Rect print;    // empty when the button is not made
    Rect close;
    Rect zoomIn;   // empty unless an image is shown
    Rect zoomOut;
    Rect browser;
};

// Print and Close centred under the browser (Print 100 pixels further left),
// the zoom buttons at the top right for an image, the browser between; the
// whole client area without margins. A button not made has size 0 x 0.
Parts Layout(Size client, Size print, Size close, Size zoomIn, Size zoomOut, bool imageDocument, bool margins);

// The smallest size the user may give the dialog: the creator's minimum when
// given, else 500 x 500 (the default size is only where it starts).
Size MinimumTrackSize(bool minSizeGiven, Size given);

}  // namespace Html::DialogLayout
