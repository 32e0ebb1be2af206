// A module's summary question ("TAXSUMMARY" of its step-three or state
// script) as an interview page: what the tax summary dialog shows for the
// module chosen in its drop-down, and what the refund snapshot's Summary View
// shows for a module. Also the drop-down's entries and first selection.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "modules/interface/FormRec.h"
#include "reports/core/ReportCatalogue.h"

class CTaxModule;
class CTaxModuleManager;
class InterviewManager;
struct stQuestion;

namespace Reports {

struct SummaryScript {
    std::string script;
    std::string question;
};

// FEDERAL: IV_USSTEP3 and TAXSUMMARY; a state: "IV_" + code + the state's
// name, blanks removed (IV_NYNewYork). Empty for a name that is no state.
SummaryScript SummaryScriptFor(const std::string& moduleName);

// The module's summary question: from the script file beside the program
// first when `fileFirst`, else (or without a file) from the module's data
// file; null when neither holds it. `loader` is a manager of its own: loading
// clears its script globals.
std::unique_ptr<stQuestion> LoadSummaryQuestion(InterviewManager& loader, CTaxModule& module,
                                                const SummaryScript& which, bool fileFirst);

// The first bookmark toggle of a page hidden (a summary is no question to
// bookmark); later ones stay.
void HideFirstBookmark(std::string& page);

// One loaded module as the tax summary's drop-down sees it.
struct SummaryModule {
    std::string name;  // "FEDERAL" or the state's code
    bool federal = false;
    bool active = false;
    int showStateRefund = 0;  // the module's named integer "ShowStateRefund"
};

std::vector<SummaryModule> SummaryModules(const CTaxModuleManager& host);

// "Federal Return", then "<State name> Return" per listed state in load
// order: on 1040 and 1041 every active state, on the other business returns
// only those whose ShowStateRefund is 1.
std::vector<std::string> TaxSummaryEntries(const std::vector<SummaryModule>& modules, ReturnKind kind);

// The entry shown first: 0 when `selectFirst` or fewer than two entries;
// else the entry beginning with "<stateName> Return" (case-insensitive), or 1.
int TaxSummarySelection(const std::vector<std::string>& entries, bool selectFirst, const std::string& stateName);

// The module name of an entry: "FEDERAL" or the state's code; empty when the
// entry names no state.
std::string TaxSummaryModuleName(const std::string& entry);

// What a printed summary carries: the page's header (the client, the return
// type, the return chosen) and the name the PDF is offered under.
struct SummaryPrint {
    std::string header;
    std::string name;
};
SummaryPrint TaxSummaryPrint(const std::string& client, const std::string& returnType, const std::string& entry);

}  // namespace Reports
