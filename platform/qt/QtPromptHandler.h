// The prompt handler of the windowed program: Qt message boxes, file dialogs and desktop services.
#pragma once

#include <QStringList>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Prompt.h"

class QMessageBox;
class QUrl;

namespace platform {

// What the shell's "open" starts on the desktop. The program's is the
// desktop's own (QDesktopServices, QProcess); tests put in one that starts
// nothing.
class IDesktopLauncher {
public:
    virtual ~IDesktopLauncher() = default;
    // Opens a document or an address with the desktop's program for it;
    // false when none was started.
    virtual bool OpenUrl(const QUrl& url) = 0;
    // Starts `program` with its arguments; false when it did not start.
    virtual bool StartProgram(const QString& program, const QStringList& arguments) = 0;
};

// Shows every prompt modally on the application's thread; a call from
// another thread waits there until the user has answered. Without a
// QApplication it gives the batch answers of the prompt seam.
class QtPromptHandler : public IPromptHandler {
public:
    // `launcher` (not owned, outlives the handler) starts what ShellOpen
    // asks for; null is the desktop's own.
    explicit QtPromptHandler(IDesktopLauncher* launcher = nullptr);

    int MessageBox(const std::string& text, const std::string& caption, unsigned int style) override;
    std::vector<std::string> ChooseFiles(const FileDialogRequest& request) override;
    std::string ChooseFolder(const std::string& initialFolder, const std::string& title) override;
    // An address (not a file of this computer) that no program opens is
    // told to the user with the address, which he can copy from the box; a
    // program that does not start and a file without a program answer false
    // alone, for their callers know what they were after.
    bool ShellOpen(const std::string& target, const std::string& parameters) override;
    // The message of an address nothing opened.
    static std::string OpenFailedText(const std::string& address);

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
    // The extension of a Qt name filter's first pattern ("csv" of
    // "Comma Separated (*.csv *.CSV)"); empty for "*" or a pattern with
    // wild cards in its extension.
    static QString FilterExtension(const QString& nameFilter);

private:
    IDesktopLauncher* launcher_;
};

// Installs one process-wide QtPromptHandler (again: no effect).
void InstallQtPromptHandler();

}  // namespace platform
