// The Help panel of the help pane: the answer search, the question's FAQ
// links (filled up with the default help topics of its step) and guidance
// links, and the form-instructions item. Built afresh for each page from
// the interview's current question; every text from the scripts and the
// modules is escaped before it goes into the mark-up.
#pragma once

#include <string>

class CTaxModuleManager;
class InterviewManager;
struct stQuestion;

class HelpPanel {
public:
    HelpPanel(CTaxModuleManager* host, InterviewManager* interview);

    // The answer search, then the FAQ list, then the guidance list.
    std::string BuildHelpContent(bool showGuidance) const;
    std::string BuildAnswerSearch() const;
    std::string BuildFaqLinks() const;
    std::string BuildGuidanceLinks(bool showGuidance) const;
    // "IRS", "State" or "City" instructions of the question's form; the
    // closing </li> is the side navigation's.
    std::string BuildFormInstructionsItem(int unused = 0) const;

    // A script text run through the interview mark-up filter over the
    // federal module (its conditions decide; false ones give "").
    std::string ExpandText(const std::string& text) const;

    static std::string GetProgramHelpTopic(const std::string& id);
    static std::string GetGuidanceTopic(const std::string& name);
    static std::string GetIrsTopic(const std::string& kind);
    static std::string GetGlossaryTopic();

private:
    CTaxModuleManager* host_;
    InterviewManager* interview_;
    const stQuestion* question_;
};
