// Which preparer of the practice a return names. The practice names its
// preparers last name first ("Lee, Pat") and a return's preparer names
// (first, middle initial, last) are read the same way, whether the client
// record is filled on a save, the client's editor shows his preparer or an
// imported return is given its own.
#pragma once

#include <string>
#include <vector>

#include "practice/records/PreparerRecords.h"

namespace Tax {

// "Last, First M" trimmed of blanks, tabs and line ends.
std::string NameLastFirst(const std::string& first, const std::string& middle, const std::string& last);

// The preparer `name` (last name first) gives: the first whose FullName is
// the name, else the first whose own names give it; letter case counts.
// -1 when none does or the name is empty; a preparer without an id (below
// 1) is never the answer.
int FindPreparerNamed(const std::vector<PreparerRec>& preparers, const std::string& name);

}  // namespace Tax
