#pragma once

#include <vector>

namespace Tax {

// The review reminders of one return type's master forms.
struct MasterFormsFlags {
    static constexpr unsigned kVersion = 1;

    // Imported from last year's master forms.
    bool ImportMasterForms = false;
    // The preparer has reviewed them.
    bool ReviewMasterForms = false;
    bool MasterChargeByFormWarning = true;
    bool MasterBillingInvoiceWarning = true;
    bool MasterInstructionLetterWarning = true;
    bool MasterScheduleK1LetterWarning = true;

    bool operator==(const MasterFormsFlags&) const = default;

    // Version 1, then the six flags a byte each.
    std::vector<unsigned char> ToBytes() const;
    // Over the flags as they are: a flag past the end of the bytes keeps its
    // value. Any version is taken.
    void ReadBytes(const std::vector<unsigned char>& bytes);
};

}  // namespace Tax
