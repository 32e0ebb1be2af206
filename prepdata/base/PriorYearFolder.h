#pragma once

#include <string>

namespace Tax {

// The preparer data folder of last year's program, from which the stores
// build pr15master.dat, pr15db.dat and last year's preference file.
//
// returnType 1 to 6 (0: the open return's type). Last year's MASTERFORM
// PREPDATAPATH setting as stored; else that type's program folder from
// last year's INI file with "Client Data/" appended; else empty.
std::string GetPriorYearPrepDataPath(int returnType);
// The first non-empty answer for 1040, 990, 1041, 1065, 1120 and 1120S;
// empty when last year's program left no trace.
std::string FindPriorYearPrepDataPath();

}  // namespace Tax
