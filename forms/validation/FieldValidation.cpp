/*
 * Judges text meant for a data field at two moments. While the user types, FormatFieldInput holds
 * each character against the input mask and may insert separators or pad a date. When the text is
 * entered, ValidateFieldInput tests its characters, length and emptiness in that order, then
 * passes it as an Entry to the check CheckFor picks for the kind. A check may rewrite the text and
 * writes the value when storing; the marks and the commit follow. No state is kept here between
 * calls.
 */
#include "forms/validation/FieldValidation.h"

#include <algorithm>
#include <cctype>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "foundation/dates/TaxDate.h"
#include "foundation/misc/MiscTextEmail.h"
#include "foundation/misc/MiscTextFields.h"
#include "foundation/misc/MiscTextMoney.h"
#include "forms/validation/FieldEntry.h"
#include "modules/interface/FieldKinds.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/ModuleConstants.h"
#include "foundation/strings/StrHelpers.h"

namespace Forms {

namespace {

namespace FieldFlag = CalcModule::FieldFlag;
namespace FieldKind = CalcModule::FieldKind;
namespace TextFormat = CalcModule::TextFormat;

// '#' stands for a digit, 'c' for a letter and 'x' for either. Any other mask character is a
// literal that FormatFieldInput can put in itself.
bool IsMaskPlaceholder(char c) { return c == '#' || c == 'c' || c == 'x'; }

// The placeholder m takes t as it is.
bool FitsPlaceholder(char m, char t)
{
    return (m == '#' && AsciiIsDigit(t)) || (m == 'c' && AsciiIsLetter(t)) || (m == 'x' && AsciiIsLetterOrDigit(t));
}

// A non-digit a digit position of this kind takes as it is, whatever the text.
bool TakenAtAnyDigitPosition(char t, int kind)
{
    // NonDigitRules and PlainKeys both ask this, so the keys reported as plain agree with what the
    // filter does.
    return (kind == FieldKind::Amount || kind == FieldKind::Integer || kind == FieldKind::Decimal) && t == ' ';
}

// The number the leading digits of text make (0 without any), capped well
// below overflow: callers only compare with small ranges.
int LeadingNumber(std::string_view text)
{
    int value = 0;
    for (char c : text) {
        if (!AsciiIsDigit(c))
            break;
        value = value * 10 + (c - '0');
        // "1234567" stops at 123456, which is already outside each range the callers test.
        if (value > 100000)
            break;
    }
    return value;
}

// Dollars and two-digit cents, no grouping: "-1234.50".
std::string PlainCents(std::int64_t cents)
{
    const bool negative = cents < 0;
    // Magnitude in unsigned arithmetic, so the lowest amount has one too.
    const std::uint64_t magnitude =
        negative ? static_cast<std::uint64_t>(-(cents + 1)) + 1 : static_cast<std::uint64_t>(cents);
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%s%" PRIu64 ".%02" PRIu64, negative ? "-" : "", magnitude / 100,
                  magnitude % 100);
    return buffer;
}

// Output past 255 characters is cut. The values must match the format's conversions, as the
// compiler cannot check them through this wrapper.
std::string Printf(const char* format, auto... values)
{
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, format, values...);
    return buffer;
}

