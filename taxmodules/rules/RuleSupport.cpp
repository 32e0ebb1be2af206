#include "taxmodules/rules/RuleSupport.h"

#include <cctype>

#include "foundation/strings/StrHelpers.h"
#include "taxmodules/engine/Field.h"
#include "taxmodules/engine/FormCopy.h"
#include "taxmodules/engine/Module.h"
#include "taxmodules/rules/Rounding.h"

namespace TaxModules {

std::int64_t RuleSupport::Line(Engine::FormCopy& copy, std::string_view field, std::int64_t cents)
{
    copy.SetCalcAmount(field, cents);
    return copy.Amount(field);
}

std::int64_t RuleSupport::DollarLine(Engine::FormCopy& copy, std::string_view field, std::int64_t cents)
{
    return Line(copy, field, Rounding::ToWholeDollars(cents));
}

std::int32_t RuleSupport::IntLine(Engine::FormCopy& copy, std::string_view field, std::int32_t value)
{
    copy.SetCalcInt(field, value);
    return copy.Int(field);
}

bool RuleSupport::CheckLine(Engine::FormCopy& copy, std::string_view field, bool on)
{
    copy.SetCalcInt(field, on ? 1 : 0);
    return copy.Checked(field);
}

void RuleSupport::StatusChecks(Engine::FormCopy& copy, FilingStatus status)
{
    const FilingStatus statuses[] = {FilingStatus::Single, FilingStatus::MarriedJointly, FilingStatus::MarriedSeparately,
                                     FilingStatus::HeadOfHousehold, FilingStatus::QualifyingWidow};
    for (int k = 0; k < 5; ++k)
        CheckLine(copy, "Status" + std::to_string(k + 1), status == statuses[k]);
}

bool RuleSupport::Entered(const Engine::FormCopy& copy, std::string_view field)
{
    Engine::Field* f = copy.FieldNamed(field);
    return f != nullptr && (f->Flags() & EnteredFlag) != 0;
}

void RuleSupport::DefaultAmount(Engine::FormCopy& copy, std::string_view field, std::int64_t cents)
{
    if (!Entered(copy, field))
        copy.SetCalcAmount(field, cents);
}

void RuleSupport::DefaultText(Engine::FormCopy& copy, std::string_view field, std::string_view text)
{
    if (!Entered(copy, field))
        copy.SetCalcText(field, text);
}

bool RuleSupport::HasValue(const Engine::FormCopy& copy, std::string_view field, int row)
{
    Engine::Field* f = copy.FieldNamed(field, row);
    return f != nullptr && f->HasValue() > 0;
}

FilingStatus RuleSupport::StatusOf(std::string_view listValue)
{
    const std::string code = Code(listValue);
    if (code.size() == 1 && code[0] >= '1' && code[0] <= '5')
        return static_cast<FilingStatus>(code[0] - '0');
    return FilingStatus::None;
}

std::int64_t RuleSupport::StateWithholding(const Engine::Module& state)
{
    // Row counts of the federal documents' state boxes.
    constexpr int kW2Rows = 8;
    constexpr int k1099Rows = 3;
    const std::string& code = state.Name();
    std::int64_t total = 0;
    const int w2s = state.FederalCopyCount("USDW2");
    for (int position = 1; position <= w2s; ++position) {
        for (int row = 0; row < kW2Rows; ++row) {
            if (Code(state.FederalText("USDW2", "St", position, row)) == code)
                total = AmountMath::Add(total, state.FederalAmount("USDW2", "STWH", position, row));
        }
    }
    const int statements = state.FederalCopyCount("USD1099INT");
    for (int position = 1; position <= statements; ++position) {
        for (int row = 0; row < k1099Rows; ++row) {
            if (Code(state.FederalText("USD1099INT", "St", position, row)) == code)
                total = AmountMath::Add(total, state.FederalAmount("USD1099INT", "STWh", position, row));
        }
    }
    return total;
}

FilingStatus RuleSupport::FederalStatus(const Engine::Module& state)
{
    return StatusOf(state.FederalText("USWTPINFO", "FilingStatus"));
}

std::string RuleSupport::Code(std::string_view text)
{
    std::string out;
    for (char c : text) {
        if (c == ' ' || c == '\t')
            continue;
        out.push_back(AsciiUpperChar(c));
    }
    return out;
}

}  // namespace TaxModules
