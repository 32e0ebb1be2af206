/*
 * Gives the tax rules their common steps for writing a form line and reading text and status from
 * a form. The line writers store a calculated value and then read the field back, so later
 * arithmetic continues from what the form shows. The defaults instead check for an entered value
 * first and leave it alone. Code brings list values and state codes to one spelling, which the
 * status and withholding lookups rely on when they compare.
 */
#include "taxmodules/rules/RuleSupport.h"

#include <cctype>
#include <utility>

#include "foundation/strings/StrHelpers.h"
#include "taxmodules/engine/Field.h"
#include "taxmodules/engine/FormCopy.h"
#include "taxmodules/engine/Module.h"
#include "taxmodules/rules/Rounding.h"

namespace TaxModules {

std::int64_t RuleSupport::Line(Engine::FormCopy& copy, std::string_view field, std::int64_t cents)
{
    copy.SetCalcAmount(field, cents);
    // The read has to follow the write: returning cents instead would let a total disagree with an
    // overridden line above it.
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
    // The array order gives the box number, so MarriedJointly at index 1 ticks "Status2". The four
    // others are written too, which clears the box of an earlier status.
    for (int k = 0; k < 5; ++k)
        CheckLine(copy, "Status" + std::to_string(k + 1), status == statuses[k]);
}

bool RuleSupport::Entered(const Engine::FormCopy& copy, std::string_view field)
{
    Engine::Field* f = copy.FieldNamed(field);
    // A name the copy doesn't have counts as not entered.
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
    // The digit itself becomes the enum value, "2" giving 2, so FilingStatus must keep its five
    // statuses numbered 1 to 5 in the list's order.
    if (code.size() == 1 && code[0] >= '1' && code[0] <= '5')
        return static_cast<FilingStatus>(code[0] - '0');
    return FilingStatus::None;
}

std::int64_t RuleSupport::StateWithholding(const Engine::Module& state)
{
    // The state rows of the federal documents: (form, state code field,
    // withheld field, rows). The 1099-R numbers its two rows in the names.
    struct Rows {
        const char* form;
        const char* state;
        const char* withheld;
        int rows;
    };
    constexpr Rows kRows[] = {{"USDW2", "St", "STWH", 8},       {"USD1099INT", "St", "STWh", 3},
                              {"USD1099DIV", "St", "STWh", 3},  {"USD1099OID", "St", "STWh", 3},
                              {"USDCapGain", "St", "STWh", 3}};
    // Only the document's side of the comparison goes through Code, so the module's name must
    // itself be upper-case and without blanks to match.
    const std::string& code = state.Name();
    std::int64_t total = 0;
    for (const Rows& document : kRows) {
        const int copies = state.FederalCopyCount(document.form);
        // Copies are numbered from 1 but rows from 0.
        for (int position = 1; position <= copies; ++position) {
            for (int row = 0; row < document.rows; ++row) {
                const std::int64_t withheld = state.FederalAmount(document.form, document.withheld, position, row);
                // The state is compared row by row, because one document can report withholding
                // for several states; the other rows belong to other state returns.
                if (Code(state.FederalText(document.form, document.state, position, row)) == code)
                    total = AmountMath::Add(total, withheld);
            }
        }
    }
    const int pensions = state.FederalCopyCount("USD1099R");
    for (int position = 1; position <= pensions; ++position) {
        // Here the two states are separate fields, not rows, so each state field is paired with
        // its own withheld field.
        for (const auto& [field, withheldField] : {std::pair{"St1", "StWh1"}, std::pair{"St2", "StWh2"}}) {
            const std::int64_t withheld = state.FederalAmount("USD1099R", withheldField, position);
            if (Code(state.FederalText("USD1099R", field, position)) == code)
                total = AmountMath::Add(total, withheld);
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
        // Blanks and tabs are dropped wherever they stand, not only at the ends: "Half Brother"
        // becomes "HALFBROTHER". Comparisons elsewhere depend on this, so the constants they use
        // have no blanks.
        if (c == ' ' || c == '\t')
            continue;
        out.push_back(AsciiUpperChar(c));
    }
    return out;
}

}  // namespace TaxModules