// The rules for a non-digit typed at a digit position. atLiteral: the mask
// character there is a literal followed by a digit position.
int NonDigitRules(std::string& text, int& caret, int kind, bool atLiteral)
{
    // The caret stands after the typed character, so pos is at least 1 and the character is at pos
    // - 1. FormatFieldInput makes sure of both before it calls.
    const int pos = caret;
    const char t = text[static_cast<std::size_t>(pos - 1)];
    switch (kind) {
    case FieldKind::Amount:
    case FieldKind::Integer:
    case FieldKind::Decimal:
        if (TakenAtAnyDigitPosition(t, kind))
            return FormatResult::Accepted;
        if (t == '.') {
            // The typed point is already in the text, so a second one found here means this key
            // must go.
            if (HasSecondDecimalPoint(text))
                return FormatResult::Rejected;
            // A lone "." becomes "0." and the caret moves from 1 to 2, to stay behind the point.
            if (!atLiteral && text == ".") {
                text = "0.";
                ++caret;
            }
            return FormatResult::Accepted;
        }
        // A minus sign is taken as the first character alone.
        if (t == '-' && pos == 1)
            return FormatResult::Accepted;
        return FormatResult::Rejected;
    case FieldKind::Date: {
        // A date typed as a word ("Various") is not filtered.
        if (!AsciiIsDigit(text[0]))
            return FormatResult::Accepted;
        if (t != '.' && t != '-' && t != '/')
            return FormatResult::Rejected;
        // At a separator position the month or day before it is complete and is checked first.
        // "05." becomes "05/", while "13." answers BadMonth.
        if (atLiteral) {
            if (pos == 3 && !IsValidMonthPrefix(text))
                return FormatResult::BadMonth;
            if (pos == 6 && !IsValidDayPart(text))
                return FormatResult::BadDay;
            text[static_cast<std::size_t>(pos - 1)] = '/';
            return FormatResult::Accepted;
        }
        // A separator after a single-digit month or day: pad it ("5." is 05/).
        if (pos == 2) {
            if (!IsValidMonthPrefix(text))
                return FormatResult::Rejected;
            text = "0" + text.substr(0, 1) + "/" + text.substr(2);
            ++caret;
            return FormatResult::Accepted;
        }
        // "05/7." is tried as "05/07." first, because IsValidDayPart reads two digits from index
        // 3. It then becomes "05/07/" with the caret at 6.
        if (pos == 5) {
            if (!IsValidDayPart(text.substr(0, 3) + "0" + text.substr(3)))
                return FormatResult::Rejected;
            text = text.substr(0, 3) + "0" + text.substr(3, 1) + "/" + text.substr(5);
            ++caret;
            return FormatResult::Accepted;
        }
        return FormatResult::Rejected;
    }
    case FieldKind::Ssn:
        // "DIED" may be typed into an SSN field.
        return text[0] == 'd' || text[0] == 'D' ? FormatResult::Accepted : FormatResult::Rejected;
    default:
        return FormatResult::Rejected;
    }
}

// Month and day checks of a date when a separator position is reached.
int DateSeparatorChecks(const std::string& text, int pos)
{
    // A date that starts with a non-digit is a word and has no month or day to check.
    if (!AsciiIsDigit(text[0]))
        return FormatResult::Accepted;
    if (pos == 3 && !IsValidMonthPrefix(text))
        return FormatResult::BadMonth;
    if (pos == 6 && !IsValidDayPart(text))
        return FormatResult::BadDay;
    return FormatResult::Accepted;
}

// Reads the value through the getter of its kind. ValidateFieldInput calls it after an emptied
// field went back to the module, to see whether a calculated value took its place.
bool HasNonZeroValue(ICalcField& field, int kind)
{
    switch (kind) {
    case FieldKind::Amount:
        return field.GetAmount() != 0;
    case FieldKind::Date:
        return field.GetDate() != 0;
    case FieldKind::Decimal:
        return field.GetDouble() != 0.0;
    default:
        return field.GetInt() != 0;
    }
}



// One committed text on its way through the check of its kind. A check may
// rewrite text (trimmed, put into the kind's written form); what it leaves
// there decides the marks afterwards.
struct Entry {
    std::string& text;
    ICalcField* field;  // null: check only
    bool storing;
    int flags;
    IEntryServices& services;
};

// A kind's check: the message of a refusal, or nothing when the text passed
// (and, when storing, went into the field).
using KindCheck = std::optional<std::string> (*)(Entry&);

std::optional<std::string> CheckAmount(Entry& e)
{
    e.text = StrTrimmed(e.text);
    // A reading that stopped at a letter would store the digits before it
    // and drop the rest unseen.
    std::int64_t cents = 0;
    if (!ParseWholeMoneyToCents(e.text.c_str(), cents))
        return InvalidCharactersMessage(FirstUntakenCharacter(e.text, FieldKind::Amount));
    // Without a field the range is that of the type, so any amount that could be read passes.
    const std::int64_t low = e.field != nullptr ? e.field->GetMinAmount() : INT64_MIN;
    const std::int64_t high = e.field != nullptr ? e.field->GetMaxAmount() : INT64_MAX;
    if (cents < low || cents > high)
        return "Please enter a dollar amount between $" + PlainCents(low) + " and $" + PlainCents(high);
    // Division drops towards zero, so each sign rounds in its own branch: 1249 cents become 1200,
    // 1250 become 1300 and -1250 become -1300.
    if (e.storing) {
        // Whole dollars: halves away from zero.
        if (e.field->HasFlag(FieldFlag::WholeDollars) != 0)
            cents = cents >= 0 ? (cents / 100 + (cents % 100 >= 50 ? 1 : 0)) * 100
                               : (cents / 100 - (-(cents % 100) >= 50 ? 1 : 0)) * 100;
        e.field->SetAmount(cents);
    }
    return std::nullopt;
}

