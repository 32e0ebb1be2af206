// The prompt handler of the windowed program: Qt message boxes, file dialogs and desktop services.
#pragma once

#include <QStringList>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Prompt.h"

class QMessageBox;

namespace platform {

// Shows every prompt modally on the application's thread; a call from
// another thread waits there until the user has answered. Without a
// QApplication it gives the batch answers of the prompt seam.
class QtPromptHandler : public IPromptHandler {
public:
    int MessageBox(const std::string& text, const std::string& caption, unsigned int style) override;
    std::vector<std::string> ChooseFiles(const FileDialogRequest& request) override;
    std::string ChooseFolder(const std::string& initialFolder, const std::string& title) override;
    bool ShellOpen(const std::string& target, const std::string& parameters) override;

    // The box for a style with its buttons, icon and default button, not
    // shown; each button carries its id (IDOK ...) in the property "buttonId".
    static std::unique_ptr<QMessageBox> CreateMessageBox(const std::string& text, const std::string& caption,
                                                         unsigned int style);
    // The id of the button that closed `box`; a box closed without a button
    // answers as Escape would (Cancel, or OK when that is the only button,
    // else the default button).
    static int AnswerOf(const QMessageBox& box, unsigned int style);
    // The framework's filter ("Text Files (*.txt)|*.txt|All Files (*.*)|*.*||")
    // as Qt name filters; "*.*" becomes "*" and every "*.ext" matches the
    // upper-case spelling as well.
    static QStringList NameFilters(const std::string& filter);
};

// Installs one process-wide QtPromptHandler (again: no effect).
void InstallQtPromptHandler();

}  // namespace platform
