#include "forms/window/FormValueText.h"

#include <cstdio>
#include <vector>

#include "forms/window/FormLayout.h"
#include "foundation/dates/TaxDate.h"
#include "foundation/misc/MiscTextMoney.h"
#include "modules/interface/FieldKinds.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ModuleConstants.h"

namespace FormValueText {

namespace {

using namespace CalcModule;
using FormLayout::TextFlag::NoPrefix;
using FormLayout::TextFlag::Right;
using FormLayout::TextFlag::WordBreak;

// The field's whole text, however long.
std::string WholeText(ICalcField& field)
{
    const std::int32_t length = field.GetTextLength();
    if (length <= 0)
        return {};
    std::vector<char> buffer(static_cast<std::size_t>(length) + 1, '\0');
    field.GetText(buffer.data(), static_cast<std::uint32_t>(buffer.size()));
    return std::string(buffer.data());
}

// Up to 255 characters of the field's text.
std::string ShortText(ICalcField& field)
{
    char buffer[256] = {};
    field.GetText(buffer, sizeof buffer);
    return std::string(buffer);
}

// Nine bare digits of a social security or employer number with their
// dashes, as the paper form and the edit show them; any other text as it is.
std::string UsualForm(std::uint16_t kind, std::string text)
{
    if (text.size() != 9 || text.find_first_not_of("0123456789") != std::string::npos)
        return text;
    return kind == FieldKind::Ssn ? text.substr(0, 3) + "-" + text.substr(3, 2) + "-" + text.substr(5)
                                  : text.substr(0, 2) + "-" + text.substr(2);
}

// A taxpayer number shows only its last four digits when maskDigits is set.
std::string Shown(ICalcField& field, std::string text, bool maskDigits)
{
    if (maskDigits && IsTaxpayerNumber(field.GetKind(), text))
        return MaskAllButLastFour(text);
    return text;
}

}  // namespace

std::uint32_t FieldColor(ICalcField& field)
{
    if (field.HasFlag(FieldFlag::Protected))
        return kProtectedColor;
    if (field.HasFlag(FieldFlag::Overridden))
        return kOverriddenColor;
    if (field.HasFlag(FieldFlag::Calculated) && !field.HasFlag(FieldFlag::DefaultCalc))
        return kCalculatedColor;
    if (field.HasFlag(FieldFlag::Estimate))
        return kEstimateColor;
    return kEnteredColor;
}

Value DataFieldText(ICalcField& field, std::uint32_t recordFlags, bool maskDigits)
{
    Value value;
    switch (field.GetKind()) {
    case FieldKind::Ssn:
    case FieldKind::Ein:
        value.text = Shown(field, UsualForm(field.GetKind(), ShortText(field)), maskDigits);
        value.flags = recordFlags | NoPrefix | WordBreak;
        break;
    case FieldKind::Phone:
        value.text = ShortText(field);
        value.flags = recordFlags | NoPrefix | WordBreak;
        break;
    case FieldKind::Amount:
        if (field.HasValue() || field.GetAmount() != 0)
            Misc::FormatCents(field.HasFlag(FieldFlag::WholeDollars) ? Misc::kCentsDropCents : 0, field.GetAmount(),
                              value.text);
        value.flags = Right | NoPrefix | WordBreak | (recordFlags & ~0x3u);
        break;
    case FieldKind::Decimal:
        if (field.HasValue())
            value.text = Misc::FormatDecimal(field.GetFloat(), field.GetLength());
        value.flags = Right | NoPrefix | WordBreak | (recordFlags & ~0x3u);
        break;
    case FieldKind::Date: {
        const std::int32_t days = field.GetDate();
        if (days != 0 || field.HasFlag(FieldFlag::Entered)) {
            TaxDate date;
            date.SetDays(days);
            value.text = date.GetText();
        }
        value.flags = recordFlags | NoPrefix | WordBreak;
        break;
    }
    case FieldKind::Integer:
        if (field.HasValue())
            value.text = std::to_string(field.GetInt());
        value.flags = Right | NoPrefix | WordBreak | (recordFlags & ~0x3u);
        break;
    default: {
        value.text = Shown(field, WholeText(field), maskDigits);
        if (field.HasFlag(FieldFlag::SpawnLink)) {
            const std::size_t blanks = value.text.find("       ");
            if (blanks != std::string::npos)
                value.text.resize(blanks);
        }
        value.flags = recordFlags | NoPrefix;
        break;
    }
    }
    return value;
}

Value PrintedDataFieldText(ICalcField& field, std::uint32_t recordFlags, bool maskDigits)
{
    Value value = DataFieldText(field, recordFlags, maskDigits);
    if (field.GetKind() == FieldKind::Amount && !value.text.empty() && value.text.find('.') == std::string::npos)
        value.text += '.';
    return value;
}

}  // namespace FormValueText