std::optional<std::string> CheckInteger(Entry& e)
{
    e.text = StrTrimmed(e.text);
    char* end = nullptr;
    // Kept wide until the range test, so 3000000000 is refused instead of wrapping in the cast
    // below. strtoll returns its own extreme value when the digits overflow, which fails the same
    // test.
    const long long parsed = std::strtoll(e.text.c_str(), &end, 10);
    // Reading has to reach the end: "12a" is refused and the message names the "a".
    if (*end != '\0')
        return InvalidCharactersMessage(std::string(1, *end));
    const std::int32_t low = e.field != nullptr ? e.field->GetMinInt() : INT32_MIN;
    const std::int32_t high = e.field != nullptr ? e.field->GetMaxInt() : INT32_MAX;
    if (parsed < low || parsed > high)
        return Printf("Please enter a number between %ld and %ld", static_cast<long>(low), static_cast<long>(high));
    if (e.storing)
        e.field->SetInt(static_cast<std::int32_t>(parsed));
    return std::nullopt;
}

// A date without a year takes the field's default year; a year of three
// digits is refused unless the whole date was typed out.
std::optional<std::string> CompleteYear(Entry& e)
{
    std::string year;
    Misc::GetDelimitedField(year, e.text.c_str(), 3, '/');
    if (!year.empty()) {
        const int number = LeadingNumber(year);
        // "1/2/201" is refused as a year left half typed. "01/02/0201" has all ten characters and
        // passes this test.
        if (e.text.size() != 10 && number >= 100 && number <= 999 && year[0] != '0')
            return EntryMessage::InvalidYear;
    } else if (e.field != nullptr && e.field->GetDefaultYear() != 0) {
        if (AsciiIsDigit(e.text.back()))
            e.text += '/';
        e.text += std::to_string(e.field->GetDefaultYear());
    }
    return std::nullopt;
}

std::optional<std::string> CheckDate(Entry& e)
{
    // In a field with a calculated default, "0" is an entry of its own: it stores date zero
    // instead of being read as a malformed date.
    if (e.field != nullptr && e.field->HasFlag(FieldFlag::DefaultCalc) != 0 && e.text == "0") {
        if (e.storing)
            e.field->SetDate(0);
        return std::nullopt;
    }
    // The year goes in before parsing, and the completed text stays in the entry.
    if (auto refused = CompleteYear(e))
        return refused;
    TaxDate date;
    const bool parsed = date.Parse(e.text.c_str());
    // Words have negative day numbers, so they are sorted out before the parse result and the
    // range are looked at.
    if (date.GetDays() < 0) {  // Various, Inherited, Bankrupt
        if (e.field != nullptr && e.field->HasFlag(FieldFlag::RealDateOnly) != 0)
            return EntryMessage::SpecificDate;
    } else if (!parsed || date.IsBlank()) {
        return EntryMessage::InvalidDate;
    } else if (e.field != nullptr) {
        const std::int32_t low = e.field->GetMinDate();
        const std::int32_t high = e.field->GetMaxDate();
        // A limit of 0 or less counts as no limit on that side.
        if ((low > 0 && date.GetDays() < low) || (high > 0 && date.GetDays() > high))
            return "Enter a date between " + TaxDate(low).GetText() + " and " + TaxDate(high).GetText();
    }
    // A refused date stores nothing, whatever the flags: the field keeps its
    // date.
    if (e.storing)
        e.field->SetDate(date.GetDays());
    return std::nullopt;
}

