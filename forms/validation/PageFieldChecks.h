// The checks and key filters of the practice pages' input fields, chosen by
// a field's data type ("SSN", "EIN", "ZIP", ...): the rules of the form
// windows' entry (FieldValidation.h) with the pages' own messages. The page
// script reaches them through its browser (clientmgr/master
// PracticePageBrowser).
#pragma once

#include <string>
#include <string_view>

namespace Forms::PageFields {

// The alerts of the pages.
std::string SsnMessage();
std::string ZipMessage();
inline constexpr const char* kPtinMessage = "Please enter a valid PTIN (P########) or SIDN (S########).";
inline constexpr const char* kEinMessage = "Please enter a EIN as ##-#######.";
inline constexpr const char* kPhoneMessage = "Please enter a phone number as (###)###-####.";
inline constexpr const char* kNoNumbersMessage =
    "Numbers are not allowed in this field.\r\nIf you are attempting to enter a name suffix,\r\nuse Roman Numerals "
    "(i.e. III instead of 3rd).";
inline constexpr const char* kInvalidCharactersMessage =
    "One or more invalid characters have been entered into this field. Please re-enter manually.";

struct Checked {
    // Why the value is refused; empty when it passes.
    std::string message;
    // The value as the field shows it once it passed ("123456789" of an SSN
    // gets its dashes, a PTIN's letter is upper-cased).
    std::string value;
};

// A field's value (UTF-8) by its data type, upper or lower case; a type the
// pages do not name is checked as "DEFAULT". An empty value always passes.
Checked Check(std::string_view dataType, std::string_view value);

// Whether a field of the data type takes the character (one UTF-8
// character) as it is typed.
bool TakesKey(std::string_view dataType, std::string_view key);

}  // namespace Forms::PageFields
