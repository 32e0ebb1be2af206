#include "forms/validation/EntrySetup.h"

#include <cstdio>
#include <string_view>

#include "foundation/dates/TaxDate.h"
#include "foundation/misc/MiscTextMoney.h"
#include "forms/validation/FieldValidation.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ModuleConstants.h"

namespace Forms {

namespace {

namespace FieldFlag = CalcModule::FieldFlag;

// The whole text of the field; the interface cuts at the buffer's size.
std::string FieldText(ICalcField& field)
{
    char buffer[256] = {};
    field.GetText(buffer, sizeof buffer);
    return buffer;
}

std::string Cents(std::int64_t cents, std::uint16_t flags)
{
    std::string out;
    Misc::FormatCents(flags, cents, out);
    return out;
}

// A linked supporting form's text shows only what follows the first run of
// seven blanks.
std::string AfterSevenBlanks(const std::string& text)
{
    const std::size_t run = text.find("       ");
    if (run == std::string::npos)
        return text;
    const std::size_t start = text.find_first_not_of(' ', run);
    return start == std::string::npos ? std::string() : text.substr(start);
}

}  // namespace

EditSetup EditSetupFor(ICalcField& field, bool maskSensitive)
{
    EditSetup setup;
    const int kind = field.GetKind();
    const bool blank = field.HasValue() <= 0;
    switch (kind) {
    case EntryKind::Ssn:
        setup = {"###-##-####", EntryKind::Ssn, 11, MaskSensitiveDigits(FieldText(field), maskSensitive)};
        break;
    case EntryKind::Ein:
        setup = {"##-#######", EntryKind::Ein, 10, MaskSensitiveDigits(FieldText(field), maskSensitive)};
        break;
    case EntryKind::Amount:
        setup = {"###########", EntryKind::Amount, 11,
                 blank ? std::string()
                       : Cents(field.GetAmount(),
                               field.HasFlag(FieldFlag::WholeDollars) != 0 ? Misc::kCentsDropCents : 0)};
        break;
    case EntryKind::Decimal: {
        std::string text;
        if (!blank) {
            int places = field.GetDecimals();
            if (places <= 0 || places > 6)
                places = 6;
            char buffer[64];
            std::snprintf(buffer, sizeof buffer, "%.*f", places, field.GetDouble());
            text = buffer;
        }
        setup = {"#######", EntryKind::Decimal, 8, text};
        break;
    }
    case EntryKind::Date: {
        const std::int32_t days = field.GetDate();
        std::string text = TaxDate(days).GetText();
        if (days == 0 && field.HasFlag(FieldFlag::Entered) != 0 && field.HasFlag(FieldFlag::DefaultCalc) != 0)
            text = "0";
        setup = {"##/##/####", EntryKind::Date, 10, text};
        break;
    }
    case EntryKind::Phone:
        setup = {"(###)###-####", EntryKind::Phone, 13, FieldText(field)};
        break;
    case EntryKind::Integer:
        setup = {"#########", EntryKind::Integer, 9, blank ? std::string() : std::to_string(field.GetInt())};
        break;
    default: {
        std::string text = FieldText(field);
        if (field.HasFlag(FieldFlag::SpawnLink) != 0)
            text = AfterSevenBlanks(text);
        if (IsDashedSSN(text))
            text = MaskSensitiveDigits(text, maskSensitive);
        const int length = field.GetMaxLength();
        setup = {"", EntryKind::Text, length > 0 ? length : 25, text};
        switch (field.GetTextKind()) {
        case 3:
            setup.mask = "#####-####";
            setup.limit = 10;
            break;
        case 6:
            setup.mask = "#####";
            setup.limit = 5;
            break;
        case 9:
            setup.mask = "c########";
            setup.limit = 9;
            break;
        case 10:
            setup.mask = "xxxx-xxxx-xxxx-xxxx";
            setup.limit = 19;
            break;
        default:
            break;
        }
        break;
    }
    }
    return setup;
}

std::string EntryHintText(ICalcField& field, int subCode)
{
    char buffer[256];
    switch (field.GetKind()) {
    case EntryKind::Amount:
        return "Please enter a dollar amount between $" + Cents(field.GetMinAmount(), 0) + " and $" +
               Cents(field.GetMaxAmount(), 0);
    case EntryKind::Integer:
        std::snprintf(buffer, sizeof buffer, "Please enter a number between %ld and %ld",
                      static_cast<long>(field.GetMinInt()), static_cast<long>(field.GetMaxInt()));
        return buffer;
    case EntryKind::Date:
        switch (subCode) {
        case 1:
            return "A month must be between 1 and 12.";
        case 2:
            return "A day must be between 1 and 31.";
        case 3:
            return "Enter a date as mm/dd/yy";
        case 4:
            return "Enter a date between " + TaxDate(field.GetMinDate()).GetText() + " and " +
                   TaxDate(field.GetMaxDate()).GetText();
        default:
            return "Please enter a Date as mm/dd/yyyy";
        }
    case EntryKind::Decimal:
        std::snprintf(buffer, sizeof buffer, "Please enter a number between %f and %f", field.GetMinDouble(),
                      field.GetMaxDouble());
        return buffer;
    case EntryKind::Text:
        // Text kind 8 has no hint.
        return field.GetTextKind() == 8 ? std::string() : TextKindMessage(field.GetTextKind());
    case EntryKind::Ssn:
        return EntryMessage::Ssn;
    case EntryKind::Ein:
        return EntryMessage::Ein;
    case EntryKind::Phone:
        return EntryMessage::Phone;
    default:
        return {};
    }
}

}  // namespace Forms
