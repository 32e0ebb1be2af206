#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "modules/interface/ModuleConstants.h"

// The groups of field kinds (CalcModule::FieldKind) that the form window, the
// entry checks and the interview pages treat alike, and the one test and the
// one mask of taxpayer identification numbers. Every caller that asks "is
// this a choice", "is this a list" or "is this an SSN" asks here, so the
// numbering has one owner.
namespace CalcModule {

// Option buttons and check boxes: set by a click, not typed.
constexpr bool IsChoiceKind(int kind) { return kind == FieldKind::Option || kind == FieldKind::CheckBox; }

// Pick lists of every sort: stored as a list index.
constexpr bool IsListKind(int kind)
{
    return kind == FieldKind::List || kind == FieldKind::TextList || kind == FieldKind::DynamicList;
}

// Lists whose value is the index of the choice (GetSelectedIndex); a plain
// List is read as its text.
constexpr bool IsIndexedListKind(int kind) { return kind == FieldKind::TextList || kind == FieldKind::DynamicList; }

// Amounts, whole numbers, dates and decimals: a value the module may calculate
// and that an emptied entry gives back to the module.
constexpr bool IsNumericKind(int kind) { return kind >= FieldKind::Amount && kind <= FieldKind::Decimal; }

// Kinds typed into the edit overlay as text: the numeric kinds and text,
// SSN, EIN and phone.
constexpr bool IsTypedKind(int kind)
{
    return IsNumericKind(kind) || (kind >= FieldKind::Text && kind <= FieldKind::Phone);
}

// A text written the way an SSN or ITIN is: under 12 characters, exactly two
// dashes, the first at index 3 ("123-45-6789", also a half-typed
// "123-45-67"). Loose on purpose: a partly typed number is hidden too.
inline bool IsWrittenAsSsn(std::string_view text)
{
    if (text.empty() || text.size() >= 12 || text.find('-') != 3)
        return false;
    std::size_t dashes = 0;
    for (char c : text)
        dashes += c == '-' ? 1 : 0;
    return dashes == 2;
}

// Whether EIN fields count as taxpayer numbers to hide: the form window hides
// employer numbers with the rest, the interview pages show them.
enum class EinFields { Count, Skip };

// Whether a value holds a taxpayer identification number: every value of an
// SSN field (and of an EIN field, unless skipped), and a value of any other
// kind written as an SSN or ITIN.
inline bool IsTaxpayerNumber(int kind, std::string_view text, EinFields ein = EinFields::Count)
{
    return kind == FieldKind::Ssn || (kind == FieldKind::Ein && ein == EinFields::Count) || IsWrittenAsSsn(text);
}

// Every digit but the last four becomes `mask`; other characters stay
// ("123-45-6789" gives "***-**-6789", "12-3456789" gives "**-***6789"). A
// text of four digits or fewer comes back as it is.
inline std::string MaskAllButLastFour(std::string_view text, char mask = '*')
{
    std::string out(text);
    int kept = 0;
    for (auto it = out.rbegin(); it != out.rend(); ++it) {
        if (*it < '0' || *it > '9')
            continue;
        if (++kept > 4)
            *it = mask;
    }
    return out;
}

}  // namespace CalcModule