std::optional<std::string> CheckDecimal(Entry& e)
{
    e.text = StrTrimmed(e.text);
    char* end = nullptr;
    double value = std::strtod(e.text.c_str(), &end);
    // Anything left after the number refuses the text, with the first such character in the
    // message.
    if (*end != '\0')
        return InvalidCharactersMessage(std::string(1, *end));
    int places = e.field != nullptr ? e.field->GetDecimals() : 6;
    if (places <= 0 || places > 6)
        places = 6;
    // Round to the field's places the way the value will show.
    const double nudged = value + (value < 0 ? -1e-8 : 1e-8);
    value = std::strtod(Printf("%.*f", places, nudged).c_str(), nullptr);
    const double low = e.field != nullptr ? e.field->GetMinDouble() : -HUGE_VAL;
    const double high = e.field != nullptr ? e.field->GetMaxDouble() : HUGE_VAL;
    // strtod also reads "inf" and "nan"; isfinite refuses them even where the limits are infinite.
    if (!std::isfinite(value) || value < low || value > high)
        return Printf("Please enter a number between %f and %f", low, high);
    if (e.storing)
        e.field->SetDouble(value);
    return std::nullopt;
}

// The last step of the text, SSN, EIN and phone checks. It stores what the check left in the
// entry, so the written form reaches the field rather than the raw typing.
std::optional<std::string> StoreText(Entry& e)
{
    if (e.storing)
        e.field->SetText(e.text.c_str());
    return std::nullopt;
}

std::optional<std::string> CheckText(Entry& e)
{
    std::string why;
    // Without a field there is no text format to hold the text to, so it passes as a plain string.
    if (!CheckTextFormat(e.text, e.field != nullptr ? e.field->GetTextKind() : TextFormat::String, why))
        return why;
    return StoreText(e);
}

std::optional<std::string> CheckSsn(Entry& e)
{
    // Comes first because it rewrites the text: "123456789" is stored as "123-45-6789".
    if (!NormaliseSsn(e.text))
        return EntryMessage::Ssn;
    if (e.storing && (e.flags & ValidateFlag::WarnSsn) != 0)
        e.services.WarnSsnAltered(*e.field);
    return StoreText(e);
}

std::optional<std::string> CheckEin(Entry& e)
{
    // Nothing is rewritten here, so nine bare digits without the hyphen are refused.
    if (!IsValidEin(e.text))
        return EntryMessage::Ein;
    return StoreText(e);
}

// Only a number in the mask's form passes (or ten bare digits, put into it).
std::optional<std::string> CheckPhone(Entry& e)
{
    if (!NormalisePhone(e.text))
        return EntryMessage::Phone;
    return StoreText(e);
}

// The check of each kind; kinds without one (choices, plain lists) pass.
KindCheck CheckFor(int kind)
{
    switch (kind) {
    case FieldKind::Amount: return CheckAmount;
    case FieldKind::Integer: return CheckInteger;
    case FieldKind::Date: return CheckDate;
    case FieldKind::Decimal: return CheckDecimal;
    case FieldKind::Text:
    case FieldKind::TextList: return CheckText;
    case FieldKind::Ssn: return CheckSsn;
    case FieldKind::Ein: return CheckEin;
    case FieldKind::Phone: return CheckPhone;
    default: return nullptr;
    }
}

// A text typed (or checked) for a text field that is longer than the field
// holds; the field would cut it unseen. Transfers keep the field's own cut.
bool TypedTooLong(int kind, const std::string& text, ICalcField* field, int flags)
{
    if (field == nullptr || (kind != FieldKind::Text && kind != FieldKind::TextList)) return false;
    if ((flags & (ValidateFlag::Transfer | ValidateFlag::TransferOnly)) != 0) return false;
    const std::int32_t limit = field->GetMaxLength();
    // Bytes equal characters here, since text with anything but printable ASCII was refused
    // before. A maximum of 0 or less sets no limit.
    return limit > 0 && text.size() > static_cast<std::size_t>(limit);
}

// The marks of a transfer into the field, set whether or not the text passed.
void MarkTransfer(ICalcField& field, const std::string& text, int flags)
{
    // Clears the Transferred mark for an empty text, or when a Transfer reaches a field that
    // already carries it. Otherwise TransferEntry is set. The text is what the check left, so
    // trimming can make it empty.
    if ((field.HasFlag(FieldFlag::Transferred) != 0 && (flags & ValidateFlag::Transfer) != 0) || text.empty())
        field.SetFlags(FieldFlag::Transferred, 0);
    else
        field.SetFlags(FieldFlag::TransferEntry, 1);
    field.Commit();
}

}  // namespace

