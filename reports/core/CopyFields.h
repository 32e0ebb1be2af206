// A form copy's values read by field name, the way the return's reports read
// them: a field the form does not have reads as an empty text, no value and
// 0, and `Has` says so.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class ICalcField;
class ICalcForm;
class IFormManager;

namespace Reports {

class CopyFields {
public:
    // The copy may be null: everything then reads as missing.
    explicit CopyFields(ICalcForm* copy);

    ICalcForm* Copy() const { return copy; }
    std::uint16_t FormId() const { return formId; }
    std::uint16_t Number() const;
    // The form's name as its module spells it.
    std::string FormName() const;

    // Whether the form has the field (at that row).
    bool Has(const char* field, std::uint16_t row = 0) const;
    // At most buffer - 1 characters, as the reports' buffers hold (128 for
    // most, 255 for the K-1 and basis reports).
    std::string Text(const char* field, std::uint16_t row = 0, std::size_t buffer = 128) const;
    std::int64_t Amount(const char* field, std::uint16_t row = 0) const;
    std::int32_t Date(const char* field, std::uint16_t row = 0) const;
    double Float(const char* field, std::uint16_t row = 0) const;
    bool HasValue(const char* field, std::uint16_t row = 0) const;

private:
    ICalcField* Field(const char* field, std::uint16_t row) const;

    ICalcForm* copy = nullptr;
    IFormManager* forms = nullptr;
    std::uint16_t formId = 0;
};

// The reports' order of two rows by the copies they are grouped under: 1
// when the first has none or comes after the second (greater form id, then
// copy number), -1 when only the second has none or it comes before, 0 for
// the same group copy.
int CompareGroupCopies(ICalcForm* first, ICalcForm* second);

}  // namespace Reports
