// The help pane beside the interview: the main view's pane is the help
// navigation pane, rebuilt for each question, and its links reach the
// program (the answer center, the form instructions, the tools, the topic
// list, the interview's questions, web pages in the user's browser).
#pragma once

class CTaxApp;

namespace ProgramHelpPane {

void Install(CTaxApp& app);

}  // namespace ProgramHelpPane