// Accepts nine digits, the hyphenated form or the word DIED in either case. The text may be
// changed to capitals even when the answer is false.
bool NormaliseSsn(std::string& text)
{
    bool valid = true;
    for (char c : text)
        valid = valid && (AsciiIsDigit(c) || c == '-');
    // With hyphens and digits as the permitted characters and no hyphen found, nine characters
    // must be nine digits.
    if (valid && text.size() == 9 && text.find('-') == std::string::npos)
        text = text.substr(0, 3) + "-" + text.substr(3, 2) + "-" + text.substr(5);
    if (text.size() == 11) {
        for (std::size_t i = 0; i < text.size(); ++i)
            valid = valid && ((i == 3 || i == 6) ? text[i] == '-' : AsciiIsDigit(text[i]));
    }
    text = AsciiUpper(text);
    // The length is tested again because a short text of digits is still marked valid at this
    // point.
    return (text.size() == 11 && valid) || text == "DIED";
}

bool IsValidEin(std::string_view text)
{
    // Ten characters with the hyphen at index 2, as in "12-3456789".
    bool valid = text.size() == 10;
    for (std::size_t i = 0; valid && i < text.size(); ++i)
        valid = i == 2 ? text[i] == '-' : AsciiIsDigit(text[i]);
    return valid;
}

bool NormalisePhone(std::string& text)
{
    // Ten bare digits such as "5551234567" become "(555)123-4567". The text is left as it was when
    // a character is not a digit.
    if (text.size() == 10) {
        for (char c : text)
            if (!AsciiIsDigit(c))
                return false;
        text = "(" + text.substr(0, 3) + ")" + text.substr(3, 3) + "-" + text.substr(6);
        return true;
    }
    // The written form has 13 characters with its punctuation at 0, 4 and 8; the loop below wants
    // digits everywhere else.
    if (text.size() != 13 || text[0] != '(' || text[4] != ')' || text[8] != '-')
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (i != 0 && i != 4 && i != 8 && !AsciiIsDigit(text[i]))
            return false;
    }
    return true;
}

bool HasOnlyPrintableCharacters(std::string_view text)
{
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte > 0x7E)
            return false;
    }
    return true;
}

namespace {

// The whole character starting at `at`: one byte, or a UTF-8 sequence by
// its lead byte (cut at the text's end).
std::string CharacterAt(std::string_view text, std::size_t at)
{
    // Read as unsigned, because a plain char may be negative for a lead byte and would then count
    // as one byte. A lead of 0xC3 takes two bytes, so an accented letter is quoted whole in the
    // message.
    const auto lead = static_cast<unsigned char>(text[at]);
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    return std::string(text.substr(at, length));
}

// What a number's reading stops at: digits, blanks and commas, one point, a
// sign (and for an amount a dollar sign) in front.
std::size_t FirstNotInNumber(std::string_view text, bool amount, bool fraction)
{
    // "$-12a" answers 4, the place of the "a". A second point, as in "1.2.3", answers 3, and
    // "1,234" answers 1 unless it is an amount.
    std::size_t at = 0;
    while (at < text.size() && text[at] == ' ') ++at;
    if (amount && at < text.size() && text[at] == '$') ++at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    bool point = false;
    for (; at < text.size(); ++at) {
        const char c = text[at];
        if (AsciiIsDigit(c) || c == ' ' || (amount && c == ',')) continue;
        if (c == '.' && fraction && !point) {
            point = true;
            continue;
        }
        return at;
    }
    return std::string_view::npos;
}

}  // namespace

std::string FirstUntakenCharacter(std::string_view text, int kind)
{
    // Unprintable characters go first for every kind, ahead of an earlier character that merely
    // does not suit a number.
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x20 || byte > 0x7E) return CharacterAt(text, i);
    }
    std::size_t at = std::string_view::npos;
    if (kind == FieldKind::Amount) at = FirstNotInNumber(text, true, true);
    if (kind == FieldKind::Integer) at = FirstNotInNumber(text, false, false);
    if (kind == FieldKind::Decimal) at = FirstNotInNumber(text, false, true);
    // An empty answer means no single character is to blame; InvalidCharactersMessage then leaves
    // out its second sentence.
    return at == std::string_view::npos ? std::string() : CharacterAt(text, at);
}

