// An interview question shown over the interview in a dialog of its own, as
// a classic page: its inputs bound to a copy of the question's form, what is
// typed stored in the return, the form window and the refund box following.
#pragma once

#include <string>

class CTaxView;
class QWidget;

namespace ProgramQuestionDialog {

// The copy the dialog's page is about: a position of the question's form
// (counted from 1), 0 for the first copy (a new one when there is none), -1
// for a new copy.
inline constexpr int kNewCopy = -1;

// Shows question `question` of the federal script `script` modally over the
// view; false (with a log line and a message) when the question does not
// load or names no form copy that can be found or made.
bool Show(CTaxView& view, const std::string& script, const std::string& question, int copy);
// The same over another window (a browser dialog whose page links to the
// question); what the page changes goes to `view`'s form window when there
// is one.
bool ShowOver(QWidget& parent, CTaxView* view, const std::string& script, const std::string& question, int copy);

// Installs the browser dialogs' question links: a page of a browser dialog
// that links to a question ("QNADIALOG:…") shows it over that dialog.
void InstallBrowserDialogLinks();

}  // namespace ProgramQuestionDialog
