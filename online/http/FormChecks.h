// Checks on the open return's forms that the e-file step, the state reset and the form windows ask.
#pragma once

#include <string>

class ICalcField;
class IFormManager;

namespace OnlineDesktop {

// The consent form of a module, by field names.
struct ConsentFields {
    std::string formName;
    std::string yesBox;
    std::string taxpayerName;
    std::string date;
    std::string noBox;
    std::string spouseName;  // may be empty
    std::string spouseDate;  // may be empty
};

// The message that stops the e-file step, or empty text when copy 1 of the
// consent form is complete (or the module has no such form or copy). A joint
// return (named value HaveMFJReturn = 1) needs the spouse's name and date too.
std::string CheckConsentSignature(IFormManager* module, const ConsentFields& fields);

// True when any copy of any form of the module has form flag 0x20000.
bool ModuleHasFlaggedCopy(IFormManager* module);

// Returns flagB when flagA or flagB is false. Otherwise true only when the
// field's copy has form flag 0x200000 and one of the forms the module links
// from the field has form property 0x200000.
bool IsLinkedToFlaggedForm(ICalcField* field, bool flagA, bool flagB);

}  // namespace OnlineDesktop
