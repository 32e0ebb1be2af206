// What a page link asks of the main view: links the page's navigation hands
// on, and those the program's HTML windows, the report view and the document
// manager send. One link may run several steps in turn (the form tree's
// place written, then the shared help link handling); the steps are decided
// here and carried out by the view.
#pragma once

#include <string>
#include <vector>

namespace PageRequests {

enum class LinkAction {
    LoadAssociatedForm,  // the form tree's place written, the form opened
    EfileStatus,         // the e-file status check (command 3486)
    PrintForm,           // formId, copy: the copy of the question's module printed
    ReviewForm,          // formId, copy, script, question (quickEntry: the quick-entry dialog)
    Message,             // text: a message box, nothing else
    ProgramHelp,         // the program help's default topic
    WebLink,             // code: a page of the web site in the user's browser
    Redirect,            // text: the redirect page's link in the user's browser
    LearnMore,           // text: the Learn More popup with the topic
    PrintQuestion,       // the page printed with today's date
    EfilePrintCenter,    // the e-file copy through the print center
    ContinueCheck,       // form, field, selector (may be empty): checked, then next question
    HelpLink,            // text: the shared help link handling (glossary counted)
    QuestionDialog,      // script, question, copy: the question in a dialog of its own (copy: a position of
                         // the question's form, 0 the first or a new one when none, -1 a new one)
    StatePlanner,        // text "EDIT": the planner's question; "DELETE": the planner deleted once confirmed
};

struct LinkStep {
    LinkAction action;
    std::string text{};
    int formId = 0;
    int copy = 0;
    int code = 0;
    std::string script{};
    std::string question{};
    bool quickEntry = false;
    std::string form{};
    std::string field{};
    std::string selector{};
};

struct LinkDecision {
    int result = 1;
    std::vector<LinkStep> steps;
};

LinkDecision DecidePageLink(const std::string& link);

// A search topic's key "A_B_C": the script "A_B" and the question "C"
// (missing parts empty), upper-cased.
struct SearchTopic {
    std::string script{};
    std::string question{};
};
SearchTopic SearchTopicAddress(const std::string& key);

}  // namespace PageRequests
