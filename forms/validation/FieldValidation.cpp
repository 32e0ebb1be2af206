#include "forms/validation/FieldValidation.h"

#include <cctype>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "foundation/dates/TaxDate.h"
#include "foundation/misc/MiscTextEmail.h"
#include "foundation/misc/MiscTextFields.h"
#include "foundation/misc/MiscTextMoney.h"
#include "foundation/strings/StrHelpers.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/ModuleConstants.h"

namespace Forms {

namespace {

namespace FieldFlag = CalcModule::FieldFlag;
namespace CopyFlag = CalcModule::CopyFlag;

bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }
bool IsLetter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }
bool IsLetterOrDigit(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }
bool IsMaskPlaceholder(char c) { return c == '#' || c == 'c' || c == 'x'; }

// The number the leading digits of text make (0 without any), capped well
// below overflow: callers only compare with small ranges.
int LeadingNumber(std::string_view text)
{
    int value = 0;
    for (char c : text) {
        if (!IsDigit(c))
            break;
        value = value * 10 + (c - '0');
        if (value > 100000)
            break;
    }
    return value;
}

std::string Trimmed(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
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
    const int pos = caret;
    const char t = text[static_cast<std::size_t>(pos - 1)];
    switch (kind) {
    case EntryKind::Amount:
    case EntryKind::Integer:
    case EntryKind::Decimal:
        if (t == ' ')
            return FormatResult::Accepted;
        if (t == '.') {
            if (HasSecondDecimalPoint(text))
                return FormatResult::Rejected;
            if (!atLiteral && text == ".") {
                text = "0.";
                ++caret;
            }
            return FormatResult::Accepted;
        }
        if (t == '-' && pos == 1)
            return FormatResult::Accepted;
        return FormatResult::Rejected;
    case EntryKind::Date: {
        // A date typed as a word ("Various") is not filtered.
        if (!IsDigit(text[0]))
            return FormatResult::Accepted;
        if (t != '.' && t != '-' && t != '/')
            return FormatResult::Rejected;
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
        if (pos == 5) {
            if (!IsValidDayPart(text.substr(0, 3) + "0" + text.substr(3)))
                return FormatResult::Rejected;
            text = text.substr(0, 3) + "0" + text.substr(3, 1) + "/" + text.substr(5);
            ++caret;
            return FormatResult::Accepted;
        }
        return FormatResult::Rejected;
    }
    case EntryKind::Ssn:
        // "DIED" may be typed into an SSN field.
        return text[0] == 'd' || text[0] == 'D' ? FormatResult::Accepted : FormatResult::Rejected;
    default:
        return FormatResult::Rejected;
    }
}

// Month and day checks of a date when a separator position is reached.
int DateSeparatorChecks(const std::string& text, int pos)
{
    if (!IsDigit(text[0]))
        return FormatResult::Accepted;
    if (pos == 3 && !IsValidMonthPrefix(text))
        return FormatResult::BadMonth;
    if (pos == 6 && !IsValidDayPart(text))
        return FormatResult::BadDay;
    return FormatResult::Accepted;
}

bool HasNonZeroValue(ICalcField& field, int kind)
{
    switch (kind) {
    case EntryKind::Amount:
        return field.GetAmount() != 0;
    case EntryKind::Date:
        return field.GetDate() != 0;
    case EntryKind::Decimal:
        return field.GetDouble() != 0.0;
    default:
        return field.GetInt() != 0;
    }
}

// A phone number as the mask writes it, "(###)###-####"; ten bare digits are
// put into that form.
bool NormalisePhone(std::string& text)
{
    if (text.size() == 10) {
        for (char c : text)
            if (!IsDigit(c))
                return false;
        text = "(" + text.substr(0, 3) + ")" + text.substr(3, 3) + "-" + text.substr(6);
        return true;
    }
    if (text.size() != 13 || text[0] != '(' || text[4] != ')' || text[8] != '-')
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (i != 0 && i != 4 && i != 8 && !IsDigit(text[i]))
            return false;
    }
    return true;
}

}  // namespace

bool HasOnlyPrintableCharacters(std::string_view text)
{
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte > 0x7E)
            return false;
    }
    return true;
}

std::string MaskSensitiveDigits(std::string_view text, bool mask)
{
    std::string out(text);
    if (!mask || out.size() <= 4)
        return out;
    for (std::size_t i = 0; i + 4 < out.size(); ++i) {
        if (IsDigit(out[i]))
            out[i] = '*';
    }
    return out;
}

bool IsDashedSSN(std::string_view text)
{
    if (text.empty() || text.size() >= 12)
        return false;
    std::size_t dashes = 0;
    for (char c : text)
        dashes += c == '-' ? 1 : 0;
    return dashes == 2 && text.find('-') == 3;
}

