#pragma once

#include <QRect>

#include "platform/ui/StandardIds.h"

class CFormWnd;
class QKeyEvent;
class QMouseEvent;
class QPainter;

namespace LayoutFormat {
struct Record;
}
namespace FormLayout {
using LayoutFormat::Record;
}

// What field entry, clicks and keys plug into a form window: the current
// item (TabTo), leaving it (LeaveItem), the commit the hosts ask for
// (CommitFieldEntry, message 0x808), the window's other private messages, and
// the overlays the painters keep on the current item. The window works
// without one (it then shows the form and takes no entries).
class IFormItemEntry {
public:
    virtual ~IFormItemEntry() = default;

    // Makes the item current (committing the old one); false when no record
    // took it.
    virtual bool TabTo(CFormWnd& window, int item, bool scroll) = 0;
    // Leaves the item, storing its entry when commit is set; false when the
    // entry was refused.
    virtual bool LeaveItem(CFormWnd& window, int item, bool commit) = 0;
    // Message 0x808: nonzero when the entry was accepted.
    virtual platform::ui::LRESULT CommitFieldEntry(CFormWnd& window, platform::ui::WPARAM wParam,
                                                   platform::ui::LPARAM lParam) = 0;
    // Any other private message of the window (0x800 to 0x8FF); true when
    // handled, with the result.
    virtual bool OnMessage(CFormWnd& window, unsigned int message, platform::ui::WPARAM wParam,
                           platform::ui::LPARAM lParam, platform::ui::LRESULT& result) = 0;
    // Clicks and keys on the form; true when taken.
    virtual bool OnMousePress(CFormWnd& window, QMouseEvent* event) = 0;
    virtual bool OnKeyPress(CFormWnd& window, QKeyEvent* event) = 0;
    // Called by the data-field and combo painters for the current item with
    // its box in device units (scrolled), so that the overlays follow it.
    virtual void OnCurrentItemPainted(CFormWnd& window, const FormLayout::Record& record, const QRect& deviceBox) = 0;
    // After the page is painted (device units): the overlay's shadow.
    virtual void PaintOverlayShadow(CFormWnd& window, QPainter& painter) = 0;
    // Whether the edit overlay shows the item (its value is then not drawn).
    virtual bool OverlayShowsItem(const CFormWnd& window, int item) const = 0;
    // The copy is being closed (message 0x81E): hide the overlays.
    virtual void OnCloseCopy(CFormWnd& window) = 0;
    // The form scrolled: the overlays go with their item, painted or not.
    virtual void OnScrolled(CFormWnd& window) { (void)window; }
    // A layout was loaded, and the painters met its back button's place (a
    // data field named "Exit"): the back button goes there.
    virtual void OnLayoutLoaded(CFormWnd& window) { (void)window; }
    virtual void OnExitPainted(CFormWnd& window) { (void)window; }
};
