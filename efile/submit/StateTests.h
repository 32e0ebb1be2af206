// Questions the filing pages ask about the e-file state of the open return:
// which states can be filed electronically, whether a module was already
// turned into an e-file or printed, whether the bank card application lacks
// information; and the time stamps those questions read.
#pragma once

#include <ctime>
#include <string>

#include "efile/record/TransactionManager.h"

class CTaxModule;
class CTaxModuleManager;

namespace Tax {
class DynamicDataManager;
}

namespace Misc {

// "FEDERAL" always. On an individual return a state whose code or full name
// is among the 44 states that take electronic returns; on a business return
// a state whose named text "SupportMef" is "1".
bool SupportsMef(CTaxModuleManager* host, const std::string& moduleName, CTaxModule* module);
// Active state modules that do, or do not, support electronic filing.
int CountMefStateModules(CTaxModuleManager* host);
int CountNonMefStateModules(CTaxModuleManager* host);
bool HasMefState(CTaxModuleManager* host);
bool HasMultipleMefStates(CTaxModuleManager* host);

// "MODEFILE_<name>" / "MODPRINT_<name>" present in the return's store (size
// above 0). HasFiledStamp: either; "US" names the federal module.
bool HasEFileStamp(const Tax::DynamicDataManager* store, const std::string& moduleName);
bool HasPrintStamp(const Tax::DynamicDataManager* store, const std::string& moduleName);
bool HasFiledStamp(const Tax::DynamicDataManager* store, const std::string& moduleName);

// The local time as the stamps keep it: "%m/%d/%Y %I:%M:%S %p".
std::string StampTime(std::time_t when);
// Unless the feature "EFILE" is off: "MODEFILE_FEDERAL" for the federal item
// selected for filing, "MODEFILE_<name>" for each selected state item.
void StoreEFileStamps(CTaxModuleManager* host, Tax::DynamicDataManager& store, const Quorin::TransactionManager& record,
                      std::time_t when);
// Unless the feature "PREVIEWFORMPRINTING" is off: "MODPRINT_<name>".
void StorePrintStamp(CTaxModuleManager* host, Tax::DynamicDataManager& store, const std::string& moduleName,
                     std::time_t when);

// The kinds of state returns sent, by each state item's submission type,
// as "Sent..." flags and their dates (today, "%m/%d/%Y") in the state's
// module: extensions "SentExtensionState", amended returns
// "SentAmendedState", types 3, 4 and 8 "SentSpecialState1", type 6
// "SentSpecialState2". Nothing while no state item is selected, nor from
// inside the extension interview (an extension is no state return sent).
// Answers how many states were stamped.
int StampSentStateReturns(Quorin::TransactionManager& record, bool inExtensionInterview, const std::string& today);

// Any of the bank card application's flags on the federal form
// "USWDebitCard" has a value.
bool IsDebitCardInfoMissing(CTaxModuleManager* host);

}  // namespace Misc
