/*
 * Prepares the text side of editing a data field, before anything is typed or checked.
 * EditSetupFor reads the field's kind, flags and value and builds the mask, limit and starting
 * text, hiding taxpayer digits when asked. PageInputMask gives masks by kind alone, and
 * EntryHintText words the hint from the field's kind and limits. All three read the field or the
 * kind and change nothing in it; checking and storing happen in the validation functions.
 */
#include "forms/validation/EntrySetup.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "foundation/dates/TaxDate.h"
#include "foundation/misc/MiscTextMoney.h"
#include "forms/validation/FieldValidation.h"
#include "modules/interface/FieldKinds.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ModuleConstants.h"

namespace Forms {

namespace {

namespace FieldFlag = CalcModule::FieldFlag;
namespace FieldKind = CalcModule::FieldKind;
namespace TextFormat = CalcModule::TextFormat;

// The whole text of the field; the interface cuts at the buffer's size.
std::string FieldText(ICalcField& field)
{
    // Zeroed first, so a field that writes nothing gives an empty string.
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
    // "W-2", seven blanks and "Acme" give "Acme". Blanks up to the end give an empty text, and a
    // text without such a run stays whole.
    const std::size_t run = text.find("       ");
    if (run == std::string::npos)
        return text;
    const std::size_t start = text.find_first_not_of(' ', run);
    return start == std::string::npos ? std::string() : text.substr(start);
}

// The text the edit starts with: a taxpayer number shows only its last four
// digits when the display setting asks for it.
std::string Shown(int kind, const std::string& text, bool maskSensitive)
{
    return maskSensitive && CalcModule::IsTaxpayerNumber(kind, text) ? CalcModule::MaskAllButLastFour(text) : text;
}

}  // namespace

// Each kind sets mask, entry kind, limit and text together. The entry kind matters later:
// FormatFieldInput uses it to decide which non-digits a '#' position takes.
EditSetup EditSetupFor(ICalcField& field, bool maskSensitive)
{
    EditSetup setup;
    const int kind = field.GetKind();
    // A field without a value starts with an empty edit in the number cases below, rather than
    // with a 0 the user would have to delete.
    const bool blank = field.HasValue() <= 0;
    switch (kind) {
    case FieldKind::Ssn:
        setup = {"###-##-####", FieldKind::Ssn, 11, Shown(kind, FieldText(field), maskSensitive)};
        break;
    case FieldKind::Ein:
        setup = {"##-#######", FieldKind::Ein, 10, Shown(kind, FieldText(field), maskSensitive)};
        break;
    // The longer of the two limits counts, because a negative minimum can need more characters
    // than the maximum. The mask is '#' throughout, so no literal is ever inserted into an amount.
    case FieldKind::Amount: {
        // Room for the largest amount the field allows as it is shown, with
        // its separators, cents and sign.
        const int limit = static_cast<int>(
            std::max(Cents(field.GetMaxAmount(), 0).size(), Cents(field.GetMinAmount(), 0).size()));
        setup = {std::string(static_cast<std::size_t>(limit), '#'), FieldKind::Amount, limit,
                 blank ? std::string()
                       : Cents(field.GetAmount(),
                               field.HasFlag(FieldFlag::WholeDollars) != 0 ? Misc::kCentsDropCents : 0)};
        break;
    }
    case FieldKind::Decimal: {
        std::string text;
        if (!blank) {
            // CheckDecimal has the same rule (0 or less, or more than 6, means 6 places), so the
            // edit shows the places that are stored.
            int places = field.GetDecimals();
            if (places <= 0 || places > 6)
                places = 6;
            char buffer[64];
            std::snprintf(buffer, sizeof buffer, "%.*f", places, field.GetDouble());
            text = buffer;
        }
        setup = {"#######", FieldKind::Decimal, 8, text};
        break;
    }
    case FieldKind::Date: {
        const std::int32_t days = field.GetDate();
        std::string text = TaxDate(days).GetText();
        // A zero date entered over a calculated default shows as "0". CheckDate takes that "0"
        // back as date zero, so leaving the edit unchanged keeps the entry.
        if (days == 0 && field.HasFlag(FieldFlag::Entered) != 0 && field.HasFlag(FieldFlag::DefaultCalc) != 0)
            text = "0";
        setup = {"##/##/####", FieldKind::Date, 10, text};
        break;
    }
    case FieldKind::Phone:
        setup = {"(###)###-####", FieldKind::Phone, 13, FieldText(field)};
        break;
    case FieldKind::Integer:
        setup = {"#########", FieldKind::Integer, 9, blank ? std::string() : std::to_string(field.GetInt())};
        break;
    default: {
        std::string text = FieldText(field);
        // Cut before masking, because the taxpayer-number test and the four digits left visible
        // must go by the text that is shown.
        if (field.HasFlag(FieldFlag::SpawnLink) != 0)
            text = AfterSevenBlanks(text);
        text = Shown(kind, text, maskSensitive);
        const int length = field.GetMaxLength();
        // A field that names no maximum length gets room for 25 characters. Every kind that lands
        // here is edited as plain text.
        setup = {"", FieldKind::Text, length > 0 ? length : 25, text};
        // These formats replace the limit taken from the field with the length of their mask, such
        // as 10 for "#####-####".
        switch (field.GetTextKind()) {
        case TextFormat::ZipCode:
            setup.mask = "#####-####";
            setup.limit = 10;
            break;
        case TextFormat::Pin:
            setup.mask = "#####";
            setup.limit = 5;
            break;
        case TextFormat::Ptin:
            setup.mask = "c########";
            setup.limit = 9;
            break;
        case TextFormat::Grouped4x4:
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

// The four masks match those in EditSetupFor; change them together, or a page and the form window
// will format the same kind differently.
std::string PageInputMask(int kind)
{
    switch (kind) {
    case FieldKind::Date: return "##/##/####";
    case FieldKind::Ssn: return "###-##-####";
    case FieldKind::Ein: return "##-#######";
    case FieldKind::Phone: return "(###)###-####";
    default: return {};
    }
}

// The sub-code counts for dates alone. Limits are read from the field at each call, so the hint
// follows the field's current range.
std::string EntryHintText(ICalcField& field, int subCode)
{
    char buffer[256];
    switch (field.GetKind()) {
    case FieldKind::Amount:
        return "Please enter a dollar amount between $" + Cents(field.GetMinAmount(), 0) + " and $" +
               Cents(field.GetMaxAmount(), 0);
    case FieldKind::Integer:
        std::snprintf(buffer, sizeof buffer, "Please enter a number between %ld and %ld",
                      static_cast<long>(field.GetMinInt()), static_cast<long>(field.GetMaxInt()));
        return buffer;
    case FieldKind::Date:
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
        // Sub-code 0 and any unlisted one give the general format hint.
        default:
            return "Please enter a Date as mm/dd/yyyy";
        }
    case FieldKind::Decimal:
        std::snprintf(buffer, sizeof buffer, "Please enter a number between %f and %f", field.GetMinDouble(),
                      field.GetMaxDouble());
        return buffer;
    case FieldKind::Text:
        // A password has no hint.
        return field.GetTextKind() == TextFormat::Password ? std::string() : TextKindMessage(field.GetTextKind());
    case FieldKind::Ssn:
        return EntryMessage::Ssn;
    case FieldKind::Ein:
        return EntryMessage::Ein;
    case FieldKind::Phone:
        return EntryMessage::Phone;
    default:
        return {};
    }
}

}  // namespace Forms
