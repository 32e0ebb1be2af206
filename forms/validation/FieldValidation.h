#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class ICalcField;
class ICalcForm;

// What a typed entry passes through on its way into a calculation module:
// the keystroke filter of the entry controls (FormatFieldInput) and the check
// and store on commit (ValidateFieldInput), with the small checks the same
// callers share. No window state: the in-place edit, the form window, the
// line-item details and the interview pages all call these.
namespace Forms {

// Answers of FormatFieldInput.
namespace FormatResult {
inline constexpr int Accepted = -1;
inline constexpr int Rejected = 0;
inline constexpr int BadMonth = 1;
inline constexpr int BadDay = 2;
}  // namespace FormatResult

// The last argument of ValidateFieldInput, a bit set. The value is stored
// only with UserEntry, Transfer or TransferOnly; without them it is checked.
namespace ValidateFlag {
inline constexpr int UserEntry = 1;     // store and set the user-entry marks
inline constexpr int Transfer = 2;      // store and set the transfer marks
inline constexpr int WarnSsn = 4;       // SSN: warn when the return's main SSN changes
inline constexpr int TransferOnly = 8;  // store with the transfer marks, no user-entry marks
}  // namespace ValidateFlag

// What storing an entry asks of the program around it. One real
// implementation over the application (forms/edit); NullEntryServices for
// batch work and tests.
class IEntryServices {
public:
    virtual ~IEntryServices() = default;
    // The application's "return modified" step.
    virtual void SetReturnModified() = 0;
    // The main SSN of an individual return was changed (told once per run).
    virtual void WarnSsnAltered(ICalcField& field) = 0;
    // Setting SETTINGS/SHOWDEFCALCWARNING (default on).
    virtual bool IsDefaultClearWarningOn() = 0;
    // Shows the clearing notice with its do-not-show-again box; true when
    // the user ticked the box.
    virtual bool ShowClearingNotice(const std::string& text) = 0;
    // Writes SETTINGS/SHOWDEFCALCWARNING = 0.
    virtual void TurnOffDefaultClearWarning() = 0;
};

// Marks nothing, warns nobody, never shows the clearing notice.
class NullEntryServices : public IEntryServices {
public:
    void SetReturnModified() override {}
    void WarnSsnAltered(ICalcField&) override {}
    bool IsDefaultClearWarningOn() override { return false; }
    bool ShowClearingNotice(const std::string&) override { return false; }
    void TurnOffDefaultClearWarning() override {}
};

// Filters the character just typed (at index caret - 1 of text, the whole
// text of the control after the keystroke) against the input mask ('#'
// digit, 'c' letter, 'x' letter or digit, anything else a literal that
// stands in the value): inserts literals, pads a date's month and day,
// turns a lone '.' of a number into "0.". Answers a FormatResult. On
// Accepted the text and caret may have been rewritten (changed is set
// whenever the filter looked at the character); on any other answer the
// caller removes the typed character. limit is the control's text limit.
int FormatFieldInput(std::string& text, std::string_view mask, int& caret, int limit, bool& changed, int kind);

// The entry kind FormatFieldInput reads for a field of this kind
// (CalcModule::FieldKind): its own for the typed kinds, 0 for the rest.
int KeyFilterKind(int fieldKind);

// The printable characters (0x20..0x7E, ascending) FormatFieldInput takes
// exactly as typed, whatever the rest of the text and wherever the caret,
// as long as the text stays within limit (0: no limit): every one without
// a mask; with one, those the placeholder of each position the caret can
// reach takes ('#' digits, and a number's blank; 'c' letters; 'x' both).
// None once a literal can be reached. kind as FormatFieldInput takes it.
std::string PlainKeys(std::string_view mask, int kind, int limit);

// What became of a committed text.
struct EntryResult {
    bool accepted = true;
    // Why the entry was refused, to show the user; empty when accepted.
    std::string message;
};

// Checks a committed text by field kind (CalcModule::FieldKind) and, with a
// storing flag, writes it into the field (setter, marks, copy flags, the
// return marked modified, Commit). A refused entry says why, and the field
// keeps its value. A null field only checks.
EntryResult ValidateFieldInput(int kind, std::string text, ICalcForm* form, ICalcField* field, int flags,
                               IEntryServices& services);

// Text kinds (ICalcField::GetTextKind, CalcModule::TextFormat) of text
// fields, checked on commit.
bool CheckTextFormat(std::string_view text, int textKind, std::string& message);

// The message of a text kind's rule; empty for kinds without one.
std::string TextKindMessage(int textKind);

// An SSN as its fields take it: ###-##-#### (nine bare digits get their
// dashes) or the word DIED, upper-cased in place; false for anything else.
bool NormaliseSsn(std::string& text);
// ##-#######.
bool IsValidEin(std::string_view text);
// A phone number as the mask writes it, "(###)###-####"; ten bare digits are
// put into that form. False for anything else.
bool NormalisePhone(std::string& text);
// Every byte in 0x20..0x7E.
bool HasOnlyPrintableCharacters(std::string_view text);
// The first character of the text a field of this kind cannot take (a whole
// UTF-8 sequence for a byte of 0x80 and above); empty when there is none.
std::string FirstUntakenCharacter(std::string_view text, int kind);
// The message of a refused character: EntryMessage::InvalidCharacters and
// which character it was ("a", a line break, a tab).
std::string InvalidCharactersMessage(std::string_view character);
// A text longer than its field takes.
std::string TooLongMessage(std::size_t limit, std::size_t typed);
// Exactly 8 characters, each a letter, a digit or one of " -.;".
bool IsValidBankIdentificationNumber(std::string_view text);
// The leading digits of the first two characters make 1..12.
bool IsValidMonthPrefix(std::string_view text);
// The leading digits of the characters at indexes 3 and 4 make 1..31.
bool IsValidDayPart(std::string_view text);
// The part after the first '.' holds another '.'.
bool HasSecondDecimalPoint(std::string_view text);

// The messages a refused entry gives.
namespace EntryMessage {
inline constexpr const char* InvalidCharacters =
    "You have entered one or more invalid characters into this field. Please re-enter manually.";
inline constexpr const char* Ssn = "Please enter a SSN as ###-##-####";
inline constexpr const char* Ein = "Please enter an EIN as ##-#######";
inline constexpr const char* Phone = "Please enter a Phone as (###)###-####";
inline constexpr const char* InvalidYear = "Invalid year.";
inline constexpr const char* InvalidDate = "Invalid date.";
inline constexpr const char* SpecificDate = "You must enter a specific date.";
inline constexpr const char* ClearingNotice =
    "Clearing this field will restore its original value. If you would like to remove the original value, please "
    "enter 0.";
inline constexpr const char* SampleEmail = "name@example.com";
}  // namespace EntryMessage

}  // namespace Forms