std::string InvalidCharactersMessage(std::string_view character)
{
    std::string which;
    // Characters that would be invisible between quotes are described in words.
    if (character == "\n" || character == "\r")
        which = "a line break";
    else if (character == "\t")
        which = "a tab";
    else if (character.size() == 1 && (static_cast<unsigned char>(character[0]) < 0x20 || character[0] == 0x7F))
        which = "a control character";
    else if (!character.empty())
        which = "\"" + std::string(character) + "\"";
    if (which.empty()) return EntryMessage::InvalidCharacters;
    return std::string(EntryMessage::InvalidCharacters) + " It cannot take " + which + ".";
}

std::string TooLongMessage(std::size_t limit, std::size_t typed)
{
    return "Enter at most " + std::to_string(limit) + " characters (" + std::to_string(typed) + " were entered).";
}

bool IsValidBankIdentificationNumber(std::string_view text)
{
    // Eight characters, each a letter, a digit, a blank or one of - . ; with no fixed place for
    // any of them.
    if (text.size() != 8)
        return false;
    for (char c : text) {
        if (!AsciiIsLetterOrDigit(c) && c != ' ' && c != '-' && c != '.' && c != ';')
            return false;
    }
    return true;
}

bool IsValidMonthPrefix(std::string_view text)
{
    // "5/" reads as 5 because the number ends at the slash. "0" and "00" give 0 and fail.
    const int month = LeadingNumber(text.substr(0, 2));
    return month >= 1 && month <= 12;
}

bool IsValidDayPart(std::string_view text)
{
    // The day is read from index 3, so the month must already have two digits. The length test
    // also keeps substr from throwing on a shorter text.
    if (text.size() <= 3)
        return false;
    const int day = LeadingNumber(text.substr(3, 2));
    return day >= 1 && day <= 31;
}

bool HasSecondDecimalPoint(std::string_view text)
{
    const std::size_t first = text.find('.');
    return first != std::string_view::npos && text.find('.', first + 1) != std::string_view::npos;
}

// Called after a character went into the text, with the caret behind it. The character may stay,
// be joined by a literal or padding that moves the caret on, or be refused through the result. A
// caret beyond the mask or the text is accepted unfiltered, with changed left as it was.
int FormatFieldInput(std::string& text, std::string_view mask, int& caret, int limit, bool& changed, int kind)
{
    const int pos = caret;
    if (pos <= 0 || static_cast<std::size_t>(pos) > mask.size() || static_cast<std::size_t>(pos) > text.size())
        return FormatResult::Accepted;
    // Set before the rules run, so it is true after a refusal as well and does not prove that the
    // text differs.
    changed = true;
    const char m = mask[static_cast<std::size_t>(pos - 1)];
    const char t = text[static_cast<std::size_t>(pos - 1)];
    const char next = static_cast<std::size_t>(pos) < mask.size() ? mask[static_cast<std::size_t>(pos)] : '\0';
    // Measured with the typed character already in the text, so it tells whether one more would
    // fit.
    const bool fits = limit <= 0 || static_cast<int>(text.size()) < limit;

    if (!IsMaskPlaceholder(m)) {
        // The user typed the literal itself, which still completes a month or day that has to be
        // checked.
        if (t == m)
            return kind == FieldKind::Date ? DateSeparatorChecks(text, pos) : FormatResult::Accepted;
        // A digit typed where a separator belongs: "051" at caret 3 becomes "05/1" with the caret
        // at 4, and an SSN's "1234" becomes "123-4".
        if (next == '#') {
            if (!AsciiIsDigit(t))
                return NonDigitRules(text, caret, kind, true);
            if (kind == FieldKind::Date) {
                const int checked = DateSeparatorChecks(text, pos);
                if (checked != FormatResult::Accepted)
                    return checked;
            }
            // The literal goes in before the typed digit.
            text[static_cast<std::size_t>(pos - 1)] = m;
            // At the limit the literal takes the typed digit's place and the digit is dropped, so
            // the text does not grow past it.
            if (fits) {
                text.insert(static_cast<std::size_t>(pos), 1, t);
                ++caret;
            }
            return FormatResult::Accepted;
        }
        // The same for letter positions: "abcde" under the grouped mask becomes "abcd-e".
        if ((next == 'c' && AsciiIsLetter(t)) || (next == 'x' && AsciiIsLetterOrDigit(t))) {
            text[static_cast<std::size_t>(pos - 1)] = m;
            if (fits) {
                text.insert(static_cast<std::size_t>(pos), 1, t);
                ++caret;
            }
            return FormatResult::Accepted;
        }
        return FormatResult::Rejected;
    }
    if (FitsPlaceholder(m, t))
        return FormatResult::Accepted;
    // The exceptions for points, signs, blanks and date separators exist at digit positions alone;
    // 'c' and 'x' take nothing but what fits.
    return m == '#' ? NonDigitRules(text, caret, kind, false) : FormatResult::Rejected;
}

