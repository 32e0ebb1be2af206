// What the masked edit does with the character just typed: the mask and the
// field type decide whether it stays, which separator the edit inserts by
// itself and how a date is completed. Pure logic, so that the rules are
// tested without a window.
#pragma once

#include <string>
#include <vector>

namespace Controls {

// Field types of the masked edit. Amounts, integers and rates take a sign,
// a point and blanks; dates complete themselves; a "d" field may begin with
// a letter d; every other type (telephone numbers included) takes only the
// mask's own characters.
enum GenericFieldType : int {
    kFieldAmount = 1,
    kFieldInteger = 2,
    kFieldDate = 3,
    kFieldRate = 4,
    kFieldLeadingD = 8,
    kFieldTelephone = 10,
};

// Why a character was refused; the owner says it in words of its own.
enum GenericRefusal : int {
    kRefusedCharacter = 0,
    kRefusedMonth = 1,
    kRefusedDay = 2,
};

struct GenericEditChange {
    std::string text;   // the edit's text afterwards
    int caret = 0;      // the caret afterwards
    bool changed = false;  // false: nothing to do, text and caret as they were
    std::vector<int> refusals;  // one GenericRefusal per refused character
};

// Mask characters: '#' a digit, 'c' a letter, 'x' a letter or digit; any
// other character is a separator that belongs at its place. `text` is the
// edit's text after the keystroke and `caret` the caret behind the typed
// character; `textLimit` the edit's limit (0: none).
GenericEditChange ApplyGenericMask(const std::string& mask, int fieldType, const std::string& text, int caret,
                                   int textLimit);

// The leading decimal digits of a text as a number; none gives 0.
int LeadingNumber(const std::string& text);

}  // namespace Controls