bool IsValidBankIdentificationNumber(std::string_view text)
{
    if (text.size() != 8)
        return false;
    for (char c : text) {
        if (!IsLetterOrDigit(c) && c != ' ' && c != '-' && c != '.' && c != ';')
            return false;
    }
    return true;
}

bool IsValidMonthPrefix(std::string_view text)
{
    const int month = LeadingNumber(text.substr(0, 2));
    return month >= 1 && month <= 12;
}

bool IsValidDayPart(std::string_view text)
{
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

int FormatFieldInput(std::string& text, std::string_view mask, int& caret, int limit, bool& changed, int kind)
{
    const int pos = caret;
    if (pos <= 0 || static_cast<std::size_t>(pos) > mask.size() || static_cast<std::size_t>(pos) > text.size())
        return FormatResult::Accepted;
    changed = true;
    const char m = mask[static_cast<std::size_t>(pos - 1)];
    const char t = text[static_cast<std::size_t>(pos - 1)];
    const char next = static_cast<std::size_t>(pos) < mask.size() ? mask[static_cast<std::size_t>(pos)] : '\0';
    const bool fits = limit <= 0 || static_cast<int>(text.size()) < limit;

    if (!IsMaskPlaceholder(m)) {
        if (t == m)
            return kind == EntryKind::Date ? DateSeparatorChecks(text, pos) : FormatResult::Accepted;
        if (next == '#') {
            if (!IsDigit(t))
                return NonDigitRules(text, caret, kind, true);
            if (kind == EntryKind::Date) {
                const int checked = DateSeparatorChecks(text, pos);
                if (checked != FormatResult::Accepted)
                    return checked;
            }
            // The literal goes in before the typed digit.
            text[static_cast<std::size_t>(pos - 1)] = m;
            if (fits) {
                text.insert(static_cast<std::size_t>(pos), 1, t);
                ++caret;
            }
            return FormatResult::Accepted;
        }
        if ((next == 'c' && IsLetter(t)) || (next == 'x' && IsLetterOrDigit(t))) {
            text[static_cast<std::size_t>(pos - 1)] = m;
            if (fits) {
                text.insert(static_cast<std::size_t>(pos), 1, t);
                ++caret;
            }
            return FormatResult::Accepted;
        }
        return FormatResult::Rejected;
    }
    if (m == '#' && !IsDigit(t))
        return NonDigitRules(text, caret, kind, false);
    if (m == 'c' && !IsLetter(t))
        return FormatResult::Rejected;
    if (m == 'x' && !IsLetterOrDigit(t))
        return FormatResult::Rejected;
    return FormatResult::Accepted;
}

std::string TextKindMessage(int textKind)
{
    switch (textKind) {
    case 1:
        return "Numbers are not allowed in this field.  If you are attempting to enter a name suffix, use Roman "
               "Numerals (i.e. III instead of 3rd).";
    case 2:
    case 6:
        return "Only numbers are allowed in this field.";
    case 3:
        return "Please enter a zip code as ##### or #####-####";
    case 4:
        return "Only letters (a-z, A-Z) are allowed in this field.";
    case 5:
        return std::string("Please enter a valid email address in the format: ") + EntryMessage::SampleEmail;
    case 7:
        return "Only letters (a-z, A-Z) and numbers (0-9) are allowed in this field.";
    case 9:
        return "Please enter a valid PTIN (P########) or SIDN (S########) in this field.";
    case 10:
        return "Please enter a value in the format XXXX-XXXX-XXXX-XXXX.";
    default:
        return {};
    }
}

bool CheckTextFormat(std::string_view text, int textKind, std::string& message)
{
    const auto all = [&](auto predicate) {
        for (char c : text)
            if (!predicate(c))
                return false;
        return true;
    };
    switch (textKind) {
    case 1:
        if (all([](char c) { return !IsDigit(c); }))
            return true;
        message = TextKindMessage(textKind);
        return false;
    case 2:
    case 6:
        if (all(IsDigit))
            return true;
        message = TextKindMessage(textKind);
        return false;
    case 3: {
        bool valid = text.size() == 5 || (text.size() == 10 && text[5] == '-');
        for (std::size_t i = 0; valid && i < text.size(); ++i)
            valid = i == 5 ? text[i] == '-' : IsDigit(text[i]);
        if (valid)
            return true;
        message = TextKindMessage(textKind);
        return false;
    }
    case 4:
        if (all(IsLetter))
            return true;
        message = TextKindMessage(textKind);
        return false;
    case 5:
        if (Misc::IsValidEmailAddress(std::string(text).c_str()))
            return true;
        message = TextKindMessage(textKind);
        return false;
    case 7:
        if (all(IsLetterOrDigit))
            return true;
        message = TextKindMessage(textKind);
        return false;
    case 9: {
        bool valid = text.empty() || (text.size() == 9 && (text[0] == 'P' || text[0] == 'S'));
        for (std::size_t i = 1; valid && i < text.size(); ++i)
            valid = IsDigit(text[i]);
        if (valid)
            return true;
        message = TextKindMessage(textKind);
        return false;
    }
    case 10: {
        bool valid = text.empty() || text.size() == 19;
        for (std::size_t i = 0; valid && i < text.size(); ++i)
            valid = (i == 4 || i == 9 || i == 14) ? text[i] == '-' : IsLetterOrDigit(text[i]);
        if (valid)
            return true;
        message = TextKindMessage(textKind);
        return false;
    }
    default:
        return true;
    }
}

void ValidateFieldInput(int kind, std::string text, ICalcForm* form, ICalcField* field, std::string& message,
                        int& ok, int flags, IEntryServices& services)
{
    const bool storing =
        field != nullptr &&
        (flags & (ValidateFlag::UserEntry | ValidateFlag::Transfer | ValidateFlag::TransferOnly)) != 0;
    bool warnOnClear = false;
    // Whether the kind's own check accepted the text and a value may go in.
    const auto refuse = [&](std::string why) {
        message = std::move(why);
        ok = 0;
    };

    if (!HasOnlyPrintableCharacters(text)) {
        refuse(EntryMessage::InvalidCharacters);
    } else if (text.empty()) {
        if (!storing)
            return;
        if (field->HasFlag(FieldFlag::DefaultCalc) != 0 && kind >= EntryKind::Amount && kind <= EntryKind::Decimal)
            warnOnClear = services.IsDefaultClearWarningOn();
        field->SetText("");
    } else {
        switch (kind) {
        case EntryKind::Amount: {
            text = Trimmed(text);
            std::int64_t cents = ParseMoneyToCents(text.c_str());
            const std::int64_t low = field != nullptr ? field->GetMinAmount() : INT64_MIN;
            const std::int64_t high = field != nullptr ? field->GetMaxAmount() : INT64_MAX;
            if (cents < low || cents > high) {
                refuse("Please enter a dollar amount between $" + PlainCents(low) + " and $" + PlainCents(high));
                break;
            }
            if (storing) {
                // Whole dollars: halves away from zero.
                if (field->HasFlag(FieldFlag::WholeDollars) != 0)
                    cents = cents >= 0 ? (cents / 100 + (cents % 100 >= 50 ? 1 : 0)) * 100
                                       : (cents / 100 - (-(cents % 100) >= 50 ? 1 : 0)) * 100;
                field->SetAmount(cents);
            }
            break;
        }
        case EntryKind::Integer: {
            text = Trimmed(text);
            const long long parsed = std::strtoll(text.c_str(), nullptr, 10);
            const std::int32_t low = field != nullptr ? field->GetMinInt() : INT32_MIN;
            const std::int32_t high = field != nullptr ? field->GetMaxInt() : INT32_MAX;
            if (parsed < low || parsed > high) {
                refuse(Printf("Please enter a number between %ld and %ld", static_cast<long>(low),
                              static_cast<long>(high)));
                break;
            }
            if (storing)
                field->SetInt(static_cast<std::int32_t>(parsed));
            break;
        }
        case EntryKind::Date: {
            if (field != nullptr && field->HasFlag(FieldFlag::DefaultCalc) != 0 && text == "0") {
                if (storing)
                    field->SetDate(0);
                break;
            }
            std::string year;
            Misc::GetDelimitedField(year, text.c_str(), 3, '/');
            if (!year.empty()) {
                const int number = LeadingNumber(year);
                if (text.size() != 10 && number >= 100 && number <= 999 && year[0] != '0') {
                    refuse(EntryMessage::InvalidYear);
                    break;
                }
            } else if (field != nullptr && field->GetDefaultYear() != 0) {
                if (IsDigit(text.back()))
                    text += '/';
                text += std::to_string(field->GetDefaultYear());
            }
            TaxDate date;
            const bool parsed = date.Parse(text.c_str());
            if (date.GetDays() < 0) {  // Various, Inherited, Bankrupt
                if (field != nullptr && field->HasFlag(FieldFlag::RealDateOnly) != 0) {
                    refuse(EntryMessage::SpecificDate);
                    break;
                }
            } else if (!parsed || date.IsBlank()) {
                refuse(EntryMessage::InvalidDate);
                break;
            } else if (field != nullptr) {
                const std::int32_t low = field->GetMinDate();
                const std::int32_t high = field->GetMaxDate();
                if ((low > 0 && date.GetDays() < low) || (high > 0 && date.GetDays() > high)) {
                    refuse("Enter a date between " + TaxDate(low).GetText() + " and " + TaxDate(high).GetText());
                    break;
                }
            }
            // A refused date stores nothing, whatever the flags: the field
            // keeps its date.
            if (storing)
                field->SetDate(date.GetDays());
            break;
        }
        case EntryKind::Decimal: {
            text = Trimmed(text);
            double value = std::strtod(text.c_str(), nullptr);
            int places = field != nullptr ? field->GetDecimals() : 6;
            if (places <= 0 || places > 6)
                places = 6;
            // Round to the field's places the way the value will show.
            const double nudged = value + (value < 0 ? -1e-8 : 1e-8);
            value = std::strtod(Printf("%.*f", places, nudged).c_str(), nullptr);
            const double low = field != nullptr ? field->GetMinDouble() : -HUGE_VAL;
            const double high = field != nullptr ? field->GetMaxDouble() : HUGE_VAL;
            if (!std::isfinite(value) || value < low || value > high) {
                refuse(Printf("Please enter a number between %f and %f", low, high));
                break;
            }
            if (storing)
                field->SetDouble(value);
            break;
        }
        case EntryKind::Text:
        case EntryKind::ListText: {
            std::string why;
            if (!CheckTextFormat(text, field != nullptr ? field->GetTextKind() : 0, why)) {
                refuse(why);
                break;
            }
            if (storing)
                field->SetText(text.c_str());
            break;
        }
        case EntryKind::Ssn: {
            bool valid = true;
            for (char c : text)
                valid = valid && (IsDigit(c) || c == '-');
            if (valid && text.size() == 9 && text.find('-') == std::string::npos)
                text = text.substr(0, 3) + "-" + text.substr(3, 2) + "-" + text.substr(5);
            if (text.size() == 11) {
                for (std::size_t i = 0; i < text.size(); ++i)
                    valid = valid && ((i == 3 || i == 6) ? text[i] == '-' : IsDigit(text[i]));
            }
            text = AsciiUpper(text);
            if ((text.size() != 11 || !valid) && text != "DIED") {
                refuse(EntryMessage::Ssn);
                break;
            }
            if (storing) {
                if ((flags & ValidateFlag::WarnSsn) != 0)
                    services.WarnSsnAltered(*field);
                field->SetText(text.c_str());
            }
            break;
        }
        case EntryKind::Ein: {
            bool valid = text.size() == 10;
            for (std::size_t i = 0; valid && i < text.size(); ++i)
                valid = i == 2 ? text[i] == '-' : IsDigit(text[i]);
            if (!valid) {
                refuse(EntryMessage::Ein);
                break;
            }
            if (storing)
                field->SetText(text.c_str());
            break;
        }
        case EntryKind::Phone:
            // Only a number in the mask's form passes (or ten bare digits,
            // put into it); any other text is refused like the other kinds.
            if (!NormalisePhone(text)) {
                refuse(EntryMessage::Phone);
                break;
            }
            if (storing)
                field->SetText(text.c_str());
            break;
        default:
            break;
        }
    }

    if (field == nullptr)
        return;
    if ((flags & (ValidateFlag::Transfer | ValidateFlag::TransferOnly)) != 0) {
        if ((field->HasFlag(FieldFlag::Transferred) != 0 && (flags & ValidateFlag::Transfer) != 0) || text.empty())
            field->SetFlags(FieldFlag::Transferred, 0);
        else
            field->SetFlags(FieldFlag::TransferEntry, 1);
        field->Commit();
    }
    if (ok == 0 || (flags & ValidateFlag::UserEntry) == 0)
        return;
    field->SetFlags(FieldFlag::UserEntry, 1);
    if (form != nullptr)
        form->SetFlags(CopyFlag::Changed, 1);
    if ((form == nullptr || form->HasFlag(CopyFlag::NoModify) == 0) && field->HasFlag(FieldFlag::NoModify) == 0)
        services.SetReturnModified();
    field->Commit();
    if (!text.empty())
        return;
    // An emptied field falls back to what the module calculates.
    field->SetFlags(FieldFlag::UserEntry, 0);
    field->Commit();
    if (warnOnClear && HasNonZeroValue(*field, kind) && services.ShowClearingNotice(EntryMessage::ClearingNotice))
        services.TurnOffDefaultClearWarning();
}

}  // namespace Forms
