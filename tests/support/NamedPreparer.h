// A preparer record (Tax::PreparerRec) with only his id and names, for the
// tests that find a preparer by name. The record type is a parameter: the
// helpers here link no practice library.
#pragma once

#include <string>

namespace TestSupport {

template <typename PreparerRecord>
PreparerRecord NamedPreparer(int id, const std::string& first, const std::string& middle, const std::string& last,
                             const std::string& fullName)
{
    PreparerRecord preparer;
    preparer.PreparerID = id;
    preparer.FirstName = first;
    preparer.MiddleInitial = middle;
    preparer.LastName = last;
    preparer.FullName = fullName;
    return preparer;
}

}  // namespace TestSupport
