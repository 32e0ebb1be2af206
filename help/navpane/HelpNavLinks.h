// Where a link the user follows in the help pane leads: the first of the
// pane's texts found anywhere in the link, in a fixed order (the answer
// center's topics, guidance, the form instructions, web pages, the tools),
// and the pane's own "question:" addresses. Pure logic; the pane carries
// the result out.
#pragma once

#include <string>

namespace HelpNav {

enum class LinkAction {
    None,            // dropped
    AnswerCenter,    // argument: the FAQ id, empty for the answer center's start
    AnswerSearch,    // argument: the captured search address
    Guidance,        // argument: the guidance link
    Instructions,    // the instructions of the current form
    WebPage,         // argument: the address as received
    ToolCommand,     // command: the main window's command; argument: the tool's display name
    TopicList,       // the topic list dialog
    Question,        // argument: "SCRIPT_QUESTION"
};

struct Link {
    LinkAction action = LinkAction::None;
    std::string argument;
    int command = 0;
};

Link RouteLink(const std::string& url);

// The captured answer search as the answer center takes it: after
// "&searchCopy=" every byte but ASCII letters and digits becomes "%xx".
std::string EncodeSearchCopy(const std::string& text);

// The search text of a captured address ("&searchCopy=" up to the next '&'),
// with its "%xx" escapes undone; empty when there is none.
std::string SearchTextOf(const std::string& address);

}  // namespace HelpNav
