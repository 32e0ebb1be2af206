#pragma once

#include <cstdint>

class CTaxModuleManager;
class ICalcForm;
class IFormManager;

// Which of New Copy, Next Copy and Previous Copy the form toolbar offers for
// the copy a form window shows, and where the copy commands go. A child
// form's copies count per parent copy; the depreciation form "USF4562" is
// walked across all its copies whatever their parents. New copies follow the
// program's form-copy policy for the host's return type (a child-only form
// gets no free-standing copy, a child only the parents the policy knows).
namespace FormBarLogic {

struct CopyCommands {
    bool newCopy = false;
    bool next = false;
    bool previous = false;
};

CopyCommands ComputeCopyCommands(const CTaxModuleManager* host, IFormManager& forms, ICalcForm* copy);

// The copy Next (forward) or Previous goes to; the same copy when there is
// no further one, null without a copy.
ICalcForm* NeighbourCopy(IFormManager& forms, ICalcForm* copy, bool forward);

// Adds a copy of the shown copy's form (under the same parent for a child
// form) when the form may have another and the policy allows it; null when
// not.
ICalcForm* AddCopyLike(const CTaxModuleManager* host, IFormManager& forms, ICalcForm* copy);

}  // namespace FormBarLogic
