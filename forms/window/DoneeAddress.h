// The noncash donation worksheet keeps one gift to one donee a copy: a donee
// named again on a new copy takes the address another copy holds for it.
#pragma once

class ICalcForm;

namespace Forms {

// When the copy is a noncash donation worksheet whose donee address is empty
// and another copy names the same donee (without regard to case), the copy
// takes that copy's donee name and address as user entries, is marked
// changed and recalculated. True when anything was filled.
bool FillDoneeFromOtherCopy(ICalcForm& copy);

}  // namespace Forms
