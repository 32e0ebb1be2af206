#pragma once

#include <cstdint>

// The 8-byte address of one form copy, or of one field of it, used wherever a
// copy is opened, shown, printed or remembered. A new record is all zero and
// designates nothing; records are copied field by field (plain assignment).
struct FormRec {
    // 1-based position in the host's module list (1 = federal); 0 = none.
    std::uint8_t moduleIndex = 0;
    // The form's category (the forms tree keeps its folder kind here,
    // CalcModule::FolderKind; saved as "ExpCat").
    std::uint8_t category = 0;
    // Form id within that module's form manager; 0 = none.
    std::uint16_t formId = 0;
    // Copy number of the form; 0 = none or no copy yet.
    std::uint16_t copyNumber = 0;
    // Field to show or focus; 0 = none.
    std::uint16_t fieldId = 0;

    // True only when module index, form id and copy number are all nonzero.
    bool DesignatesCopy() const { return moduleIndex != 0 && formId != 0 && copyNumber != 0; }

    // Back to all zero.
    void Clear() { *this = FormRec{}; }

    friend bool operator==(const FormRec&, const FormRec&) = default;
};

static_assert(sizeof(FormRec) == 8, "FormRec is stored and posted as 8 bytes");
