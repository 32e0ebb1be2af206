#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/misc/AmountMath.h"
#include "taxmodules/rules/FederalTaxTables.h"

namespace Engine {
class FormCopy;
class Module;
}  // namespace Engine

namespace TaxModules {

// Every sum, difference and product of amounts in the rules goes through it.
using Tax::AmountMath;

// Small steps every module's arithmetic repeats: write a calculated line and
// carry on with what the line really holds (the user's override when there is
// one), defaults the user may type over, and the filing status.
class RuleSupport {
public:
    // Field flag: the field holds an entered value (typed or transferred).
    static constexpr std::uint32_t EnteredFlag = 0x4000000;

    // Writes the calculated amount and answers the line's value afterwards, so
    // an overridden line feeds the lines below it with the user's figure.
    static std::int64_t Line(Engine::FormCopy& copy, std::string_view field, std::int64_t cents);
    // Whole-dollar line: the amount rounded to dollars first.
    static std::int64_t DollarLine(Engine::FormCopy& copy, std::string_view field, std::int64_t cents);
    static std::int32_t IntLine(Engine::FormCopy& copy, std::string_view field, std::int32_t value);
    static bool CheckLine(Engine::FormCopy& copy, std::string_view field, bool on);
    // The filing-status boxes "Status1" to "Status5" (single, joint,
    // separate, head of household, widow(er)): the status's box ticked, the
    // others cleared.
    static void StatusChecks(Engine::FormCopy& copy, FilingStatus status);

    // True when the field holds a value the user (or an import) entered.
    static bool Entered(const Engine::FormCopy& copy, std::string_view field);
    // A default (flag 4) field: takes the value unless something was entered.
    static void DefaultAmount(Engine::FormCopy& copy, std::string_view field, std::int64_t cents);
    static void DefaultText(Engine::FormCopy& copy, std::string_view field, std::string_view text);

    // True when the field of the copy holds any value.
    static bool HasValue(const Engine::FormCopy& copy, std::string_view field, int row = 0);

    // The filing status of a list value "1".."5"; None for anything else.
    static FilingStatus StatusOf(std::string_view listValue);

    // A state module's withholding: state tax withheld on the federal W-2s
    // (box 17), 1099-INTs, 1099-DIVs, 1099-OIDs, 1099-Bs and 1099-Rs in the
    // rows whose state code is the module's.
    static std::int64_t StateWithholding(const Engine::Module& state);
    // The federal filing status as a state module sees it.
    static FilingStatus FederalStatus(const Engine::Module& state);

    // Upper-case copy of an ASCII text, blanks trimmed (state codes).
    static std::string Code(std::string_view text);
};

}  // namespace TaxModules
