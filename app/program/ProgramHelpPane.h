// The help pane beside the interview: the main view's pane is the help
// navigation pane, rebuilt for each question, and its links reach the
// program (the answer center, the form instructions, the tools, the topic
// list, the interview's questions, web pages in the user's browser).
#pragma once

class QWidget;

namespace ProgramHelpPane {

// The pane as a child of `parent`; null where the web engine is not prepared.
QWidget* MakePane(QWidget* parent);
// The pane's page built again for the question on screen.
void Rebuild(QWidget& pane);

}  // namespace ProgramHelpPane
