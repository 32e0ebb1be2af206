/*
 * Keeps the pointer to the installed page and turns a field's value into page text by the field's
 * kind. The pointer is plain shared state without a lock or ownership, so whoever installs a page
 * must take it out before the page dies. The formatting does not touch that pointer and needs only
 * the field and the display mode.
 */
#include "interview/qrml/InterviewPageText.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "foundation/misc/MiscTextMoney.h"
#include "modules/interface/FieldKinds.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/ModuleConstants.h"

namespace Quorin {

namespace {

namespace FieldKind = CalcModule::FieldKind;

IInterviewPageText* installedPage = nullptr;

std::string FieldText(ICalcField* field)
{
    char buffer[256] = {};
    field->GetText(buffer, sizeof buffer);
    return buffer;
}

}  // namespace

IInterviewPageText* InterviewPageText()
{
    return installedPage;
}

IInterviewPageText* SetInterviewPageText(IInterviewPageText* page)
{
    IInterviewPageText* previous = installedPage;
    installedPage = page;
    return previous;
}

bool HidesDigits(int kind, const std::string& text)
{
    return CalcModule::IsTaxpayerNumber(kind, text, CalcModule::EinFields::Skip);
}

void FormatFieldPageText(std::string& out, ICalcForm* copy, ICalcField* field, int display)
{
    // Clearing first lets every early return below mean an empty text; the copy is only tested for
    // null, never read.
    out.clear();
    if (copy == nullptr || field == nullptr)
        return;
    const int kind = field->GetKind();
    switch (kind) {
    case FieldKind::Amount: {
        const std::int64_t cents = field->GetAmount();
        if (cents == 0 && display == 0)
            return;
        std::string amount;
        Misc::FormatCents(field->HasFlag(CalcModule::FieldFlag::WholeDollars) != 0 ? Misc::kCentsDropCents : 0, cents, amount);
        out = display == 1 ? "$" + amount : amount;
        return;
    }
    case FieldKind::Integer: {
        // A zero in the input form leaves the cleared text standing; in the display form it reads
        // "0".
        const std::int32_t value = field->GetInt();
        if (value != 0 || display == 1)
            out = std::to_string(value);
        return;
    }
    case FieldKind::Decimal: {
        const double value = field->GetFloat();
        if (value == 0.0 && display == 0)
            return;
        char buffer[64];
        // The field's maximum length serves as the number of decimals: with 2, a value of 0.5
        // reads "0.50". The clamp matters at the low end too, since printf takes a negative
        // precision as none given and would write six decimals.
        std::snprintf(buffer, sizeof buffer, "%.*f", std::clamp(field->GetMaxLength(), 0, 15), value);
        out = buffer;
        return;
    }
    case FieldKind::TextList:
    case FieldKind::DynamicList: {
        const std::int32_t index = field->GetSelectedIndex();
        // The input form gets the bare index, so a list without a selection gives "-1" there.
        if (display == 0) {
            out = std::to_string(index);
        } else if (index == -1) {
            out = "None Selected";
        } else {
            char buffer[255] = {};
            field->GetOptionDisplayText(index, buffer, sizeof buffer);
            out = buffer;
        }
        return;
    }
    default:
        out = FieldText(field);
        if (HidesDigits(kind, out))
            out = CalcModule::MaskAllButLastFour(out);
        // The text is read as a number and padded to five digits, so "42" becomes "00042". Zero,
        // or text that does not begin with a number, gives an empty text in both display modes.
        if (kind == FieldKind::Text && field->GetEntryMask() == CalcModule::TextFormat::Pin) {
            const long pin = std::strtol(out.c_str(), nullptr, 10);
            if (pin == 0) {
                out.clear();
            } else {
                char buffer[32];
                std::snprintf(buffer, sizeof buffer, "%05li", pin);
                out = buffer;
            }
        }
        return;
    }
}

}  // namespace Quorin
