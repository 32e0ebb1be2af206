// Which help the user is after: the program-help topic of the dialog or view
// in front, the instructions book and topic of the form or question on
// screen, the guidance link. Facts in, texts out; the program gathers the
// facts from its windows (app/core/CTaxAppHelp.cpp).
#pragma once

#include <string>

#include "help/search/HelpSearch.h"

namespace HelpContext {

// The topic of a dialog class in front of the main window; empty for a
// class without a topic of its own. `calculatorKind` matters only for the
// calculator (2: savings).
std::string TopicForDialog(const std::string& className, int calculatorKind = 0);

// The topic of the interview view by its current step (1 to 7).
std::string TopicForInterviewStep(int step, bool is1040);
// The topic of the forms view by the current form's name (compared as the
// module gives it, with case).
std::string TopicForFormsView(const std::string& formName);
constexpr const char* kReportsTopic = "Reports Menu";
constexpr const char* kClientManagerTopic = "Client Manager";
constexpr const char* kDefaultTopic = "default";
// The topics of the launchers' Help buttons.
constexpr const char* kToolsCenterTopic = "Tools Center";
constexpr const char* kEfileCenterTopic = "EFile Center";

// A topic holding "|"-separated variants gives variant `index` + 1 (counted
// from 1), or the first when that one is missing or empty; other topics are
// returned as they are.
std::string ResolveVariant(const std::string& topic, int index);

// The book as the help window keeps it: upper-cased, with " INSTRUCTIONS"
// appended unless it begins with "TAX GUIDE" or "PROGRAM HELP" or already
// holds it.
std::string InstructionsBook(const std::string& book);
constexpr const char* kFederalInstructions = "FEDERAL INSTRUCTIONS";

// What the instructions lookup knows about the screen.
struct InstructionsFacts {
    bool hasForm = false;
    std::string moduleName;  // the form's module ("US", "CA" ...)
    std::string formTopic;   // the form's instructions topic (variants allowed)
    std::string fieldTopic;  // the current field's, empty without a field
    int variant = 0;         // the module's FederalInstructions or StateInstructions
    bool interview = false;  // the interview view, the form not from quick entry
    std::string questionEntry;  // the question's <INSTRUCTIONS> entry
};

struct Instructions {
    std::string book;
    std::string topic;
};

// The book and topic: the field's topic first, else the form's unless the
// question names one; a question entry "BOOK/TOPIC" (or with "\") names its
// book. Empty results become the federal book and "default".
Instructions InstructionsFor(const InstructionsFacts& facts);

// "topic:GUIDANCE/" and the topic; the default guidance for an empty topic.
std::string GuidanceLink(const std::string& topic);

// The values the help window remembers between a command and its window.
struct HelpMemory {
    std::string programTopic = kDefaultTopic;
    std::string book = kFederalInstructions;
    std::string topic = kDefaultTopic;
    std::string guidanceLink = GuidanceLink({});
    std::string secondTopic = kDefaultTopic;
    // The return type whose instructions were asked for (0: the open
    // return's); another type's book, for the instructions window to load.
    int returnType = 0;
};

// The help the program remembers between a command and the help center,
// one for the process, never saved. All texts start empty.
struct HelpState {
    std::string instructionsBook;
    std::string instructionsTopic;
    std::string programTopic;
    std::string taxGuideTopic;
    std::string guidanceLink;
    // The search dialog's text, options and results, shown again at the next search.
    HelpSearch::SearchState search;
    // On only while a chosen search result is being opened: its words are marked.
    bool highlight = false;
};
HelpState& State();

// Stores the instructions book as InstructionsBook gives it, the topic unchanged.
void SetHelpContext(const std::string& book, const std::string& topic);
void SetProgramHelpTopic(const std::string& topic);
void SetTaxGuideTopic(const std::string& topic);
void SetGuidanceLink(const std::string& link);

}  // namespace HelpContext
