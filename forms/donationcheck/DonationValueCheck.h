// The donation assistant keeps each gift's fair market value on its copy of
// the noncash donation worksheet: changing that value on the form (typing,
// or details saved over it) overwrites what the assistant set, so the user
// is asked first.
#pragma once

#include <cstdint>

class CTaxModuleManager;
class ICalcField;

namespace Forms {

// The question asked before the assistant's value is overwritten.
extern const char* const kDonationOverwriteQuestion;

// Whether a change of the field would overwrite a value the donation
// assistant set: the field is the "FMV" of a noncash donation worksheet copy
// of the federal module of a 1040 return on which the assistant was used
// (the named value "DonationAssistant"), and one of the assistant's gifts
// holding articles lives on that copy with the same value in whole dollars
// as the field holds now.
bool DonationValueCheck(CTaxModuleManager& host, ICalcField& field);

// The rounding of both values: cents to whole dollars, halves up.
std::int64_t DonationWholeDollars(std::int64_t cents);

}  // namespace Forms
