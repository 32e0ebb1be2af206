// A preparer who works at a firm location signs with its name, EIN and
// address; his phones, fax and e-mail stay his own.
#pragma once

#include "practice/records/FirmRecords.h"
#include "practice/records/PreparerRecords.h"

namespace Tax {

inline void TakeLocationAddress(PreparerRec& preparer, const FirmLocationRec& location)
{
    preparer.FirmName = location.FirmName;
    preparer.EIN = location.EIN;
    preparer.Addr1 = location.Addr1;
    preparer.Addr2 = location.Addr2;
    preparer.City = location.City;
    preparer.State = location.State;
    preparer.Zip = location.Zip;
    preparer.ForeignCountry = location.ForeignCountry;
    preparer.ForeignProvince = location.ForeignProvince;
    preparer.ForeignPostalCode = location.ForeignPostalCode;
}

}  // namespace Tax
