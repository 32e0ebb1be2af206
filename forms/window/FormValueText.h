#pragma once

#include <cstdint>
#include <string>

class ICalcField;

// What a form shows of a field's value: its text by the field's kind and the
// colour of its state. Colours are Windows colour values (red in the low byte).
namespace FormValueText {

inline constexpr std::uint32_t kProtectedColor = 0x808080;
inline constexpr std::uint32_t kOverriddenColor = 0x0000FF;
inline constexpr std::uint32_t kCalculatedColor = 0xFF0000;
inline constexpr std::uint32_t kEstimateColor = 0x0000FF;
inline constexpr std::uint32_t kEnteredColor = 0x008000;

// Protected grey, overridden red, calculated blue, estimate red, else green;
// the first that applies.
std::uint32_t FieldColor(ICalcField& field);

struct Value {
    std::string text;
    // Text format flags (FormLayout::TextFlag) to draw it with.
    std::uint32_t flags = 0;
};

// The value text of a data field and the flags to draw it with; recordFlags
// are the layout record's. maskDigits hides all but the last four digits of
// taxpayer numbers (CalcModule::IsTaxpayerNumber).
Value DataFieldText(ICalcField& field, std::uint32_t recordFlags, bool maskDigits);

// The same on paper: a whole-dollar amount ends in a point ("1,234.") where
// the paper form's cents would stand; an empty amount stays empty.
Value PrintedDataFieldText(ICalcField& field, std::uint32_t recordFlags, bool maskDigits);

}  // namespace FormValueText
