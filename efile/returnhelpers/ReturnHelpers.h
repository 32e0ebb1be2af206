#pragma once

#include <cstdint>
#include <ctime>
#include <string>

class CTaxModule;
class CTaxModuleManager;
class ICalcForm;

// Small helpers that read or change the open return for printing and filing:
// report titles of form copies, the preparation-time text sent with a
// submission, the one-time interview restart, the state planner summary and
// the suppress-SSN switch. Each is stateless.
namespace Misc {

// The copy's title as reports and print lists show it: the module's title,
// a blank, the form's title and " - " + the copy's description when it has
// one. The 1040 family reads "Form 1040, 1040A or 1040EZ"; Schedule E page 1
// reads "Sch E, Page 1" without a description. Empty without a copy.
void GetFormCopyReportTitle(std::string& out, CTaxModuleManager* host, ICalcForm* copy);

// Whole minutes of preparation (at least six digits) from the return's start
// to now; counting starts no earlier than 1 January 2016 noon, and a start
// before that counts from 1 January 2017 noon (local times).
void GetPreparationMinutesText(std::string& out, std::time_t start, std::time_t now);

// Resets the 1040 interview's topic list once per return (the federal value
// "HasRestartedQNA" remembers it). Answers the stored value, or the write's
// result when the reset ran; 0 when nothing applies.
int RestartInterviewOnce(CTaxModuleManager* host);

// The script that holds a return type's extension interview (1040 the
// federal extension, 990 Form 8868, business returns Form 7004); empty for
// an unknown type.
std::string ExtensionInterviewScript(int returnType);
// The user is in the extension interview: the interview view is the main
// view and its current question's script names the return type's extension
// interview (any case).
bool IsInExtensionInterview(bool interviewViewCurrent, const std::string& questionScript, int returnType);

// The state planner's summary table of an interview page.
void BuildStatePlannerSummary(CTaxModuleManager* host, std::string& out);
// The planner row's links: the planner's question in the interview, and the
// planner deleted (after the user says so).
inline constexpr const char* kStatePlannerEditLink = "StatePlanner:Edit";
inline constexpr const char* kStatePlannerDeleteLink = "StatePlanner:Delete";
// The state the planner is for; empty when no state is planned.
std::string StatePlannerState(CTaxModuleManager* host);
// Clears the planned state and its amount; false when there was none.
bool DeleteStatePlanner(CTaxModuleManager* host);

// The module's named value "SuppressSSN".
int IsSSNSuppressed(const CTaxModule* module);

}  // namespace Misc
