#include "interview/qrml/InterviewPageText.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "foundation/misc/MiscTextMoney.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"

namespace Quorin {

namespace {

IInterviewPageText* installedPage = nullptr;

constexpr std::uint32_t kRoundPennies = 0x40;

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

bool IsDashedSSN(const std::string& text)
{
    return text.size() < 12 && std::count(text.begin(), text.end(), '-') == 2 && text.find('-') == 3;
}

void MaskSensitiveDigits(std::string& text)
{
    int digitsLeft = static_cast<int>(std::count_if(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }));
    for (char& c : text) {
        if (c >= '0' && c <= '9' && digitsLeft-- > 4)
            c = '*';
    }
}

void FormatFieldPageText(std::string& out, ICalcForm* copy, ICalcField* field, int display)
{
    out.clear();
    if (copy == nullptr || field == nullptr)
        return;
    switch (field->GetKind()) {
    case 1: {
        const std::int64_t cents = field->GetAmount();
        if (cents == 0 && display == 0)
            return;
        std::string amount;
        Misc::FormatCents(field->HasFlag(kRoundPennies) != 0 ? Misc::kCentsDropCents : 0, cents, amount);
        out = display == 1 ? "$" + amount : amount;
        return;
    }
    case 2: {
        const std::int32_t value = field->GetInt();
        if (value != 0 || display == 1)
            out = std::to_string(value);
        return;
    }
    case 4: {
        const double value = field->GetFloat();
        if (value == 0.0 && display == 0)
            return;
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.*f", std::clamp(field->GetMaxLength(), 0, 15), value);
        out = buffer;
        return;
    }
    case 8:
        out = FieldText(field);
        MaskSensitiveDigits(out);
        return;
    case 12:
    case 13: {
        const std::int32_t index = field->GetSelectedIndex();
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
        if (IsDashedSSN(out))
            MaskSensitiveDigits(out);
        if (field->GetKind() == 7 && field->GetEntryMask() == 6) {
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