// Kinds that are not typed filter as 0.
int KeyFilterKind(int fieldKind) { return CalcModule::IsTypedKind(fieldKind) ? fieldKind : 0; }

// Collects the keys that are accepted unchanged at every position within reach. A '#' mask of an
// integer field gives the blank and the ten digits. A literal within reach leaves no key, and an
// empty mask leaves every printable one.
std::string PlainKeys(std::string_view mask, int kind, int limit)
{
    // The typed character lands at index caret - 1, below the limit.
    const std::size_t reach = limit > 0 ? std::min(mask.size(), static_cast<std::size_t>(limit)) : mask.size();
    std::string keys;
    for (char c = 0x20; c <= 0x7E; ++c) {
        bool plain = true;
        for (std::size_t i = 0; plain && i < reach; ++i)
            plain = FitsPlaceholder(mask[i], c) || (mask[i] == '#' && TakenAtAnyDigitPosition(c, kind));
        if (plain)
            keys += c;
    }
    return keys;
}

// Serves both the hint before typing and the refusal from CheckTextFormat. An empty answer means
// the kind has no rule of its own.
std::string TextKindMessage(int textKind)
{
    switch (textKind) {
    case TextFormat::NoNumbers:
        return "Numbers are not allowed in this field.  If you are attempting to enter a name suffix, use Roman "
               "Numerals (i.e. III instead of 3rd).";
    case TextFormat::NumbersOnly:
    case TextFormat::Pin:
        return "Only numbers are allowed in this field.";
    case TextFormat::ZipCode:
        return "Please enter a zip code as ##### or #####-####";
    case TextFormat::LettersOnly:
        return "Only letters (a-z, A-Z) are allowed in this field.";
    case TextFormat::Email:
        return std::string("Please enter a valid email address in the format: ") + EntryMessage::SampleEmail;
    case TextFormat::Alphanumeric:
        return "Only letters (a-z, A-Z) and numbers (0-9) are allowed in this field.";
    case TextFormat::Ptin:
        return "Please enter a valid PTIN (P########) or SIDN (S########) in this field.";
    case TextFormat::Grouped4x4:
        return "Please enter a value in the format XXXX-XXXX-XXXX-XXXX.";
    default:
        return {};
    }
}

