#pragma once

#include "foundation/strings/xstring.h"

// The fixed names of the features the maker may switch off after release.
// Code that offers such a feature asks DisabledFeatures with its name; a switch
// document lists the same name. Each constant's text is its own name. Inline, so
// a global built in any file that includes this header sees them constructed.
namespace Tax::FeatureName {

// Consulted by the program's own code.
inline const xstring ADDSTATE{"ADDSTATE"};
inline const xstring AMENDEDQNA{"AMENDEDQNA"};
inline const xstring CGREPORT{"CGREPORT"};
inline const xstring CSVIMPORT{"CSVIMPORT"};
inline const xstring DEPRREPORT{"DEPRREPORT"};
inline const xstring DONASST{"DONASST"};
inline const xstring EFILE{"EFILE"};
inline const xstring ESTIMATEDPAYMENTSREPORT{"ESTIMATEDPAYMENTSREPORT"};
inline const xstring FAFSA{"FAFSA"};
inline const xstring FEDERALEXTENSIONQNA{"FEDERALEXTENSIONQNA"};
inline const xstring FEDREFUNDSTATUS{"FEDREFUNDSTATUS"};
inline const xstring CS{"CS"};
inline const xstring JTSEP{"JTSEP"};
inline const xstring K1EXPORT{"K1EXPORT"};
inline const xstring K1IMPORT{"K1IMPORT"};
inline const xstring NATAVG{"NATAVG"};
inline const xstring OFX{"OFX"};
inline const xstring PREVIEWFORMPRINTING{"PREVIEWFORMPRINTING"};
inline const xstring PRINTBLANKFORMS{"PRINTBLANKFORMS"};
inline const xstring PRINTCUSTOMREPORT{"PRINTCUSTOMREPORT"};
inline const xstring PRINTFEDEFINSTRUCTIONS{"PRINTFEDEFINSTRUCTIONS"};
inline const xstring PRINTSTATEEFINSTRUCTIONS{"PRINTSTATEEFINSTRUCTIONS"};
inline const xstring PROFESSIONALREPORTS{"PROFESSIONALREPORTS"};
inline const xstring PROGRAMHELP{"PROGRAMHELP"};
inline const xstring DEDAZOVIRUVEVE{"DEDAZOVIRUVEVE"};
inline const xstring PYCOMP{"PYCOMP"};
inline const xstring RELEASENOTES{"RELEASENOTES"};
inline const xstring RESTARTQNA{"RESTARTQNA"};
inline const xstring TAXCALC{"TAXCALC"};
inline const xstring LK{"LK"};
inline const xstring VPS{"VPS"};
inline const xstring W2IMPORT{"W2IMPORT"};

// Known to switch documents and interview conditions only.
inline const xstring ABTESTING{"ABTESTING"};
inline const xstring DEVICEOCR{"DEVICEOCR"};
inline const xstring FIXMYRETURN{"FIXMYRETURN"};
inline const xstring IMAGEATTACH{"IMAGEATTACH"};
inline const xstring LE{"LE"};
inline const xstring LOGEVERYTHING{"LOGEVERYTHING"};
inline const xstring PDFIMPORT{"PDFIMPORT"};
inline const xstring PYIMPORT{"PYIMPORT"};
inline const xstring STPLANNER{"STPLANNER"};
inline const xstring STOCKASST{"STOCKASST"};
inline const xstring VIDEO{"VIDEO"};

}  // namespace Tax::FeatureName
