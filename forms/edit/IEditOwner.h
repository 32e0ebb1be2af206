#pragma once

#include "modules/interface/FormRec.h"

class ICalcField;

namespace Forms {

// What the in-place controls ask of the window they sit on (the form
// window's private messages 0x800 to 0x809, and the commands it passes on).
class IEditOwner {
public:
    virtual ~IEditOwner() = default;
    // 0 next item, 1 previous item, 2 the current item placed again.
    virtual void MoveItem(int how) = 0;
    // Before each character: the control is placed again when it lies
    // outside the window.
    virtual void PlaceCurrentItem() = 0;
    // A keystroke was refused: the entry hint for the field (the filter's
    // answer as sub-code).
    virtual void ShowEntryHint(int subCode, ICalcField* field) = 0;
    virtual void HideEntryHint() = 0;
    // The address of the copy shown (its field id: the current field).
    virtual FormRec GetFormRec() = 0;
    // Page Up and Page Down scroll the window.
    virtual void ScrollPage(bool down) = 0;
    // Commands the controls pass on: 32776 Open Supporting Form, 32780 Add
    // Line Item Details, 148 form instructions.
    virtual void PassCommand(int command) = 0;
    // The window is shown beside the interview (its host is the interview
    // view or the quick-entry window): overriding asks a plain Yes/No.
    virtual bool IsBesideInterview() { return false; }
    // The popup calendar of the edit's date field: whether it is open, and
    // Show Calendar's toggle (opens it even with the calendar setting off).
    virtual bool IsCalendarOpen() { return false; }
    virtual void ToggleCalendar() {}
    // The edit moved (the form scrolled or was laid out again): the open
    // calendar goes with it.
    virtual void CalendarFollowsEdit() {}
};

}  // namespace Forms
