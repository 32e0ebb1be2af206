// The memory of a window's first picture, put in place with one call as the
// window is first exposed instead of page by page as the toolkit fills its
// background. Where a page fault is dear (10-16 us on a virtual machine,
// against about 1 us a page when populated in one call) that is most of
// the cost of a maximised window's first paint: its picture is 1,280 pages
// at 1280 x 1024.
#pragma once

class QWidget;

namespace platform::ui {

// For `window`, a shown top-level window: at its next expose, its backing
// store is sized to the window (as the toolkit would size it to paint) and
// the picture's pages populated. Does nothing for a window without a native
// window or a backing store that is no image in memory.
void PrepareFirstPicture(QWidget& window);

}  // namespace platform::ui
