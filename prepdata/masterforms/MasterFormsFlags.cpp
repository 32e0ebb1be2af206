/*
 * Writes the flags as a version number followed by six booleans, and reads them back. Both loops
 * must name the flags in the same order, since position alone tells one from another; a new flag
 * belongs at the end of both.
 */
#include "prepdata/masterforms/MasterFormsFlags.h"

#include <cstdint>

#include "foundation/serial/BinaryInArchive.h"
#include "foundation/serial/BinaryOutArchive.h"

namespace Tax {

std::vector<unsigned char> MasterFormsFlags::ToBytes() const
{
    BinaryOutArchive out;
    out.saveUInt(kVersion);
    for (bool flag : {ImportMasterForms, ReviewMasterForms, MasterChargeByFormWarning, MasterBillingInvoiceWarning,
                      MasterInstructionLetterWarning, MasterScheduleK1LetterWarning})
        out.saveBool(flag);
    return std::vector<unsigned char>(out.begin(), out.end());
}

void MasterFormsFlags::ReadBytes(const std::vector<unsigned char>& bytes)
{
    BinaryInArchive in(bytes);
    std::uint32_t version = 0;
    // Read only to step past it; the flags start right after.
    in.readUInt(version);
    for (bool* flag : {&ImportMasterForms, &ReviewMasterForms, &MasterChargeByFormWarning,
                       &MasterBillingInvoiceWarning, &MasterInstructionLetterWarning, &MasterScheduleK1LetterWarning})
        in.readBool(*flag);
}

}  // namespace Tax
