// The owners a K-1 or basis report lists: the copies of one form with each
// owner's name read once, in the reports' exchange order by name, case
// ignored (equal names never swap).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "reports/core/CopyFields.h"

class ICalcForm;
class IFormManager;

namespace Reports {

struct OwnerRow {
    ICalcForm* copy = nullptr;
    std::string formName;
    std::uint16_t number = 0;
    std::string name;
};

// The look-ups go through the build's ids.
std::vector<OwnerRow> CollectOwners(IFormManager& forms, const char* formName, const char* nameField, FieldIds& ids);

// An owner's name as the distributive share and basis pages show it:
// escaped, its blanks hard ("&nbsp;").
void AppendOwnerName(std::string& out, const std::string& name);

}  // namespace Reports