bool CheckTextFormat(std::string_view text, int textKind, std::string& message)
{
    // True for an empty text, so the character-by-character kinds accept one.
    const auto all = [&](auto predicate) {
        for (char c : text)
            if (!predicate(c))
                return false;
        return true;
    };
    switch (textKind) {
    case TextFormat::NoNumbers:
        if (all([](char c) { return !AsciiIsDigit(c); }))
            return true;
        message = TextKindMessage(textKind);
        return false;
    case TextFormat::NumbersOnly:
    case TextFormat::Pin:
        if (all(AsciiIsDigit))
            return true;
        message = TextKindMessage(textKind);
        return false;
    case TextFormat::ZipCode: {
        // Five digits, or ten characters with a hyphen at index 5. The five-character form never
        // reaches that index, so one loop serves both.
        bool valid = text.size() == 5 || (text.size() == 10 && text[5] == '-');
        for (std::size_t i = 0; valid && i < text.size(); ++i)
            valid = i == 5 ? text[i] == '-' : AsciiIsDigit(text[i]);
        if (valid)
            return true;
        message = TextKindMessage(textKind);
        return false;
    }
    case TextFormat::LettersOnly:
        if (all(AsciiIsLetter))
            return true;
        message = TextKindMessage(textKind);
        return false;
    case TextFormat::Email:
        if (Misc::IsValidEmailAddress(std::string(text).c_str()))
            return true;
        message = TextKindMessage(textKind);
        return false;
    case TextFormat::Alphanumeric:
        if (all(AsciiIsLetterOrDigit))
            return true;
        message = TextKindMessage(textKind);
        return false;
    case TextFormat::Ptin: {
        // A capital P or S and eight digits; the loop starts at 1 because the letter is tested
        // here. Empty is allowed.
        bool valid = text.empty() || (text.size() == 9 && (text[0] == 'P' || text[0] == 'S'));
        for (std::size_t i = 1; valid && i < text.size(); ++i)
            valid = AsciiIsDigit(text[i]);
        if (valid)
            return true;
        message = TextKindMessage(textKind);
        return false;
    }
    case TextFormat::Grouped4x4: {
        // Four groups of four and three hyphens make 19 characters, with the hyphens at 4, 9 and
        // 14.
        bool valid = text.empty() || text.size() == 19;
        for (std::size_t i = 0; valid && i < text.size(); ++i)
            valid = (i == 4 || i == 9 || i == 14) ? text[i] == '-' : AsciiIsLetterOrDigit(text[i]);
        if (valid)
            return true;
        message = TextKindMessage(textKind);
        return false;
    }
    default:
        return true;
    }
}

// One path for checking, transfers and user entries; the flags decide what is stored and marked. A
// refused text gets no user-entry marks, but a transfer is marked and committed either way.
EntryResult ValidateFieldInput(int kind, std::string text, ICalcForm* form, ICalcField* field, int flags,
                               IEntryServices& services)
{
    const bool storing =
        field != nullptr &&
        (flags & (ValidateFlag::UserEntry | ValidateFlag::Transfer | ValidateFlag::TransferOnly)) != 0;
    EntryResult result;
    bool warnOnClear = false;
    // First, because the length test and the checks after it count one byte as one character.
    if (!HasOnlyPrintableCharacters(text)) {
        result = {false, InvalidCharactersMessage(FirstUntakenCharacter(text, kind))};
    } else if (TypedTooLong(kind, text, field, flags)) {
        result = {false, TooLongMessage(static_cast<std::size_t>(field->GetMaxLength()), text.size())};
    } else if (text.empty()) {
        // An empty text passes a mere check whatever the kind. When storing, it clears the field
        // without going through the kind's check.
        if (!storing)
            return result;
        // The setting is just noted here. Whether a notice is due depends on the value the module
        // puts back, which is read after the final commit.
        if (field->HasFlag(FieldFlag::DefaultCalc) != 0 && CalcModule::IsNumericKind(kind))
            warnOnClear = services.IsDefaultClearWarningOn();
        field->SetText("");
    } else if (const KindCheck check = CheckFor(kind)) {
        Entry entry{text, field, storing, flags, services};
        if (std::optional<std::string> refused = check(entry))
            result = {false, std::move(*refused)};
    }

    if (field == nullptr)
        return result;
    if ((flags & (ValidateFlag::Transfer | ValidateFlag::TransferOnly)) != 0)
        MarkTransfer(*field, text, flags);
    if (!result.accepted || (flags & ValidateFlag::UserEntry) == 0)
        return result;
    MarkUserEntry(*field, form, services);
    // Looked at after the check, so an accepted integer entry of blanks, trimmed to nothing,
    // counts as emptied too.
    if (!text.empty())
        return result;
    // An emptied field falls back to what the module calculates.
    ReturnToModule(*field);
    // Shown when clearing did not leave the field at zero. A true answer from the notice turns the
    // warning off for later entries.
    if (warnOnClear && HasNonZeroValue(*field, kind) && services.ShowClearingNotice(EntryMessage::ClearingNotice))
        services.TurnOffDefaultClearWarning();
    return result;
}

}  // namespace Forms
