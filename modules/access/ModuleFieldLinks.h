#pragma once

#include <cstdint>

class CTaxModule;
class ICalcField;
class ICalcForm;

// The supporting-form entries of a field: for each link of the field, one
// entry per existing copy of the child form that counts (for a linked form,
// only the copies under the parent; CA asset worksheets also count for the
// CA3885A copy beside them), then, unless the link offers existing copies
// only, one entry for adding a copy while below the maximum.
namespace ModuleAccess {

// The number of entries; 0 without a form manager, parent or field.
int CountFieldLinks(const CTaxModule& module, ICalcForm* parent, ICalcField* field);
// Entry number entry (1-based): the child form, the copy number (0 for the
// adding entry), the link's value, linked and existing-only flags, and
// whether the child form is federal. Answers the link's kind for an existing
// copy, 0 for the adding entry, and the number of links when there is no
// such entry (the out values then stay 0, the federal flag that of the last
// link examined).
int GetFieldLink(const CTaxModule& module, ICalcForm* parent, ICalcField* field, int entry, std::uint16_t& formId,
                 std::uint16_t& copyNumber, std::uint16_t& value, int& linked, int& existingOnly, int& federalForm);

}  // namespace ModuleAccess
