// A preparer record with only his id and names, for the tests that find a
// preparer by name.
#pragma once

#include <string>

#include "practice/records/PreparerRecords.h"

namespace TestSupport {

inline Tax::PreparerRec NamedPreparer(int id, const std::string& first, const std::string& middle,
                                      const std::string& last, const std::string& fullName)
{
    Tax::PreparerRec preparer;
    preparer.PreparerID = id;
    preparer.FirstName = first;
    preparer.MiddleInitial = middle;
    preparer.LastName = last;
    preparer.FullName = fullName;
    return preparer;
}

}  // namespace TestSupport
