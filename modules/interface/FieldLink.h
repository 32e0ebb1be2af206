#pragma once

#include <cstdint>

// One supporting-form link of a field, as IFormManager::GetFieldLink fills it:
// the form whose copies support the field and how many of them count.
struct FieldLink {
    // Form id of the supporting (child) form; 0 = none.
    std::uint16_t childFormId = 0;
    // CalcModule::FieldLinkKind::UpToMaxCopies, ::ExistingOnly, or else the
    // most copies the link offers.
    std::int32_t kind = 0;
    // A further value the module hands back to the caller unchanged.
    std::uint16_t value = 0;
    // Nonzero: only copies linked under the given parent copy count.
    std::int32_t linked = 0;
    // Nonzero: the child form lives in the federal module (state modules only).
    std::int32_t federal = 0;

    friend bool operator==(const FieldLink&, const FieldLink&) = default;
};
