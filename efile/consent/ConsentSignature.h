// The e-file step's check of the consent form's signature.
#pragma once

#include <string>

class IFormManager;

namespace Efile {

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

}  // namespace Efile
