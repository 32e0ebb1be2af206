// The seven steps of the interview and the sub-steps of each: what the step
// bar of the interview view shows as tabs, built afresh from the open
// return (its type, the edition, the states attached and a few answers).
#pragma once

#include <string>
#include <vector>

class CTaxModuleManager;

// One tab of the step bar.
struct SubStep {
    std::string label;
    // "IV_<script>_<question>": the first two "_"-fields are the script, the
    // third the question. Empty for the action tabs "Install State" and
    // "Select State".
    std::string scriptId;
    int number = 0;
};

class InterviewSteps {
public:
    InterviewSteps(CTaxModuleManager& host, int stateThreshold = 5, int stateMaximum = 15);

    // Steps 1 to 7; any other number gives an empty list.
    std::vector<SubStep> GetSubSteps(int step) const;
    // The script id of the step's first entry with exactly that label; empty when none.
    std::string FindSubStepScript(int step, const std::string& label) const;
    static std::string GetOrdinalWord(int n);

    // The step (1 to 7) a question's step image id names, without regard to
    // case; `currentStep` (the interview view's, or -1) for any other id.
    static int GetStepIndex(const std::string& imageId, int currentStep);
    // The question that opens the state step, by the states the taxpayer
    // lives in and the states attached.
    static std::string GetStateInterviewScript(CTaxModuleManager& host);
    // Splits a script id into its script and question; false when it has
    // fewer than three fields.
    static bool SplitScriptId(const std::string& scriptId, std::string& script, std::string& question);

private:
    std::vector<SubStep> StateSteps() const;
    std::string ReportsTopic() const;

    CTaxModuleManager& host_;
    int stateThreshold_;
    int stateMaximum_;
};
