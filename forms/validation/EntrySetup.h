#pragma once

#include <string>

class ICalcField;

namespace Forms {

// How the edit overlay is set up over a data field: its input mask, the
// entry kind the keystroke filter works by, the character limit and the text
// the edit starts with.
struct EditSetup {
    std::string mask;
    int entryKind = 0;
    int limit = 0;
    std::string initialText;
};

// The set-up for the field by its kind (and, for text fields, its text
// kind). maskSensitive: the display setting that hides the digits of
// identifying numbers but the last four.
EditSetup EditSetupFor(ICalcField& field, bool maskSensitive);

// The input mask of an interview page's text input for a field of this
// kind: dates, SSN, EIN and phone numbers have one; the other kinds are
// typed freely and checked as the input is left.
std::string PageInputMask(int kind);

// The entry hint for a field: by its kind, and for dates by the sub-code
// (0 the format, 1 a bad month, 2 a bad day, 3 the short format, 4 the
// field's date range). Empty when the kind has no hint.
std::string EntryHintText(ICalcField& field, int subCode);

}  // namespace Forms
